/*
 * Builds the events that address one data point and, for a write, encodes the value into bus bytes
 * during construction. The constructor passes the value to boEncode, which leaves integer types to
 * boEncodeInteger and treats the others itself. A constructor cannot return a result, so success
 * is kept in a flag that the creator has to ask for. Integers out of range are brought to the
 * nearest limit, while a value that cannot be read fails and leaves the data empty.
 */
#include "ipc/events/LuDataPointEvents.h"

#include <QtMath>
#include <cstring>
#include <limits>

#include "core/LuObject.h"
#include "ipc/value/LuDPTCodec.h"
#include "util/LuLog.h"

namespace {
// One unit stands for one full run of the delay; the delay thread drops the event once the counter
// is used up.
const u8_t InitialHopeCounter = 2;
const u32_t InitialDelayMs = 200;

// 64 bits hold every width we send, so bounding sees the value as given. The
// framework's own conversion wraps huge doubles and unsigned 64-bit values.
bool boReadInteger(const QVariant& value, qint64& result)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble(&ok);
        if (!ok || qIsNaN(number))
            return false;
        // The limits lie just below 2^63, about 9.22e18, because rounding a larger double into 64
        // bits is undefined. Infinities are caught by the same comparisons; 12.6 becomes 13.
        result = number >= 9.0e18 ? top : number <= -9.0e18 ? -top : qRound64(number);
        return true;
    }
    case QMetaType::ULongLong: {
        const quint64 number = value.toULongLong(&ok);
        result = number > quint64(top) ? top : qint64(number);
        return ok;
    }
    default:
        result = value.toLongLong(&ok);
        if (ok)
            return true;
        // Only a text of a number above the signed 64-bit range still reads as unsigned.
        value.toULongLong(&ok);
        // The exact number is not needed, since it is above every maximum used here and will be
        // bounded anyway. For an unreadable value ok is false and this result must not be used.
        result = top;
        return ok;
    }
}
}

QDataPointEvent::QDataPointEvent(u8_t channel, u8_t index, EventType_e type)
    : QLuEvent(type)
    , m_u8Channel(channel)
    , m_u8Index(index)
    , m_u8HopeCounter(InitialHopeCounter)
    , m_u32InitialDelay(InitialDelayMs)
    , m_u32DelayTime(InitialDelayMs)
{
    setName(QStringLiteral("QDataPointEvent"));
}

QGUIDataPointEvent::QGUIDataPointEvent(u8_t channel, u8_t index, EventType_e type, const QByteArray& value,
                                       u8_t service)
    : QDataPointEvent(channel, index, type)
    , m_value(value)
    , m_u8Service(service)
{
    setName(QStringLiteral("QGUIDataPointEvent"));
}

u32_t QGUIDateTimeDataPointEvent::s_u32ObjectCount = 0;

QGUIDateTimeDataPointEvent::QGUIDateTimeDataPointEvent(u8_t channel, u8_t index, EventType_e type,
                                                       const QByteArray& value, u8_t service)
    : QGUIDataPointEvent(channel, index, type, value, service)
{
    setName(QStringLiteral("QGUIDateTimeDataPointEvent"));
    // The count falls only in the destructor, so an event that is still being handled counts
    // itself: 1 means that no other one exists.
    ++s_u32ObjectCount;
}

QGUIDateTimeDataPointEvent::~QGUIDateTimeDataPointEvent()
{
    --s_u32ObjectCount;
}

QI2CDPT_WriteResponse::QI2CDPT_WriteResponse(const QVariant& value, DPTTyp_t dptTyp, quint8 channel, quint8 index,
                                             EventType_e type, QFlags<EMIB::DPTOperationFlag> flags)
    : QDataPointEvent(channel, index, type)
    , m_dptTyp(dptTyp)
    , m_flags(flags)
    , m_boOk(false)
{
    setName(QStringLiteral("QI2CDPT_WriteResponse"));
    // The type has to be set before this call, as boEncode chooses the encoding by it.
    m_boOk = boEncode(value);
    const int mode = m_boOk ? enLogModeNormal : enLogModeError;
    // Asked first, so that the hex dump and the text are not built for a line that is not logged.
    if (QLuLogHandler::boLogEnabled(enLogItemDpt, mode)) {
        QString dumpText;
        QLuLogger::log(LU_POS, enLogItemDpt, mode,
                       QLuString("QI2CDPT_WriteResponse: Dpt-Event %1: Ch: %2, Idx: %3, Typ: %4, Wert: '%5' "
                                 "(Dump: %6)")
                           .arg(m_boOk ? QStringLiteral("created") : QStringLiteral("creating failed"),
                                QString::number(channel), QString::number(index), DPTTypToName(dptTyp),
                                value.toString(), hexDump(dumpText, m_data)));
    }
}

// The copy starts with the full hop counter and delay again, however far the original had been
// counted down. The value is not encoded a second time.
QI2CDPT_WriteResponse::QI2CDPT_WriteResponse(const QI2CDPT_WriteResponse& other)
    : QDataPointEvent(other.u8GetChannel(), other.u8GetDptIndex(), EventType_e(other.type()))
    , m_data(other.m_data)
    , m_dptTyp(other.m_dptTyp)
    , m_flags(other.m_flags)
    , m_boOk(other.m_boOk)
{
    setName(QStringLiteral("QI2CDPT_WriteResponse"));
}

