#ifndef APPSTATICCONFIG_H
#define APPSTATICCONFIG_H

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include "app/AppFixture.h"
#include "support/PictureTime.h"
#include "support/ShownScreen.h"

// The real program on a built-in test configuration, without a bus access unit: its model tree
// as the log leaves it and its screen as it grabs it.
namespace AppStaticConfig {
const QString cDownloadedFile = QStringLiteral("TaveroPersistentData.ini");
const QString cStaticFile = QStringLiteral("TaveroStaticConfigPersistentData.ini");
// Configuration 1: the PIN of its settings (not the program's built-in default), and the focus
// records of home and of its primary function.
const int cConfig1Pin = 2963;
const QString cConfig1Home = QStringLiteral("SetFocus of: QLuGenericListModel 'System', Id: 30");
const QString cConfig1Primary = QStringLiteral("SetFocus of: QLuJalousieModel 'Jalousie rechts', Id: 5");
// The main menu on the screen, every configuration's, with the system menu selected.
const QString cMainMenuScreen = QStringLiteral("MainSelected: QLuGenericListModel 'System', Id: 30");

struct sEntry_t
{
    int channel;
    int parent;
    int pos;
    QString className;
};

// The registry as the log leaves it: each model registered or updated since the last clear.
inline QMap<int, sEntry_t> registry(const QString& log)
{
    static const QRegularExpression s_record(
        QStringLiteral("(?:registered|updateded) model with AppId 0x[0-9a-f]{4} on channel +(\\d+) \\(Id: +(\\d+), "
                       "ParentId: +(\\d+), Pos: +(\\d+), (\\w+)\\)|(boClearConfig finished)"));
    QMap<int, sEntry_t> models;
    for (auto it = s_record.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(6))
            models.clear();
        else
            models.insert(m.captured(2).toInt(),
                          {m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5)});
    }
    return models;
}

// The children of a model in the order of their positions: "position GuiId channel class".
inline QStringList childrenOf(const QMap<int, sEntry_t>& models, int parent)
{
    QMap<int, QString> byPos;
    for (auto it = models.cbegin(); it != models.cend(); ++it) {
        if (it->parent == parent)
            byPos.insert(it->pos,
                         QStringLiteral("%1 %2 %3 %4").arg(it->pos).arg(it.key()).arg(it->channel).arg(it->className));
    }
    return byPos.values();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace AppStaticConfig

// A base of the test class: the program started on a built-in configuration.
class AppStaticConfigFixture : public AppFixture
{
protected:
    // Starts the program on the configuration, a release of the menu key grabbing the screen;
    // false when it did not come up.
    bool boStartStatic(int number, int logMode = 5)
    {
        if (!boInitRun(logMode))
            return false;
        // Its status line shows the picture time.
        m_run->standClockStill(pictureTime());
        m_run->setSetting(QStringLiteral("Application/boStaticConfig"), true);
        m_run->setSetting(QStringLiteral("Application/u8ConfigNo"), number);
        m_run->setSetting(QStringLiteral("ModelHandler/boGrabPixOnMenuRel"), true);
        return m_run->boStart();
    }

    // The whole screen as the program grabs it on a release of the menu key.
    QImage grabScreen()
    {
        // The peer stands in for the knob module only: no start-up, no configuration.
        if (!boConnectPeer())
            return QImage();
        m_peer->sendFrame(BauTestPeer::knobHelloFrame());
        m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 1));
        m_peer->sendFrame(BauTestPeer::knobFrame(BauTestPeer::enKnobIndexMenu, 0));
        return grabbed(1);
    }

    // The screen grabbed on the n-th release of the menu key, from 1 on.
    QImage grabbed(int n)
    {
        const QString name = QStringLiteral("log_%1.png").arg(n, 3, 10, QLatin1Char('0'));
        QImage image;
        // Read again until the program has written the whole file.
        if (!m_run->boWaitFor([&] {
                image = QImage(m_run->path(qPrintable(name)));
                return !image.isNull();
            }))
            qWarning("no screen grab %s", qPrintable(name));
        return image;
    }

    // Empty when the n-th grab had the expected screen in front, as the program names it when it
    // grabs (strShownElse), on the program's clock standing still at the picture time; else
    // what it had.
    QString strGrabbedElse(int n, const QString& expected) const
    {
        const QString number = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!m_run->boWaitForLog(QStringLiteral("Grabbed screen ") + number))
            return QStringLiteral("no screen grab %1").arg(number);
        const QString record = QStringLiteral("Grabbing screen %1 with the focus of: ").arg(number);
        const QString log = m_run->log();
        const QString still =
            QStringLiteral("standing still from ") + pictureTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!log.contains(still))
            return QStringLiteral("no clock %1").arg(still);
        const qsizetype at = log.indexOf(record);
        if (at < 0)
            return QStringLiteral("no record '%1'").arg(record);
        const qsizetype from = at + record.size();
        const QString line = log.mid(from, log.indexOf(QLatin1Char('\n'), from) - from);
        // The file's line format puts the record's source behind its text.
        return strShownElse(line.left(line.lastIndexOf(QLatin1String(" ["))), expected);
    }

    // Keeps a grabbed screen for people to look at, under TAVERO_VIEW_PNG_DIR when that is set;
    // false only when it could not be written there.
    static bool boKeepPicture(const QImage& screen, const QString& fileName)
    {
        const QString dir = qEnvironmentVariable("TAVERO_VIEW_PNG_DIR");
        if (dir.isEmpty())
            return true;
        QDir().mkpath(dir);
        return screen.save(dir + QLatin1Char('/') + fileName);
    }
};

#endif
