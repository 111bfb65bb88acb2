#ifndef LUMVCPROTOCOL_H
#define LUMVCPROTOCOL_H

#include <QString>
#include <QVariant>

#include "LuMvcTypes.h"

class QLuMvcServices;

// Shared by the model and controller sides of the value protocol.
namespace LuMvcProtocol
{
enum { cSystemKeyFirst = 30000, cMaxDepth = 4 };

QString selectorText(Selector_t sel);
void logWrongKey(int key, const char* className, Selector_t sel);
// The system model's answer to a system key, always asked with warnings.
QVariant& systemValue(int key, QVariant& v, Selector_t sel);
bool systemSetVal(int key, const QVariant& v, Selector_t sel);
// The installed services; null (after a DEV_ERROR record) when the application core is missing.
QLuMvcServices* pServices();
}

#endif
