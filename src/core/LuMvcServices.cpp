#include "core/LuMvcServices.h"

namespace {
// GUI thread only, like everything that uses it.
QLuMvcServices* s_pServices = nullptr;
}

QLuMvcServices* QLuMvcServices::pGet()
{
    return s_pServices;
}

void QLuMvcServices::set(QLuMvcServices* pServices)
{
    s_pServices = pServices;
}

QLuBasicModel* pGetSystemModel()
{
    QLuMvcServices* pServices = QLuMvcServices::pGet();
    return pServices ? pServices->pGetSystemModel() : nullptr;
}
