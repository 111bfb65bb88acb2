/*
 * Holds one typed value with its limits, tells subscribers and coupled data points about changes
 * and exchanges the value with the bus as events. Received bytes run through setValue, boDecode
 * and boCheckLimit to setAndPublish, which stores the value and publishes it. For sending,
 * writeValue has Write_Response post an event to the object itself, and customEvent passes a copy
 * on to the control layer. A confirmed write is kept there and repeated on time-out until it is
 * confirmed or given up; an unconfirmed write arriving meanwhile is held back. The QVariant kind
 * of a value must fit the data point's type throughout, as limits, comparison and decoding rely on
 * it.
 */
#include "ipc/dpt/LuDPT.h"

#include <QCoreApplication>
#include <QtMath>

#include <cstring>
#include <limits>

#include "ipc/value/LuDPTCodec.h"
#include "util/LuLog.h"

namespace {
// Wait per attempt. Together with MaxRepetitions, which does not count the first attempt, a
// confirmed write goes out at most three times and fails after about 6 seconds.
const int ConfirmTimeoutMs = 2000;
const u8_t MaxRepetitions = 2;
const u8_t ServiceConfirm = 0x14;
const u8_t KnxFloatNoValue[2] = {0x7F, 0xFF};
// Lies above FirstLocalChannel too, so Write_Response has to test for it before it tests for local
// channels; otherwise a data point without a model would report success.
const u16_t RefusedChannel = 0xFFFF;
// Channels below this fit the u8_t that the I2C events carry, which is why the casts further down
// come after a comparison with it.
const u16_t FirstLocalChannel = 256;

// Coupled data points publish each other; the echo back is cut off at depth 3.
// Only the GUI thread publishes, so a plain integer does.
int s_iPublishDepth = 0;

bool boIsNumber(const QVariant& v)
{
    // Other integer kinds, such as qulonglong, do not count as numbers here; variantLess then
    // finds no order between them.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool boIsFloating(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

QString timeStamp()
{
    return QLuTimerHandler::currentDateTime().toString(QStringLiteral("ss.zzz"));
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The value bounded to [minimum, maximum] in the value's own kind; the flag says
// whether the kind has a range at all.
QVariant boundToLimits(const QVariant& value, const QVariant& minimum, const QVariant& maximum, bool& boBounded)
{
    boBounded = true;
    switch (value.typeId()) {
    case QMetaType::Int:
        // qBound needs a minimum that is not above the maximum. setLimits refuses a reversed pair,
        // and setMinimum and setMaximum bound the new limit by the present pair, so the order
        // holds.
        return QVariant(qBound(minimum.toInt(), value.toInt(), maximum.toInt()));
    case QMetaType::UInt:
        return QVariant(qBound(minimum.toUInt(), value.toUInt(), maximum.toUInt()));
    case QMetaType::Double:
        return QVariant(qBound(minimum.toDouble(), value.toDouble(), maximum.toDouble()));
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        boBounded = false;
        return value;
    default:
        boBounded = false;
        // An unknown kind comes back invalid rather than unchanged, so that comparing the result
        // with the value shows a difference.
        return QVariant();
    }
}
}

bool boTestFlags(EMIB::DPTOperationFlags flags, EMIB::DPTOperationFlags mask)
{
    // One common bit is enough: a mask of several flags is not tested for all of them.
    return (flags & mask) != 0;
}

// Orders two values for the limit checks. Numbers of different kinds are compared as double when
// one is floating, else as 64-bit integers, so that -1 is less than 0u. Values of different kinds
// otherwise, or of a kind without an order here, are never less.
bool variantLess(const QVariant& a, const QVariant& b)
{
    if (boIsNumber(a) && boIsNumber(b)) {
        if (boIsFloating(a) || boIsFloating(b))
            return a.toDouble() < b.toDouble();
        return a.toLongLong() < b.toLongLong();
    }
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Bool:
        return a.toBool() < b.toBool();
    case QMetaType::QString:
        return a.toString() < b.toString();
    case QMetaType::QDate:
        return a.toDate() < b.toDate();
    case QMetaType::QTime:
        return a.toTime() < b.toTime();
    case QMetaType::QDateTime:
        return a.toDateTime() < b.toDateTime();
    default:
        return false;
    }
}

bool variantGreater(const QVariant& a, const QVariant& b)
{
    // Swapping the operands keeps values without an order at false in this direction too, so "not
    // greater" does not by itself mean "less or equal".
    return variantLess(b, a);
}

// Starts with the limits of the type, mode enDptLimitUse and no value received. The owner is
// looked up once, from the parent; a parent that is no QLuDptOwner leaves it null, and
// u16GetChannel then gives the refused channel.
QLuBasicDataPoint::QLuBasicDataPoint(QObject* parent, const QString& name, EMIB::DPTOperationFlags flags,
                                     eDptIndex_t index, DPTTyp_t typ, bool boPublishAlways)
    : QLuObject(parent)
    , m_vMinimum(typeMinimum(typ))
    , m_vMaximum(typeMaximum(typ))
    , m_strDptName(name)
    , m_Index(index)
    , m_boValueReceived(false)
    , m_boPublishAlways(boPublishAlways)
    , m_Flags(flags)
    , m_boExtraFlag(false)
    , m_typ(typ)
    , m_enLimitMode(enDptLimitUse)
    , m_pPendingWrite(nullptr)
    , m_pHeldBackWrite(nullptr)
    , m_u8Repetitions(0)
    , m_enState(enDptStateIdle)
    , m_ConfirmTimer(QStringLiteral("ConfirmTimeout"), nullptr)
    , m_pOwner(dynamic_cast<QLuDptOwner*>(parent))
{
    // The start value fixes the QVariant kind and must agree with the kind boIsTypeCompatible
    // expects for the same type: 0u is a UInt, 0 an Int, 0.0 a Double. A new type needs an entry
    // in both places.
    switch (typ) {
    case eDPT_u8_t:
    case eDPT_u16_t:
    case eDPT_u32_t:
    case eDPT_Scaling:
    case eDPT_Scene_Control:
    case eDPT_Control_Dimming:
        m_vValue = QVariant(0u);
        break;
    case eDPT_i8_t:
    case eDPT_i16_t:
    case eDPT_i32_t:
        m_vValue = QVariant(0);
        break;
    case eDPT_KNX_Float:
    case eDPT_Float:
        m_vValue = QVariant(0.0);
        break;
    case eDPT_Switch:
        m_vValue = QVariant(false);
        break;
    case eDPT_Text:
        m_vValue = QVariant(QString());
        break;
    case eDPT_Time:
    case eDPT_DateTime:
        m_vValue = QVariant(QLuTimerHandler::currentDateTime());
        break;
    case eDPT_Date:
        m_vValue = QVariant(QLuTimerHandler::currentDate());
        break;
    default:
        break;
    }
    // One start covers one attempt; customEvent starts the timer again for each repetition.
    m_ConfirmTimer.setSingleShot(true);
    connect(&m_ConfirmTimer, &QLuTimer::timeout, this, &QLuBasicDataPoint::confirmedServiceTimeout,
            Qt::DirectConnection);
}

QLuBasicDataPoint::~QLuBasicDataPoint()
{
    // Both pointers own their events. What goes to the control layer is either a copy or, in
    // sendHeldBackWrite, an event whose pointer is cleared at once, so nothing is deleted twice.
    delete m_pPendingWrite;
    m_pPendingWrite = nullptr;
    delete m_pHeldBackWrite;
    m_pHeldBackWrite = nullptr;
    m_ConfirmTimer.stop();
    m_u8Repetitions = 0;
    m_enState = enDptStateIdle;
}

QLuDptOwner* QLuBasicDataPoint::pGetOwner() const
{
    return m_pOwner;
}

u16_t QLuBasicDataPoint::u16GetChannel() const
{
    const QLuDptOwner* pOwner = pGetOwner();
    return pOwner ? pOwner->u16GetChannel() : RefusedChannel;
}

QString QLuBasicDataPoint::strGetDescription(bool boWithModel, bool boWithClass) const
{
    QString text;
    if (boWithClass)
        text += QStringLiteral("'%1', ").arg(QLatin1String(metaObject()->className()));
    text += QStringLiteral("'%1' Ch: %2, Idx: %3").arg(m_strDptName).arg(u16GetChannel()).arg(m_Index);
    if (boWithModel) {
        // parent() can be used without a test of its own, since the owner was obtained from the
        // parent.
        if (const QLuDptOwner* pOwner = pGetOwner())
            text += QStringLiteral(" (Model: %1, Id: %2)")
                        .arg(QLatin1String(parent()->metaObject()->className()))
                        .arg(pOwner->GetGuiId());
        else
            text += QStringLiteral(" (missing model info)");
    }
    return text;
}

// Sets a value from within the program. Returns false and leaves the old value when the kind does
// not fit or the limit mode refuses it. It does not set m_boValueReceived, which stands for values
// from the bus.
bool QLuBasicDataPoint::setValue(const QVariant& value, bool boPublish)
{
    // boCheckLimit may replace the value by the limit, so it works on a copy, and that copy is
    // stored.
    QVariant copy = value;
    if (!boIsTypeCompatible(copy) || !boCheckLimit(copy, true))
        return false;
    setAndPublish(copy, boPublish);
    return true;
}

// Takes a value or a write confirmation from the bus. An event for another index, a data point not
// writable from outside and undecodable bytes give false and change nothing. True means that the
// event was dealt with, not that the value changed.
bool QLuBasicDataPoint::setValue(QGUIDataPointEvent* pEvent)
{
    Q_ASSERT_X(pEvent, Q_FUNC_INFO, "NULL != _pEvent");
    if (int(pEvent->u8GetDptIndex()) != m_Index) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("Fehler beim Setzen des Datenpunktes '%1' Index %2. event with wrong dpt-index: %3")
                   .arg(m_strDptName)
                   .arg(m_Index)
                   .arg(int(pEvent->u8GetDptIndex())));
        return false;
    }
    const QByteArray& bytes = pEvent->rGetValue();
    // An event without bytes is a confirmation. It is passed on before the write flag is tested,
    // so that a data point that only transmits still gets its confirmations.
    if (bytes.isEmpty()) {
        customEvent(pEvent);
        return true;
    }
    if (!boTestFlags(m_Flags, EMIB::eDptOpFlagWrite)) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("Fehler beim Setzen des Datenpunktes '%1' Index %2. DPT kann nicht von extern "
                         "beschrieben werden")
                   .arg(m_strDptName)
                   .arg(m_Index));
        return false;
    }
    // Raw 0x7FFF marks "no value". It is caught before decoding, which would make a number of it,
    // and counts as handled: the old value stays and nothing is published.
    if (m_typ == eDPT_KNX_Float && bytes.size() == 2 && std::memcmp(bytes.constData(), KnxFloatNoValue, 2) == 0) {
        LU_LOG(enLogItemDpt, enLogModeWarning,
               QLuString("Warning: 0x7fff beim Setzen des Datenpunktes %1 Index %2. Empfangener Wert ist kein "
                         "gueltiger KNX float Wert.")
                   .arg(m_strDptName)
                   .arg(m_Index));
        return true;
    }
    QVariant value;
    if (!boDecode(bytes, value) || !value.isValid()) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("Fehler beim Setzen des Datenpunktes %1. Anzahl der Daten %2 oder Daten selbst "
                         "entsprechen nicht dem DPT")
                   .arg(strGetDescription(true, false))
                   .arg(int(bytes.size())));
        return false;
    }
    if (!boCheckLimit(value, true))
        return false;
    setAndPublish(value, true);
    // Set only after publishing, because publish tells the subscribers of an unchanged value as
    // long as nothing has been received. A switch starts at false, so a first received 0 is still
    // published; a second 0 is not, unless m_boPublishAlways is set.
    m_boValueReceived = true;
    return true;
}

