#include "mvc/rtr/LuUniRtrMVC.h"

namespace {
const RIO_DataPointBinding_t s_aDptTable[] = {
    {-1, nullptr, 0, 0, false, eDPT_u8_t},
};
}

const RIO_DataPointBinding_t* QLuUniRtrModel::pGetDptTable()
{
    return s_aDptTable;
}