bool QI2CDPT_WriteResponse::boEncode(const QVariant& value)
{
    bool boSigned = false;
    // A width of 0 marks a type that is not an integer; boSigned is filled in by the same call.
    if (const int width = DPTIntegerWidth(m_dptTyp, boSigned))
        return boEncodeInteger(value, width, boSigned);
    bool ok = false;
    switch (m_dptTyp) {
    case eDPT_KNX_Float: {
        const double number = value.toDouble(&ok);
        // The conversion can succeed and still give NaN, for which no bounding or encoding makes
        // sense.
        if (!ok || qIsNaN(number))
            return false;
        ValueToBytes(2, m_data, knxFloatFromDouble(number));
        return true;
    }
    case eDPT_Float: {
        const double number = value.toDouble(&ok);
        if (!ok || qIsNaN(number))
            return false;
        // Beyond the single-precision range the bus would get an infinity.
        const float single = float(
            qBound(double(-std::numeric_limits<float>::max()), number, double(std::numeric_limits<float>::max())));
        u32_t bits = 0;
        // Copying the bytes is the defined way to get at a float's bit pattern: 1.0 becomes
        // 0x3F800000, which is then written like an integer.
        std::memcpy(&bits, &single, sizeof(bits));
        ValueToBytes(4, m_data, bits);
        return true;
    }
    case eDPT_Switch:
        m_data = QByteArray(1, value.toBool() ? '\x01' : '\x00');
        return true;
    // The result has 14 bytes whatever the length: "Hall" is filled up with ten zero bytes, and a
    // longer text is cut after its 14th character.
    case eDPT_Text:
        // One byte per character; what Latin-1 cannot hold goes out as '?'.
        m_data = value.toString().toLatin1().leftJustified(14, '\0', true);
        return true;
    // An invalid date or time has no encoding: sending it would put 0xFF bytes on the bus.
    case eDPT_Time:
    case eDPT_DateTime: {
        // The plain time type is read as a full date and time too, so an invalid date makes it
        // fail even if the time itself is fine.
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return false;
        if (m_dptTyp == eDPT_Time)
            encodeKnxTime(m_data, dateTime);
        else
            encodeKnxDateTime(m_data, dateTime);
        return true;
    }
    case eDPT_Date: {
        const QDate date = value.toDate();
        if (!date.isValid())
            return false;
        encodeKnxDate(m_data, date);
        return true;
    }
    default:
        LU_LOG(enLogItemEvent, enLogModeError, QLuString("QI2CDPT_WriteResponse: wrong DPTTyp %1").arg(int(m_dptTyp)));
        return false;
    }
}

// Cutting to the low bits would turn 300 into 44; a value beyond the encoding's
// width goes out as the nearest value that fits instead.
bool QI2CDPT_WriteResponse::boEncodeInteger(const QVariant& value, int bytes, bool boSigned)
{
    // One signed byte gives -128..127, one unsigned byte 0..255, so 300 goes out as 255 and -5 as
    // 0. The width must not exceed 4 bytes, because the result is passed on as u32_t.
    const int bits = bytes * 8;
    const qint64 minimum = boSigned ? -(qint64(1) << (bits - 1)) : 0;
    const qint64 maximum = boSigned ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1;
    qint64 number = 0;
    if (!boReadInteger(value, number))
        return false;
    const qint64 bounded = qBound(minimum, number, maximum);
    if (bounded != number)
        LU_LOG(enLogItemDpt, enLogModeWarning,
               QLuString("QI2CDPT_WriteResponse: value %1 beyond %2..%3 for Typ %4, sent as %5")
                   .arg(value.toString(), QString::number(minimum), QString::number(maximum), DPTTypToName(m_dptTyp),
                        QString::number(bounded)));
    // A negative number keeps its two's complement form: -2 becomes 0xFFFFFFFE, whose low byte
    // 0xFE is -2 in one signed byte.
    ValueToBytes(bytes, m_data, u32_t(bounded));
    return true;
}

QI2CDPT_ReadRequest::QI2CDPT_ReadRequest(u8_t channel, u8_t index, EMIB::DPTOperationFlags flags)
    : QDataPointEvent(channel, index, EV_I2C_SERVICE_READ)
    , m_flags(flags)
{
    setName(QStringLiteral("QI2CDPT_ReadRequest"));
}

// Shares its event type with the data point writes and the other knob commands, so a receiver has
// to tell them apart by class, as the delay thread does with dynamic_cast.
QLuI2CSetColorDrehDrueckEvent::QLuI2CSetColorDrehDrueckEvent(u32_t color, u8_t channel, u8_t index)
    : QDataPointEvent(channel, index, EV_I2C_SERVICE_WRITE)
    , m_u32Color(color)
{
    setName(QStringLiteral("QLuI2CSetColorDrehDrueckEvent"));
}

QLuI2CSetBuzzerDrehDrueckEvent::QLuI2CSetBuzzerDrehDrueckEvent(u32_t buzzer, u8_t channel, u8_t index)
    : QDataPointEvent(channel, index, EV_I2C_SERVICE_WRITE)
    , m_u32Buzzer(buzzer)
{
    setName(QStringLiteral("QLuI2CSetBuzzerDrehDrueckEvent"));
}

QLuI2CConfigDrehDrueckEvent::QLuI2CConfigDrehDrueckEvent(u8_t channel, u8_t index, u16_t firstValue, u8_t secondValue)
    : QDataPointEvent(channel, index, EV_I2C_SERVICE_WRITE)
    , m_u16FirstValue(firstValue)
    , m_u8SecondValue(secondValue)
{
    setName(QStringLiteral("QLuI2CConfigDrehDrueckEvent"));
}
