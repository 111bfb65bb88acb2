#include "../system/LuSystemModel.h"