// Sizes, masks and validity of the received bytes by value type.
bool QLuBasicDataPoint::boDecode(const QByteArray& bytes, QVariant& out)
{
    const int size = int(bytes.size());
    const auto byteAt = [&bytes](int i) { return u8_t(bytes.at(i)); };
    // Most significant byte first: 0x01 0x02 gives 258. The callers have compared the size before,
    // so byteAt stays within the array, and count is at most 4 for the 32-bit result.
    const auto bigEndian = [&](int count) {
        u32_t raw = 0;
        for (int i = 0; i < count; ++i)
            raw = (raw << 8) | byteAt(i);
        return raw;
    };
    bool boSigned = false;
    // A width of 0 means that the type is no integer type and goes on to the switch below.
    if (const int width = DPTIntegerWidth(m_typ, boSigned)) {
        if (size != width)
            return false;
        const qint64 raw = bigEndian(width);
        // 64 bits are needed, since four bytes have a range of 2^32. For one signed byte 0xFE the
        // range is 256, and 254 is at least 128, so the value becomes 254 - 256 = -2.
        const qint64 range = qint64(1) << (8 * width);
        // Two's complement: the upper half of the range is negative.
        if (boSigned)
            out = QVariant(int(raw >= range / 2 ? raw - range : raw));
        else
            out = QVariant(uint(raw));
        return true;
    }
    switch (m_typ) {
    case eDPT_KNX_Float:
        if (size != 2)
            return false;
        out = QVariant(decodeKnxFloat(u16_t(bigEndian(2))));
        return true;
    case eDPT_Float: {
        if (size != 4)
            return false;
        // The number is put together by value and its bits are then copied into the float, so the
        // byte order of the machine does not matter.
        const u32_t raw = bigEndian(4);
        float single = 0;
        std::memcpy(&single, &raw, sizeof(single));
        // NaN equals nothing, not even itself: it would count as a change every time and would
        // pass no comparison with a limit.
        if (qIsNaN(single)) {
            LU_LOG(enLogItemDpt, enLogModeError,
                   QLuString("Error: NaN beim Setzen des Datenpunktes %1 Index %2. Empfangener Wert ist kein "
                             "gueltiger IEEE 754 float Wert.")
                       .arg(m_strDptName)
                       .arg(m_Index));
            return false;
        }
        out = QVariant(double(single));
        return true;
    }
    case eDPT_Switch:
        // Any byte other than 0 and 1 is refused instead of being taken for true.
        if (size != 1 || byteAt(0) > 1)
            return false;
        out = QVariant(byteAt(0) == 1);
        return true;
    case eDPT_Text: {
        // The bus access unit sends one byte per character, as we do.
        const int end = int(bytes.indexOf('\0'));
        out = QVariant(QString::fromLatin1(bytes.left(end < 0 ? size : end)));
        return true;
    }
    case eDPT_Time:
        return getTimeFromArray(bytes, out, *this);
    case eDPT_Date:
        return getDateFromArray(bytes, out, *this);
    case eDPT_DateTime:
        return getDateTimeFromArray(bytes, out, *this);
    default:
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("Fehler beim Setzen des Datenpunktes %1. Unbekannter Datentyp %2")
                   .arg(strGetDescription(false, false))
                   .arg(int(m_typ)));
        return false;
    }
}

