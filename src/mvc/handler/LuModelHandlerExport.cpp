// Diagnosis: every accepted configuration record in a file of its own, with the channel
// it arrived on.
#include <QDir>
#include <QFile>

#include "mvc/handler/LuModelHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuSecrets.h"
#include "util/LuSettings.h"

void QLuModelHandler::exportConfigRecord(QLuBasicModel* pModel, u16_t channel, const QByteArray& config)
{
    const QString folder = strGetAppDirPath() + QStringLiteral("/_cfg");
    QDir().mkpath(folder);
    const QString path = folder
        + QStringLiteral("/CFG_Ch%1_%2_%3.bin")
              .arg(channel)
              .arg(strClassName(pModel),
                   QLuTimerHandler::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz")));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray bytes;
    bytes.reserve(3 + config.size());
    bytes.append(char(channel >> 8)).append(char(channel & 0xFF)).append('\0');
    // The files are handed around for diagnosis: the PIN stays on the device.
    bytes.append(maskSecrets(config));
    file.write(bytes);
}
