/*
 * Converts between program values and the bytes or raw 16-bit words of the bus. A two-byte float
 * passes through knxFloatFromDouble, which bounds it, encodeKnxFloat, which makes whole
 * hundredths, and encodeKnxFloatMantissa, which packs them; decodeKnxFloat goes the way back. The
 * two variant functions pick the conversion by value type, while the date and time encoders
 * replace the whole content of their output array.
 */
#include "ipc/value/LuDPTCodec.h"

#include <QtMath>

#include <cmath>

int DPTIntegerWidth(DPTTyp_t type, bool& boSigned)
{
    // Written on every call, so it is false whenever the width is 0.
    boSigned = type == eDPT_i8_t || type == eDPT_i16_t || type == eDPT_i32_t;
    switch (type) {
    case eDPT_u8_t:
    case eDPT_i8_t:
    case eDPT_Scaling:
    case eDPT_Scene_Control:
        return 1;
    case eDPT_u16_t:
    case eDPT_i16_t:
        return 2;
    case eDPT_u32_t:
    case eDPT_i32_t:
        return 4;
    default:
        return 0;
    }
}

u16_t knxFloatFromDouble(double value)
{
    const double bounded = qBound(KnxFloatMinimum, value, KnxFloatMaximum);
    u16_t raw = 0;
    // The result can be ignored: bounding has already turned not-a-number into the minimum.
    encodeKnxFloat(&bounded, &raw);
    return raw;
}

int encodeKnxFloat(const double* pValue, u16_t* pResult)
{
    // A refusal leaves *pResult untouched.
    if (qIsNaN(*pValue))
        return 1;
    // Truncated toward zero: no rounding of the hundredths. A decimal value such as
    // 1.15 lands a hair below its hundredths in binary (114.99999...); it is meant as
    // 115, not cut to 114.
    const double scaled = *pValue * 100.0;
    const double nearest = std::round(scaled);
    const double hundredths = qAbs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled);
    *pResult = encodeKnxFloatMantissa(int(hundredths));
    return 0;
}

u16_t encodeKnxFloatMantissa(int hundredths)
{
    int exponent = 0;
    int mantissa = hundredths;
    // The shift rounds toward minus infinity, for negative values too.
    while (mantissa < -2048 || mantissa > 2047) {
        ++exponent;
        mantissa = hundredths >> exponent;
    }
    const u16_t sign = hundredths < 0 ? 0x8000 : 0;
    // 21.5 arrives as 2150: one shift gives mantissa 1075 and exponent 1, packed as 0x0C33. -30
    // arrives as -3000 and becomes 0x8A24.
    return u16_t(sign | (exponent << 11) | (mantissa & 0x07FF));
}

double decodeKnxFloat(u16_t raw)
{
    const int exponent = (raw >> 11) & 0x0F;
    int mantissa = raw & 0x07FF;
    // The low eleven bits are two's complement without their sign: 0x8A24 holds 548, and 548 -
    // 2048 = -1500, doubled by exponent 1 to -3000 hundredths.
    if (raw & 0x8000)
        mantissa -= 2048;
    return 0.01 * double(mantissa * (1 << exponent));
}

double roundToDecimals(double x, int n)
{
    const double scale = std::pow(10.0, n);
    return std::floor(x * scale + 0.5) / scale;
}

QVariant variantFromU16ByType(DPTTyp_t type, u16_t raw, int decimals)
{
    switch (type) {
    case eDPT_KNX_Float:
        return QVariant(roundToDecimals(decodeKnxFloat(raw), decimals));
    case eDPT_Switch:
        return QVariant(raw != 0);
    default:
        return QVariant(uint(raw));
    }
}

u16_t u16FromVariantByType(DPTTyp_t type, const QVariant& value)
{
    switch (type) {
    case eDPT_KNX_Float:
        return knxFloatFromDouble(value.toDouble());
    case eDPT_Switch:
        return value.toBool() ? 1 : 0;
    default:
        // Only the low 16 bits are kept: 65537 gives 1.
        return u16_t(value.toUInt());
    }
}

void encodeKnxTime(QByteArray& out, const QDateTime& dt)
{
    out = QByteArray(3, '\0');
    // The day, Monday = 1, sits in the top three bits and the hour in the low five: Wednesday 14 h
    // is 3 * 32 + 14 = 110.
    out[0] = char(dt.date().dayOfWeek() * 32 + dt.time().hour());
    out[1] = char(dt.time().minute());
    out[2] = char(dt.time().second());
}

void encodeKnxDate(QByteArray& out, const QDate& d)
{
    // These bounds keep two digits unambiguous: 90 to 99 mean 1990 to 1999, 0 to 89 mean 2000 to
    // 2089.
    const int year = qBound(1990, d.year(), 2089);
    out = QByteArray(3, '\0');
    out[0] = char(d.day());
    out[1] = char(d.month());
    out[2] = char(year < 2000 ? year - 1900 : year - 2000);
}

void encodeKnxDateTime(QByteArray& out, const QDateTime& dt)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    out = QByteArray(8, '\0');
    out[0] = char((date.year() - 1900) & 0xFF);
    out[1] = char(date.month());
    out[2] = char(date.day());
    out[3] = char(time.hour());
    out[4] = char(time.minute());
    out[5] = char(time.second());
    // Working day and day of week not valid; fault, no year, no date, no time and summer time clear.
    out[6] = char(0x24);
    out[7] = char(0x00);
}