// The kind must match exactly, nothing is converted: a u8_t data point takes QVariant(5u) but
// refuses QVariant(5). An invalid value and a type not listed here are refused too. Each refusal
// is logged here, so the callers just return.
bool QLuBasicDataPoint::boIsTypeCompatible(const QVariant& value) const
{
    if (!value.isValid()) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("boIsTypeCompatible: QVariant is NOT valid (Dpt: %1)").arg(strGetDescription(false, false)));
        return false;
    }
    int expected = QMetaType::UnknownType;
    switch (m_typ) {
    case eDPT_u8_t:
    case eDPT_u16_t:
    case eDPT_u32_t:
    case eDPT_Scaling:
    case eDPT_Scene_Control:
    case eDPT_Control_Dimming:
        expected = QMetaType::UInt;
        break;
    case eDPT_i8_t:
    case eDPT_i16_t:
    case eDPT_i32_t:
        expected = QMetaType::Int;
        break;
    case eDPT_KNX_Float:
    case eDPT_Float:
        expected = QMetaType::Double;
        break;
    case eDPT_Switch:
        expected = QMetaType::Bool;
        break;
    case eDPT_Text:
        expected = QMetaType::QString;
        break;
    case eDPT_Time:
    case eDPT_DateTime:
        expected = QMetaType::QDateTime;
        break;
    case eDPT_Date:
        expected = QMetaType::QDate;
        break;
    default:
        break;
    }
    if (expected != QMetaType::UnknownType && value.typeId() == expected)
        return true;
    LU_LOG(enLogItemDpt, enLogModeError,
           QLuString("boIsTypeCompatible: type of QVariant (%1) != type of Dpt (%2) (Dpt: %3)")
               .arg(QLatin1String(value.typeName()),
                    QLatin1String(m_vValue.isValid() ? m_vValue.typeName() : "Invalid"),
                    strGetDescription(false, false)));
    return false;
}

// Bounds the value to the limits now set, not to those of the type. A value of the wrong kind
// gives an invalid QVariant while the flag keeps its true, so the flag says nothing about such a
// value.
QVariant QLuBasicDataPoint::limitToRange(const QVariant& value, bool* pBounded) const
{
    bool boBounded = true;
    QVariant result;
    if (boIsTypeCompatible(value))
        result = boundToLimits(value, m_vMinimum, m_vMaximum, boBounded);
    if (pBounded)
        *pBounded = boBounded;
    return result;
}

// Applies the limit mode; false means that the value must not be stored. With limits 0 to 63 and
// the value 70, enDptLimitClamp changes it to 63, enDptLimitIgnore returns false and enDptLimitUse
// lets 70 pass with a warning. Kinds without a range come back from limitToRange unchanged and so
// count as in range.
bool QLuBasicDataPoint::boCheckLimit(QVariant& value, bool boLog) const
{
    const QVariant bounded = limitToRange(value, nullptr);
    const bool boInRange = (bounded == value);
    switch (m_enLimitMode) {
    case enDptLimitClamp:
        if (!boInRange) {
            // Only finds out for the log which limit applied: a bounded value that is not above
            // the minimum lies on it.
            const bool boAtMinimum = !variantGreater(bounded, m_vMinimum);
            if (boLog)
                LU_LOG(enLogItemDpt, enLogModeWarning,
                       QLuString("boCheckLimit: limit value: Dpt %1; Typ '%2': value: %3, limited to: %4 (%5)")
                           .arg(strGetDescription(false, false), QLatin1String(value.typeName()), value.toString(),
                                (boAtMinimum ? m_vMinimum : m_vMaximum).toString(),
                                boAtMinimum ? QStringLiteral("min") : QStringLiteral("max")));
            // Written through the reference, so the caller has to go on with its changed argument.
            value = bounded;
        }
        return true;
    case enDptLimitIgnore:
        if (!boInRange && boLog)
            LU_LOG(enLogItemDpt, enLogModeError,
                   QLuString("boCheckLimit: ignoring value (leaving old value): Dpt %1; Typ '%3': value %4 (min %5, "
                             "max %6)")
                       .arg(strGetDescription(false, false), QLatin1String(value.typeName()), value.toString(),
                            m_vMinimum.toString(), m_vMaximum.toString()));
        return boInRange;
    case enDptLimitUse:
        if (!boInRange && boLog)
            LU_LOG(enLogItemDpt, enLogModeWarning,
                   QLuString("boCheckLimit: using value (but its out of range): Dpt %1; Typ '%2': value %3 (min %4, "
                             "max %5)")
                       .arg(strGetDescription(false, false), QLatin1String(value.typeName()), value.toString(),
                            m_vMinimum.toString(), m_vMaximum.toString()));
        return true;
    }
    return true;
}

