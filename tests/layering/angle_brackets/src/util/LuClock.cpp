#include <QtCore/QString>
#include <mvc/handler/LuModelHandler.h>
