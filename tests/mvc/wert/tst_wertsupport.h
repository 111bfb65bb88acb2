// What the value function tests share beyond the function screen fixture.
#ifndef TST_WERTSUPPORT_H
#define TST_WERTSUPPORT_H

#include <QString>

#include "support/LogCapture.h"

// Records since mark whose text contains the given text.
inline int logCount(qint64 mark, const QString& text)
{
    int n = 0;
    for (const QLuBasicLogger& r : LogCapture::since(mark))
        if (r.text().contains(text))
            ++n;
    return n;
}

inline bool logged(qint64 mark, const QString& text)
{
    return logCount(mark, text) > 0;
}

#endif