// Bounds the value to the range of the type itself, whatever setLimits has narrowed it to and
// whatever the limit mode is. A value of the wrong kind is returned as it came.
QVariant QLuBasicDataPoint::limitTypeRange(const QVariant& value, bool boLog) const
{
    if (!boIsTypeCompatible(value))
        return value;
    const QVariant minimum = typeMinimum(m_typ);
    const QVariant maximum = typeMaximum(m_typ);
    // An invalid limit means that the type has none on this side, so the comparison is left out.
    if (minimum.isValid() && variantLess(value, minimum)) {
        if (boLog)
            LU_LOG(enLogItemDpt, enLogModeError,
                   QLuString("limitTypeRange Dpt %1; Typ '%2': val %3 less than minimum %4")
                       .arg(strGetDescription(false, false), QLatin1String(value.typeName()), value.toString(),
                            minimum.toString()));
        return minimum;
    }
    if (maximum.isValid() && variantGreater(value, maximum)) {
        if (boLog)
            LU_LOG(enLogItemDpt, enLogModeError,
                   QLuString("limitTypeRange Dpt %1; Typ '%2': val %3 greater than maximum %4")
                       .arg(strGetDescription(false, false), QLatin1String(value.typeName()), value.toString(),
                            maximum.toString()));
        return maximum;
    }
    return value;
}

// Can only narrow the range, because the new minimum is bounded by the present limits: after
// setMinimum of 10, a call with 5 leaves 10. Widening it again takes setLimits.
void QLuBasicDataPoint::setMinimum(const QVariant& value)
{
    if (!boIsTypeCompatible(value))
        return;
    bool boBounded = false;
    m_vMinimum = limitToRange(value, &boBounded);
    // In clamp mode the present value has to follow the limit. It is changed directly, without
    // sigSetVal and without publishing; setMaximum, setLimits and setLimitMode do the same.
    if (boBounded && m_enLimitMode == enDptLimitClamp && variantLess(m_vValue, m_vMinimum))
        m_vValue = m_vMinimum;
}

void QLuBasicDataPoint::setMaximum(const QVariant& value)
{
    if (!boIsTypeCompatible(value))
        return;
    bool boBounded = false;
    m_vMaximum = limitToRange(value, &boBounded);
    if (boBounded && m_enLimitMode == enDptLimitClamp && variantGreater(m_vValue, m_vMaximum))
        m_vValue = m_vMaximum;
}

// Replaces both limits together. They are bounded by the range of the type and not by the old
// limits, so this call can also widen them. For a scene control, 10 and 100 become 10 and 63.
void QLuBasicDataPoint::setLimits(const QVariant& minimum, const QVariant& maximum)
{
    if (!boIsTypeCompatible(minimum) || !boIsTypeCompatible(maximum))
        return;
    const QVariant typeMin = typeMinimum(m_typ);
    const QVariant typeMax = typeMaximum(m_typ);
    bool boBounded = false;
    const QVariant newMinimum = boundToLimits(minimum, typeMin, typeMax, boBounded);
    const QVariant newMaximum = boundToLimits(maximum, typeMin, typeMax, boBounded);
    // Compared after bounding and before either limit is stored, so a refused pair leaves the old
    // one complete.
    if (variantGreater(newMinimum, newMaximum)) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("setLimits: minimum %1 greater than maximum %2, limits left at %3 .. %4 (Dpt: %5)")
                   .arg(newMinimum.toString(), newMaximum.toString(), m_vMinimum.toString(), m_vMaximum.toString(),
                        strGetDescription(false, false)));
        return;
    }
    m_vMinimum = newMinimum;
    m_vMaximum = newMaximum;
    if (boBounded && m_enLimitMode == enDptLimitClamp)
        m_vValue = limitToRange(m_vValue, nullptr);
}

void QLuBasicDataPoint::setLimitMode(enDptLimitMode_t mode)
{
    m_enLimitMode = mode;
    if (mode != enDptLimitClamp)
        return;
    bool boBounded = false;
    // Only a change to clamp mode touches the value: one let through earlier by enDptLimitUse is
    // brought into the range now.
    const QVariant bounded = limitToRange(m_vValue, &boBounded);
    if (boBounded)
        m_vValue = bounded;
}

// Stores a value that has already been checked. The comparison with the old value comes first,
// since its result decides on sigSetVal here and on the telling of subscribers in publish.
void QLuBasicDataPoint::setAndPublish(const QVariant& value, bool boPublish)
{
    const bool boUnchanged = (value == m_vValue);
    LU_LOG(enLogItemDpt, enLogModeVerbose,
           QLuString("setAndPublish: set %1 %2 (oldVal %3); Dpt: %4")
               .arg(boPublish ? QStringLiteral("and publish") : QStringLiteral("without publish"), value.toString(),
                    m_vValue.toString(), strGetDescription(true, true)));
    if (!boUnchanged) {
        m_vValue = value;
        // Emitted before publishing: coupled data points take the value in slotSetVal at once, so
        // they already hold it when sigPublish makes them tell their own subscribers.
        emit sigSetVal(value);
    }
    if (boPublish)
        publish(boUnchanged);
}

void QLuBasicDataPoint::publish(bool boUnchanged) const
{
    // A publishes at depth 1, its sigPublish makes the coupled B publish at depth 2, and B's
    // signal back to A ends here. The count is shared by all data points, so a publish begun by a
    // subscriber during the loop below counts as well.
    if (s_iPublishDepth >= 2)
        return;
    ++s_iPublishDepth;
    // An unchanged value is passed on only if the data point always publishes or nothing has come
    // from the bus yet.
    if (m_boPublishAlways || !boUnchanged || !m_boValueReceived) {
        // A controller may subscribe or unsubscribe while it is told.
        const QMap<QLuDptSubscriber*, int> subscribers = m_Subscribers;
        for (auto it = subscribers.cbegin(); it != subscribers.cend(); ++it) {
            it.key()->updatedDataByModel(it.value());
            if (QLuLogHandler::boLogEnabled(enLogItemDpt, enLogModeExtraVerbose))
                logPublishedTo(it.key());
        }
        // Coupled data points are told only of real changes, and the argument false makes them
        // treat it as one. The cast is needed because this method is const and the signal is not.
        if (!boUnchanged)
            emit const_cast<QLuBasicDataPoint*>(this)->sigPublish(false);
    }
    --s_iPublishDepth;
}

