#ifndef LUSYSTEMVALUE_H
#define LUSYSTEMVALUE_H

#include <QVariant>

// The one road to a system key (30000 and up) for everything that lives below the models:
// the model handler installs itself as the source while it owns a system model.
class QLuSystemValueSource
{
public:
    virtual ~QLuSystemValueSource() = default;

    // Writes the system model's answer (warnings on) into v; leaves v as it is without one.
    virtual void systemValue(int key, QVariant& v, int selector) = 0;

    static QLuSystemValueSource* pGet();
    // Returns the source installed before, so that a stand-in can hand on what it does not know.
    static QLuSystemValueSource* set(QLuSystemValueSource* pSource);
};

// The system model's answer to a system key; v stays as it is while no source is installed.
QVariant& sysKeyValue(int key, QVariant& v, int selector);
// The same, invalid while no system model exists.
QVariant sysKeyValue(int key, int selector);

#endif
