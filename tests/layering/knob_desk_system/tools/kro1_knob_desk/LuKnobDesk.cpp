#include "ipc/codec/LuByteStuffing.h"
#include "mvc/system/LuSystemModel.h"
