#include "mvc/rtr/LuUniRtrConvert.h"

#include <cmath>

namespace LuUniRtr {

namespace {
// Hundredths of a degree as the core keeps them; the largest magnitude the core accepts is one
// below its "invalid" half-word.
constexpr double cHundredths = 100.0;
constexpr double cCoreTempLimit = 32767.0;
constexpr u_int16_t cCoreTempInvalid = 0x7FFF;
}

bool boCoreToModel(RIO_eDataPoint_t dp, RIO_Variant_t v, QVariant& out, u8_t* pType)
{
    const u8_t ucType = RTC_GetDataPointType(dp);
    if (pType)
        *pType = ucType;
    switch (ucType) {
    case RIO_TYPE_BOOL:
        out = QVariant(v.ucValue != 0);
        return true;
    case RIO_TYPE_U8:
        out = QVariant(uint(v.ucValue));
        return true;
    case RIO_TYPE_I8:
        out = QVariant(int(v.scValue));
        return true;
    case RIO_TYPE_I16:
        out = QVariant(v.usValue == cCoreTempInvalid ? cKnxFloatInvalid : double(v.ssValue) / cHundredths);
        return true;
    case RIO_TYPE_U16:
        out = QVariant(uint(v.usValue));
        return true;
    default:
        return false;
    }
}

bool boModelToCore(RIO_eDataPoint_t dp, const QVariant& v, RIO_Variant_t& out, u8_t* pType)
{
    // All four bytes: brace-initialising the union would clear only its first member.
    out.ulValue = 0;
    const u8_t ucType = RTC_GetDataPointType(dp);
    if (pType)
        *pType = ucType;
    switch (ucType) {
    case RIO_TYPE_BOOL:
        out.ucValue = v.toBool() ? 1 : 0;
        return true;
    case RIO_TYPE_U8:
        out.ucValue = u_int8_t(v.toUInt());
        return true;
    case RIO_TYPE_I8:
        out.scValue = int8_t(v.toInt());
        return true;
    case RIO_TYPE_I16:
        // Hundredths truncated toward zero; a bus value beyond the core's range
        // (670760.96, "invalid", among them) ends at the limit instead of wrapping.
        out.ssValue = int16_t(std::trunc(qBound(-cCoreTempLimit, v.toDouble() * cHundredths, cCoreTempLimit)));
        return true;
    case RIO_TYPE_U16:
        out.usValue = u_int16_t(v.toUInt());
        return true;
    default:
        return false;
    }
}

}
