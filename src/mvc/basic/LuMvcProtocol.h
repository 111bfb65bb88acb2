#ifndef LUMVCPROTOCOL_H
#define LUMVCPROTOCOL_H

#include <QString>
#include <QVariant>

#include "core/LuMvcTypes.h"

class QLuMvcServices;

// Shared by the model and controller sides of the value protocol.
namespace LuMvcProtocol {
enum { cMaxDepth = 4 };

// Counts a call of the value protocol for as long as it runs, whichever way it returns.
class DepthGuard
{
public:
    explicit DepthGuard(int& counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~DepthGuard() { --m_counter; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool boRefused() const { return m_counter > cMaxDepth; }

private:
    int& m_counter;
};

// An object's address as log records show it: 8 lower-case hexadecimal digits at least.
QString addressText(const void* p);
QString selectorText(Selector_t sel);
void logWrongKey(int key, const char* className, Selector_t sel);
// The system model's answer to a system key, always asked with warnings.
QVariant& systemValue(int key, QVariant& v, Selector_t sel);
bool systemSetVal(int key, const QVariant& v, Selector_t sel);
// The installed services; null (after a DEV_ERROR record) when the application core is missing.
QLuMvcServices* pServices();
}

#endif