// Takes the value of a coupled data point. It emits no sigSetVal, or the two would go on setting
// each other; telling the subscribers is left to slotPublish.
void QLuBasicDataPoint::slotSetVal(const QVariant& value)
{
    LU_LOG(enLogItemDpt, enLogModeNormal,
           QLuString("slotSetVal: set %1 (oldVal %2); Dpt: %3")
               .arg(value.toString(), m_vValue.toString(), strGetDescription(true, true)));
    m_vValue = value;
}

void QLuBasicDataPoint::slotWriteVal(bool boResponse)
{
    LU_LOG(enLogItemDpt, enLogModeNormal,
           QLuString("slotWriteVal: Response: %1, Dpt: %2").arg(boolText(boResponse), strGetDescription(true, true)));
    // Calls Write_Response and not writeValue, which would emit sigWriteVal and send the request
    // straight back to the partner. The partner's write goes unconfirmed even when the first one
    // was confirmed.
    Write_Response(boResponse, false);
}

void QLuBasicDataPoint::slotPublish(bool boUnchanged)
{
    publish(boUnchanged);
}

// Couples two data points in both directions, so that a change or write on one is repeated on the
// other. A pair should be coupled only once, as Qt would otherwise connect the signals again and
// run each slot twice.
void QLuBasicDataPoint::establishSync(QLuBasicDataPoint* pDpt)
{
    Q_ASSERT_X(pDpt, Q_FUNC_INFO, "NULL != _pDpt");
    Q_ASSERT_X(this != pDpt, Q_FUNC_INFO, "this != _pDpt");
    // Coupled data points take each other's values unchecked: only equal types may couple.
    if (m_typ != pDpt->m_typ) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("ERROR: establishSync: can NOT sync Dpt1: %1 with Dpt2: %2")
                   .arg(strGetDescription(true, true), pDpt->strGetDescription(true, true)));
        return;
    }
    LU_LOG(enLogItemDpt, enLogModeNormal,
           QLuString("establishSync: Dpt1: %1 with Dpt2: %2")
               .arg(strGetDescription(true, true), pDpt->strGetDescription(true, true)));
    // The connections are direct, so the partner's slot has finished when emit returns; the order
    // of value first and publishing second depends on that.
    connect(this, &QLuBasicDataPoint::sigSetVal, pDpt, &QLuBasicDataPoint::slotSetVal, Qt::DirectConnection);
    connect(this, &QLuBasicDataPoint::sigPublish, pDpt, &QLuBasicDataPoint::slotPublish, Qt::DirectConnection);
    connect(pDpt, &QLuBasicDataPoint::sigSetVal, this, &QLuBasicDataPoint::slotSetVal, Qt::DirectConnection);
    connect(pDpt, &QLuBasicDataPoint::sigPublish, this, &QLuBasicDataPoint::slotPublish, Qt::DirectConnection);
    // Writes are coupled only if both sides may transmit at this moment; a later setFlags does not
    // add or remove these connections.
    if (boTestFlags(m_Flags, EMIB::eDptOpFlagTransmit) && boTestFlags(pDpt->m_Flags, EMIB::eDptOpFlagTransmit)) {
        connect(this, &QLuBasicDataPoint::sigWriteVal, pDpt, &QLuBasicDataPoint::slotWriteVal, Qt::DirectConnection);
        connect(pDpt, &QLuBasicDataPoint::sigWriteVal, this, &QLuBasicDataPoint::slotWriteVal, Qt::DirectConnection);
    }
    // Brings the partner to this object's value at the start, so the object the method is called
    // on decides. Nothing is published by this.
    emit sigSetVal(m_vValue);
}

void QLuBasicDataPoint::setFlags(bool boSet, EMIB::DPTOperationFlags flags)
{
    LU_LOG(enLogItemDpt, enLogModeVerbose,
           QLuString("dpt %1: flag %2 set to: %3")
               .arg(strGetDescription(true, true))
               .arg(int(flags))
               .arg(boolText(boSet)));
    if (boSet)
        m_Flags |= flags;
    else
        m_Flags &= ~flags;
}

// Called by publish only when extra verbose logging is on, as it builds two descriptions for each
// subscriber. The casts lead from the subscriber interface to its QObject and on to the model;
// whatever is lacking shows as "-".
void QLuBasicDataPoint::logPublishedTo(const QLuDptSubscriber* pSubscriber) const
{
    // Subscribers are controllers, children of their model.
    const QObject* pController = dynamic_cast<const QObject*>(pSubscriber);
    const QObject* pModel = pController ? pController->parent() : nullptr;
    const QLuDptOwner* pOwner = dynamic_cast<const QLuDptOwner*>(pModel);
    QLuLogger::log(LU_POS, enLogItemDpt, enLogModeExtraVerbose,
                   QLuString("publish val: %1 of Dpt: %2 to Ctrl: '%3' of '%4', Id: %5")
                       .arg(m_vValue.toString(), strGetDescription(true, true),
                            pController ? QLatin1String(pController->metaObject()->className()) : QLatin1String("-"),
                            pOwner ? QLatin1String(pModel->metaObject()->className()) : QLatin1String("-"),
                            pOwner ? QString::number(pOwner->GetGuiId()) : QStringLiteral("-")));
}

void QLuBasicDataPoint::addSubscriber(QLuDptSubscriber* pSubscriber, int key)
{
    // The first registration counts: adding the same subscriber again with another key keeps the
    // old key, which is what updatedDataByModel receives.
    if (!m_Subscribers.contains(pSubscriber))
        m_Subscribers.insert(pSubscriber, key);
}

void QLuBasicDataPoint::removeSubscriber(QLuDptSubscriber* pSubscriber)
{
    m_Subscribers.remove(pSubscriber);
}

