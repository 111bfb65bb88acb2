#ifndef LUUNIRTRCONVERT_H
#define LUUNIRTRCONVERT_H

#include <QVariant>

#include "rtc_core/RtcCore.h"
#include "util/LuBasicTypes.h"

// The values between the controller core and the model's data points. The QVariant types are
// the ones the data points accept: bool for switches, uint for u8, u16 and scaling, int for
// i8, double for KNX floats.
namespace LuUniRtr {

// The largest 2-byte KNX float; its encoding sends it as 0x7FFF, "invalid".
constexpr double cKnxFloatInvalid = 670760.96;

// Core value to model value by the core's value type of dp; false for a type outside the five
// (the type code in *pType when given).
bool boCoreToModel(RIO_eDataPoint_t dp, RIO_Variant_t v, QVariant& out, u8_t* pType = nullptr);
// Model value to core value by the core's value type of dp; out is zero-filled first. False for
// a type outside the five (the type code in *pType when given).
bool boModelToCore(RIO_eDataPoint_t dp, const QVariant& v, RIO_Variant_t& out, u8_t* pType = nullptr);

}

#endif
