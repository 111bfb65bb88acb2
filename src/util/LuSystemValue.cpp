/*
 * Forwards system key lookups to one shared, unlocked source pointer.
 */
#include "util/LuSystemValue.h"

namespace {
QLuSystemValueSource* s_pSource = nullptr;
}

QLuSystemValueSource* QLuSystemValueSource::pGet()
{
    return s_pSource;
}

QLuSystemValueSource* QLuSystemValueSource::set(QLuSystemValueSource* pSource)
{
    QLuSystemValueSource* pPrevious = s_pSource;
    // Not owned: a source must be replaced here before it is destroyed, or the next lookup calls a
    // dead object.
    s_pSource = pSource;
    return pPrevious;
}

QVariant& sysKeyValue(int key, QVariant& v, int selector)
{
    if (s_pSource)
        s_pSource->systemValue(key, v, selector);
    return v;
}

QVariant sysKeyValue(int key, int selector)
{
    QVariant v;
    return sysKeyValue(key, v, selector);
}