// Sends the present value if the transmit flag allows it. The result covers only this data point's
// own event: true does not mean that the bus has confirmed it, which sigConfirmSuccess or
// sigConfirmFailure reports later.
bool QLuBasicDataPoint::writeValue(bool boConfirmed)
{
    if (!boTestFlags(m_Flags, EMIB::eDptOpFlagTransmit)) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("ERROR: Auf Datenpunkt %1 kann nicht gesendet werden (TransmitEnable-Flag nicht gesetzt)")
                   .arg(strGetDescription(true, false)));
        return false;
    }
    LU_LOG(enLogItemDpt, enLogModeNormal,
           QLuString("writeValue %1 val: '%2' Dpt: %3")
               .arg(boConfirmed ? QStringLiteral("confirmed") : QStringLiteral("unconfirmed"), m_vValue.toString(),
                    strGetDescription(true, true)));
    const bool boResult = Write_Response(false, boConfirmed);
    // Lets coupled data points write as well, whatever became of this object's own write.
    emit sigWriteVal(false);
    return boResult;
}

void QLuBasicDataPoint::readValue()
{
    const u16_t channel = u16GetChannel();
    // Local channels have nothing on the bus to read, and a missing owner, with its channel
    // 0xFFFF, ends here too without a log line.
    if (channel >= FirstLocalChannel)
        return;
    LU_LOG(enLogItemDpt, enLogModeNormal, QLuString("readValue: %1").arg(strGetDescription(true, true)));
    postEventToControllayer(new QI2CDPT_ReadRequest(u8_t(channel), u8_t(m_Index), m_Flags));
}

// Goes out unconfirmed and, unlike writeValue, does not ask for the transmit flag.
bool QLuBasicDataPoint::responseValue()
{
    LU_LOG(enLogItemDpt, enLogModeNormal, QLuString("responseValue %1").arg(strGetDescription(true, true)));
    const bool boResult = Write_Response(true, false);
    emit sigWriteVal(true);
    return boResult;
}

// Builds the event for the present value and posts it to this object. True also covers a local
// channel, where nothing needs sending; false means no channel or a value the event could not
// take.
bool QLuBasicDataPoint::Write_Response(bool boResponse, bool boConfirmed)
{
    const u16_t channel = u16GetChannel();
    // Local models (channel 999, 1000 and up) never send; a data point without a
    // model or on a refused channel should not have been asked to.
    if (channel == RefusedChannel) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("ERROR: Write_Response: Dpt %1 has no channel to send on, nothing sent")
                   .arg(strGetDescription(true, true)));
        return false;
    }
    if (channel >= FirstLocalChannel)
        return true;
    const QLuEvent::EventType_e type = boResponse ? QLuEvent::EV_I2C_SERVICE_RESPONSE : QLuEvent::EV_I2C_SERVICE_WRITE;
    // The extra bits go into a copy, so that the confirmation asked for holds for this one event
    // only. customEvent recognises a confirmed write by that bit.
    EMIB::DPTOperationFlags flags = m_Flags;
    if (boConfirmed)
        flags |= EMIB::eDptOpFlagConfirmed;
    if (m_boExtraFlag)
        flags |= EMIB::eDptOpFlagExtra;
    // The event takes the value as it is now; a change made before the event loop delivers it does
    // not alter what is sent.
    auto* pEvent = new QI2CDPT_WriteResponse(m_vValue, m_typ, u8_t(channel), u8_t(m_Index), type, flags);
    if (!pEvent->boIsOk()) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("Error: Fehler bei Erzeugen I2C-Event; Dpt %1 m_typ %2 QVariant-Typ %3 (%4)")
                   .arg(strGetDescription(false, false))
                   .arg(int(m_typ))
                   .arg(m_vValue.typeId())
                   .arg(QLatin1String(m_vValue.isValid() ? m_vValue.typeName() : "Invalid")));
        // Still owned here, because Qt takes over an event only when it is posted.
        delete pEvent;
        return false;
    }
    // Marks the write as under way before its event is handled. An unconfirmed write already
    // waiting in the queue is then held back, and dropped once the newer confirmed one is handled.
    if (boConfirmed)
        m_enState = enDptStateWritePosted;
    QCoreApplication::postEvent(this, pEvent);
    return true;
}

void QLuBasicDataPoint::sendHeldBackWrite()
{
    if (!m_pHeldBackWrite)
        return;
    LU_LOG(
        enLogItemDpt, enLogModeNormal,
        QLuString("customEvent: sending the held-back unconfirmed write; Dpt: %1").arg(strGetDescription(true, true)));
    // The event itself is handed over, not a copy, so the pointer is cleared and not deleted.
    postWriteToControllayer(m_pHeldBackWrite);
    m_pHeldBackWrite = nullptr;
}

