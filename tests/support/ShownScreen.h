#ifndef SHOWNSCREEN_H
#define SHOWNSCREEN_H

#include <QString>

// A picture is kept only of the screen it is named after. Empty when the screen shows what the
// test expects (a view and its model, as the program's log records name them, see
// mvc/handler/LuScreenIdentity.h); else what it shows instead, for the failure message.
inline QString strShownElse(const QString& shown, const QString& expected)
{
    return shown == expected ? QString() : QStringLiteral("shown: %1; expected: %2").arg(shown, expected);
}

#endif
