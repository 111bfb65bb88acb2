#include "mvc/rtr/LuUniRtrConvert.h"

namespace LuUniRtr {

bool boCoreToModel(RIO_eDataPoint_t dp, RIO_Variant_t v, QVariant& out, u8_t* pType)
{
    Q_UNUSED(dp);
    Q_UNUSED(v);
    Q_UNUSED(out);
    Q_UNUSED(pType);
    return false;
}

bool boModelToCore(RIO_eDataPoint_t dp, const QVariant& v, RIO_Variant_t& out, u8_t* pType)
{
    Q_UNUSED(dp);
    Q_UNUSED(v);
    Q_UNUSED(pType);
    out = RIO_Variant_t{};
    return false;
}

}