// Runs the confirmed write. Write_Response moves the state from idle to posted, the handled write
// event moves it to waiting, and a confirmation or the last time-out leads back to idle.
void QLuBasicDataPoint::customEvent(QEvent* pEvent)
{
    if (!pEvent)
        return;
    switch (int(pEvent->type())) {
    case QLuEvent::EV_I2C_SERVICE_WRITE: {
        LU_LOG(enLogItemDpt, enLogModeNormal,
               QLuString("customEvent: EV_I2C_SERVICE_WRITE m_enState: %1, Ch: %2, Idx: %3, ZeitStempel: %4, "
                         "Objektanzahl: %5")
                   .arg(int(m_enState))
                   .arg(u16GetChannel())
                   .arg(m_Index)
                   .arg(timeStamp())
                   .arg(QLuEvent::u32GetObjectCount()));
        const auto* pWrite = dynamic_cast<const QI2CDPT_WriteResponse*>(pEvent);
        if (!pWrite)
            return;
        const bool boConfirmed = boTestFlags(pWrite->getFlags(), EMIB::eDptOpFlagConfirmed);
        // Sending now would let the older confirmed write overwrite this one if it has to be
        // repeated.
        if (m_enState != enDptStateIdle && !boConfirmed) {
            LU_LOG(enLogItemDpt, enLogModeWarning,
                   QLuString("customEvent: unconfirmed write held back until the confirmed write in progress "
                             "ends (m_enState: %1); Dpt: %2")
                       .arg(int(m_enState))
                       .arg(strGetDescription(true, true)));
            // Only the newest write is held, since an older value would be out of date by then.
            delete m_pHeldBackWrite;
            // Qt deletes the event after this method returns, so a copy has to be kept.
            m_pHeldBackWrite = new QI2CDPT_WriteResponse(*pWrite);
            return;
        }
        // This write is newer than anything held back or awaiting confirmation.
        delete m_pHeldBackWrite;
        m_pHeldBackWrite = nullptr;
        delete m_pPendingWrite;
        m_pPendingWrite = nullptr;
        m_u8Repetitions = 0;
        m_enState = enDptStateIdle;
        if (boConfirmed) {
            // Kept for the repetitions, apart from the copy sent below, which goes out of this
            // object's hands.
            m_pPendingWrite = new QI2CDPT_WriteResponse(*pWrite);
            m_enState = enDptStateWaitConfirm;
            // Starting a running timer sets it back, so a newer confirmed write gets its full 2
            // seconds even if it replaces one still waiting.
            m_ConfirmTimer.start(ConfirmTimeoutMs);
        }
        postWriteToControllayer(new QI2CDPT_WriteResponse(*pWrite));
        return;
    }
    case QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE: {
        LU_LOG(enLogItemDpt, enLogModeNormal,
               QLuString("customEvent: Rx write.confirm: m_enState: %1, Ch: %2, Idx: %3, ZeitStempel: %4, "
                         "Objektanzahl: %5")
                   .arg(int(m_enState))
                   .arg(u16GetChannel())
                   .arg(m_Index)
                   .arg(timeStamp())
                   .arg(QLuEvent::u32GetObjectCount()));
        const auto* pConfirm = dynamic_cast<const QGUIDataPointEvent*>(pEvent);
        // Only an empty value event with the confirm service counts, and only while one is
        // awaited; a confirmation arriving after the write was given up changes nothing.
        if (!pConfirm || !pConfirm->rGetValue().isEmpty() || m_enState != enDptStateWaitConfirm
            || pConfirm->getService() != ServiceConfirm)
            return;
        m_ConfirmTimer.stop();
        delete m_pPendingWrite;
        m_pPendingWrite = nullptr;
        m_u8Repetitions = 0;
        // The state is idle before the held-back write goes out and the signal is emitted, so a
        // slot on sigConfirmSuccess can begin the next write at once.
        m_enState = enDptStateIdle;
        sendHeldBackWrite();
        emit sigConfirmSuccess();
        return;
    }
    case QLuEvent::EV_DPT_TIMEOUT: {
        LU_LOG(enLogItemDpt, enLogModeVerbose,
               QLuString("customEvent: EV_DPT_TIMEOUT m_enState: %1, repetitions: %2, Ch: %3, Idx: %4, "
                         "ZeitStempel: %5, Objektanzahl: %6")
                   .arg(int(m_enState))
                   .arg(int(m_u8Repetitions))
                   .arg(u16GetChannel())
                   .arg(m_Index)
                   .arg(timeStamp())
                   .arg(QLuEvent::u32GetObjectCount()));
        // The time-out comes through the event queue, so the confirmation may have been handled
        // before it. The state is then no longer waiting, and neither a repetition nor a failure
        // follows.
        const bool boFailed = (m_enState == enDptStateWaitConfirm);
        // The first time-out finds 0 repetitions and sends again, the second finds 1 and sends a
        // third time, the third finds 2 and gives up.
        if (boFailed && m_pPendingWrite && m_u8Repetitions < MaxRepetitions) {
            ++m_u8Repetitions;
            postWriteToControllayer(new QI2CDPT_WriteResponse(*m_pPendingWrite));
            m_ConfirmTimer.start(ConfirmTimeoutMs);
            return;
        }
        delete m_pPendingWrite;
        m_pPendingWrite = nullptr;
        m_u8Repetitions = 0;
        m_enState = enDptStateIdle;
        if (boFailed) {
            // The held-back write goes out after a failure too: it is newer and does not depend on
            // the lost one.
            sendHeldBackWrite();
            emit sigConfirmFailure();
        }
        return;
    }
    default:
        return;
    }
}

void QLuBasicDataPoint::confirmedServiceTimeout()
{
    LU_LOG(enLogItemDpt, enLogModeVerbose,
           QLuString("confirmedServiceTimeout: repetitions: %1, Ch: %2, Idx: %3, time-stamp: %4")
               .arg(int(m_u8Repetitions))
               .arg(u16GetChannel())
               .arg(m_Index)
               .arg(timeStamp()));
    // Posted and not handled here, so that events already queued for this object, such as a
    // confirmation, come first.
    QCoreApplication::postEvent(this, new QLuEvent(QLuEvent::EV_DPT_TIMEOUT));
}

// The lower end of the type's range, in the QVariant kind its values have. An invalid result means
// that the type has no limit here.
QVariant QLuBasicDataPoint::typeMinimum(DPTTyp_t typ)
{
    switch (typ) {
    case eDPT_u8_t:
    case eDPT_Scaling:
    case eDPT_u16_t:
    case eDPT_u32_t:
    case eDPT_Scene_Control:
        return QVariant(0u);
    case eDPT_i8_t:
        return QVariant(-128);
    case eDPT_KNX_Float:
        return QVariant(KnxFloatMinimum);
    case eDPT_i16_t:
        return QVariant(-32768);
    case eDPT_Float:
        return QVariant(-double(std::numeric_limits<float>::max()));
    case eDPT_i32_t:
        return QVariant(std::numeric_limits<i32_t>::min());
    case eDPT_Switch:
        return QVariant(false);
    default:
        return QVariant();
    }
}

QVariant QLuBasicDataPoint::typeMaximum(DPTTyp_t typ)
{
    switch (typ) {
    case eDPT_u8_t:
    case eDPT_Scaling:
        return QVariant(255u);
    case eDPT_i8_t:
        return QVariant(127);
    case eDPT_KNX_Float:
        // The encoder's top: the next raw value is the "no value" mark.
        return QVariant(KnxFloatMaximum);
    case eDPT_u16_t:
        return QVariant(65535u);
    case eDPT_i16_t:
        return QVariant(32767);
    case eDPT_Float:
        return QVariant::fromValue(std::numeric_limits<float>::max());
    case eDPT_u32_t:
        return QVariant(std::numeric_limits<u32_t>::max());
    case eDPT_i32_t:
        return QVariant(std::numeric_limits<i32_t>::max());
    case eDPT_Switch:
        return QVariant(true);
    case eDPT_Scene_Control:
        return QVariant(63u);
    default:
        return QVariant();
    }
}

