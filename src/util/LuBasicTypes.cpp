#include "util/LuBasicTypes.h"

#include <QDate>
#include <QDateTime>
#include <QMetaEnum>
#include <QMetaObject>
#include <QTime>

#include "util/LuLog.h"

DPTFlags_t DPTTypBit(DPTTyp_t t)
{
    const unsigned bit = unsigned(t);
    return bit < 32 ? DPTFlags_t(1) << bit : 0;
}

DPTFlags_t MakeDPTFlags(DPTTyp_t t0, DPTTyp_t t1, DPTTyp_t t2, DPTTyp_t t3, DPTTyp_t t4, DPTTyp_t t5, DPTTyp_t t6,
                        DPTTyp_t t7, DPTTyp_t t8, DPTTyp_t t9, DPTTyp_t t10, DPTTyp_t t11, DPTTyp_t t12, DPTTyp_t t13,
                        DPTTyp_t t14, DPTTyp_t t15)
{
    DPTFlags_t flags = DPTTypBit(t0);
    for (DPTTyp_t t : {t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15})
        if (t != eDPT_ListEnd)
            flags |= DPTTypBit(t);
    return flags;
}

QString DPTTypToName(DPTTyp_t t)
{
    switch (t) {
    case eDPT_u8_t:
        return QStringLiteral("u8_t");
    case eDPT_i8_t:
        return QStringLiteral("i8_t");
    case eDPT_KNX_Float:
        return QStringLiteral("KNX_Float");
    case eDPT_u16_t:
        return QStringLiteral("u16_t");
    case eDPT_i16_t:
        return QStringLiteral("i16_t");
    case eDPT_Float:
        return QStringLiteral("Float");
    case eDPT_u32_t:
        return QStringLiteral("u32_t");
    case eDPT_i32_t:
        return QStringLiteral("i32_t");
    case eDPT_Switch:
        return QStringLiteral("Switch");
    case eDPT_Scaling:
        return QStringLiteral("Scaling");
    case eDPT_Text:
        return QStringLiteral("eDPT_Text");
    case eDPT_Scene_Control:
        return QStringLiteral("eDPT_Scene_Control");
    case eDPT_Time:
        return QStringLiteral("eDPT_Time");
    case eDPT_Date:
        return QStringLiteral("eDPT_Date");
    case eDPT_DateTime:
        return QStringLiteral("eDPT_DateTime");
    case eDPT_Control_Dimming:
        return QStringLiteral("eDPT_Control_Dimming");
    case eDPT_ListEnd:
        break;
    }
    return QStringLiteral("unknown DPT-Type");
}

int TimeBaseToMs(int timeBase, int factor, int limitMs, QLuLogger* pRecord)
{
    // A negative base cannot come from the unsigned configuration field; it is refused like a too large one.
    if (timeBase < 0 || timeBase > 31) {
        if (pRecord)
            pRecord->addText(QStringLiteral("wrong time base value (%1 max. %2)").arg(timeBase).arg(31), ',');
        return 1;
    }
    // The product wraps in 32 bits as the configured fields always did; the shift happens in 64 bits.
    const i32_t product = i32_t(u32_t(factor) * 5u);
    const qint64 time = qint64(product) * (qint64(1) << timeBase);
    if (time > qint64(limitMs)) {
        if (pRecord)
            pRecord->addText(
                QStringLiteral("WARNING: time (%1) exceeds limit %2 ms (set to limit)").arg(time).arg(limitMs), ',');
        return limitMs;
    }
    return int(i32_t(u32_t(quint64(time))));
}

const char* EnumValToKey(const QMetaObject& meta, const char* enumName, int value)
{
    const int index = meta.indexOfEnumerator(enumName);
    if (index < 0) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("EnumValToKey: wrong enum name '%1'").arg(QLatin1String(enumName)));
        return "<wrong_enum_name>";
    }
    const char* key = meta.enumerator(index).valueToKey(value);
    if (!key) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               QStringLiteral("EnumValToKey: wrong enum value '%1'").arg(value));
        return "<wrong_enum_value>";
    }
    return key;
}

int HighestBit(u32_t value)
{
    int bit = 0;
    for (int step = 16; step > 0; step /= 2) {
        if (value >> step) {
            value >>= step;
            bit += step;
        }
    }
    return bit;
}

QByteArray& ValueToBytes(int size, QByteArray& out, u32_t value)
{
    Q_ASSERT(size == 1 || size == 2 || size == 4);
    out.resize(size);
    for (int i = 0; i < size; ++i)
        out[i] = char(value >> (8 * (size - 1 - i)));
    return out;
}

int ScanEscaped(const QString& format, int idx, QChar escChar)
{
    Q_ASSERT_X(format.at(idx).unicode() == escChar, "ScanEscaped", "_format.at( idx ).unicode() == _EscChar");
    const int length = format.size();
    int pos = idx + 1;
    if (pos >= length)
        return pos;
    if (format.at(pos) == escChar)
        return pos + 1;
    while (pos < length) {
        if (format.at(pos) == escChar) {
            if (pos + 1 < length && format.at(pos + 1) == escChar) {
                pos += 2;
                continue;
            }
            break;
        }
        ++pos;
    }
    if (pos < length)
        ++pos;
    return pos;
}

u16_t Utf16Length(const char16_t* text)
{
    u16_t length = 0;
    if (text)
        while (text[length] != 0)
            ++length;
    return length;
}

QString Utf16ToQString(const char16_t* text)
{
    // Unit by unit: the UTF-16 decoder would take a leading U+FEFF or U+FFFE for a byte-order mark.
    return QString(reinterpret_cast<const QChar*>(text), Utf16Length(text));
}

bool CheckArrayIndex(int index, int size)
{
    if (index >= 0 && index < size)
        return true;
    qFatal("ungültiger Arrayindex!");
}

QRect ScaleRect(const QRect& rect, int fx, int fy)
{
    return QRect(rect.left() * fx, rect.top() * fy, rect.width() * fx, rect.height() * fy);
}

QString VariantToText(const QVariant& value, int decimals)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return value.toString();
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'f', decimals);
    default:
        return QString();
    }
}

double VariantPercent(QVariant minimum, QVariant value, QVariant maximum)
{
    const double min = minimum.toDouble();
    const double max = maximum.toDouble();
    if (max == min)
        return 0;
    return (value.toDouble() - min) * 100 / (max - min);
}

namespace {
template <typename T> QVariant boundTo(const QVariant& minimum, const QVariant& value, const QVariant& maximum)
{
    return QVariant::fromValue(qMax(minimum.value<T>(), qMin(maximum.value<T>(), value.value<T>())));
}

bool convertTo(QVariant& v, QMetaType type)
{
    return v.metaType() == type || (v.canConvert(type) && v.convert(type));
}
}

QVariant VariantBound(QVariant minimum, QVariant value, QVariant maximum)
{
    const QMetaType type = value.metaType();
    if (!convertTo(minimum, type) || !convertTo(maximum, type))
        return QVariant();
    switch (type.id()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
        return boundTo<int>(minimum, value, maximum);
    case QMetaType::UInt:
        return boundTo<uint>(minimum, value, maximum);
    case QMetaType::Double:
        return boundTo<double>(minimum, value, maximum);
    default:
        return value;
    }
}
