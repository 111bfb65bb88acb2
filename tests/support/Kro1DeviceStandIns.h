#ifndef KRO1DEVICESTANDINS_H
#define KRO1DEVICESTANDINS_H

#include <QSettings>
#include <QString>

#include "util/LuSettings.h"

// Points the board's devices at files in a test folder: no receive device and no adapter,
// the position file at positionFile (the caller writes it).
inline void pointKro1DevicesAt(const QString& dir, const QString& positionFile)
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("Kro1Devices"));
    s.setValue(QStringLiteral("strRcvDevice"), dir + QStringLiteral("/no-rcv-device"));
    s.setValue(QStringLiteral("strI2cAdapter"), dir + QStringLiteral("/no-i2c-adapter"));
    s.setValue(QStringLiteral("strPositionFile"), positionFile);
    s.endGroup();
}

#endif