// The day of the week is not read. A time of day is kept as today at that time on the
// zone-free wall clock, the kind every reader of a time data point expects.
bool QLuBasicDataPoint::getTimeFromArray(const QByteArray& bytes, QVariant& out, QLuBasicDataPoint& dpt)
{
    if (bytes.size() != 3)
        return false;
    // The mask drops the upper three bits, which hold the day of the week: 0x6F 0x1E 0x05 gives
    // 15:30:05.
    const int hour = u8_t(bytes.at(0)) & 0x1F;
    const int minute = u8_t(bytes.at(1)) & 0x3F;
    const int second = u8_t(bytes.at(2)) & 0x3F;
    // The masks still let hours up to 31 and minutes and seconds up to 63 through, so the range
    // has to be checked.
    if (!QTime::isValid(hour, minute, second)) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("getTimeFromArray: wrong time: %1:%2:%3 (hh:mm:ss, Dpt: %4)")
                   .arg(hour, 2, 10, QLatin1Char(' '))
                   .arg(minute, 2, 10, QLatin1Char('0'))
                   .arg(second, 2, 10, QLatin1Char('0'))
                   .arg(dpt.strGetDescription(false, false)));
        return false;
    }
    out = QVariant(QDateTime(QLuTimerHandler::currentDate(), QTime(hour, minute, second), Qt::UTC));
    return true;
}

bool QLuBasicDataPoint::getDateFromArray(const QByteArray& bytes, QVariant& out, QLuBasicDataPoint& dpt)
{
    if (bytes.size() != 3)
        return false;
    const int day = u8_t(bytes.at(0)) & 0x1F;
    const int month = u8_t(bytes.at(1)) & 0x0F;
    int year = u8_t(bytes.at(2)) & 0x7F;
    // Seven bits reach 127, but only two-digit years are defined; 100 to 127 are refused before
    // the century is added.
    if (year > 99) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("getDateFromArray: wrong date: year is %1 but max is 99 (Dpt: %4)")
                   .arg(year)
                   .arg(dpt.strGetDescription(false, false)));
        return false;
    }
    // 90 to 99 belong to the 1900s and 0 to 89 to the 2000s: 95 gives 1995 and 24 gives 2024.
    year += year > 89 ? 1900 : 2000;
    // QDate finds what the masks cannot, such as day 0, month 13 or 31 February.
    const QDate date(year, month, day);
    if (!date.isValid()) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("getDateFromArray: wrong date: %1.%2.%3 (yyyy.mm.dd, Dpt: %4)")
                   .arg(year, 4, 10, QLatin1Char(' '))
                   .arg(month, 2, 10, QLatin1Char('0'))
                   .arg(day, 2, 10, QLatin1Char('0'))
                   .arg(dpt.strGetDescription(false, false)));
        return false;
    }
    out = QVariant(date);
    return true;
}

// Missing parts (flags, an impossible date, the time 24:00:00) are taken from now. The value
// is a wall-clock reading held as UTC, as the device clock is: a date-time of the bus has no
// zone, and the machine's zone would turn a time of the hour its summer time skips into
// another; "now" is read only when a part is missing.
bool QLuBasicDataPoint::getDateTimeFromArray(const QByteArray& bytes, QVariant& out, QLuBasicDataPoint& dpt)
{
    if (bytes.size() < 8)
        return false;
    const auto byteAt = [&bytes](int i) { return u8_t(bytes.at(i)); };
    // The octet counts from 1900, without the two-digit rule of getDateFromArray: 124 gives 2024.
    int year = byteAt(0) + 1900;
    int month = byteAt(1) & 0x0F;
    int day = byteAt(2) & 0x1F;
    int hour = byteAt(3) & 0x1F;
    int minute = byteAt(4) & 0x3F;
    int second = byteAt(5) & 0x3F;
    const u8_t flags = byteAt(6);
    // The fault bit refuses the whole telegram, whereas the other three only say which parts are
    // to be replaced.
    const bool boFault = flags & 0x80;
    const bool boNoYear = flags & 0x10;
    const bool boNoDate = flags & 0x08;
    const bool boNoTime = flags & 0x02;
    if (boFault) {
        LU_LOG(enLogItemDpt, enLogModeWarning,
               "getDateTimeFromArray: Fault-Bit im EMIB-DPT-DateTime-Telegramm gesetzt");
        return false;
    }
    QDateTime now;
    // Reads the clock at most once, so that all replaced parts come from the same moment; separate
    // readings could take the minute before a change and the second after it.
    const auto nowOnce = [&now]() -> const QDateTime& {
        if (!now.isValid())
            now = QLuTimerHandler::currentDateTime();
        return now;
    };
    // Judged with the received year, before the current one may replace it.
    const bool boDateValid = QDate::isValid(year, month, day);
    if (boNoYear)
        year = nowOnce().date().year();
    if (boNoDate || !boDateValid) {
        month = nowOnce().date().month();
        day = nowOnce().date().day();
    }
    bool boOk = true;
    // Of the times with hour 24 only 24:00:00 is let through; QTime does not accept it either, so
    // the branch below puts the current time in its place.
    if (!boNoTime && hour == 24 && (minute != 0 || second != 0)) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("getDateTimeFromArray: wrong time (hh:mm:ss): %1:%2:%3 (Dpt: %4)")
                   .arg(hour, 2, 10, QLatin1Char(' '))
                   .arg(minute, 2, 10, QLatin1Char('0'))
                   .arg(second, 2, 10, QLatin1Char('0'))
                   .arg(dpt.strGetDescription(false, false)));
        boOk = false;
    }
    if (boNoTime || !QTime::isValid(hour, minute, second)) {
        hour = nowOnce().time().hour();
        minute = nowOnce().time().minute();
        second = nowOnce().time().second();
    }
    if (!boOk)
        return false;
    const QDateTime dateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    // Checked again because replaced parts may not fit together: 29 February sent with year 2024
    // and the no-year flag is no date when the current year is not a leap year.
    if (!dateTime.isValid()) {
        LU_LOG(enLogItemDpt, enLogModeError,
               QLuString("getDateTimeFromArray: wrong date/time: %1.%2.%3 %4:%5:%6 (yyyy.mm.dd hh:mm:ss, Dpt: %7)")
                   .arg(year, 4, 10, QLatin1Char(' '))
                   .arg(month, 2, 10, QLatin1Char('0'))
                   .arg(day, 2, 10, QLatin1Char('0'))
                   .arg(hour, 2, 10, QLatin1Char(' '))
                   .arg(minute, 2, 10, QLatin1Char('0'))
                   .arg(second, 2, 10, QLatin1Char('0'))
                   .arg(dpt.strGetDescription(false, false)));
        return false;
    }
    out = QVariant(dateTime);
    return true;
}
