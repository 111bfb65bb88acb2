#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "util/LuSettings.h"

class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void absolutePath_data();
    void absolutePath();
    void settingsFileInDirectory();
};

void SettingsTest::absolutePath_data()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString parent = dir.left(dir.lastIndexOf(QLatin1Char('/')));
    const QString grandParent = parent.left(parent.lastIndexOf(QLatin1Char('/')));
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("resource") << ":/icons/index.xml"
                              << ":/icons/index.xml";
    QTest::newRow("absolute") << "/cfg/log.lst"
                              << "/cfg/log.lst";
    QTest::newRow("dot") << "./log.lst" << dir + "/log.lst";
    QTest::newRow("up one") << "../cfg/log.lst" << parent + "/cfg/log.lst";
    QTest::newRow("up two") << "../../log.lst" << grandParent + "/log.lst";
    QTest::newRow("plain") << "cfg/log.lst" << dir + "/cfg/log.lst";
}

void SettingsTest::absolutePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(strGetAbsolutePath(path), expected);
}

void SettingsTest::settingsFileInDirectory()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    setIniPath(dir.path());
    resetIniSettings();
    QCOMPARE(strGetIniPath(), dir.path() + "/Tavero.ini");
    pGetIniSettings()->setValue(QStringLiteral("Group/key"), 7);
    pGetIniSettings()->sync();
    QCOMPARE(QSettings(dir.path() + "/Tavero.ini", QSettings::IniFormat).value("Group/key").toInt(), 7);
    // The same object until it is dropped.
    QCOMPARE(pGetIniSettings(), pGetIniSettings());
    resetIniSettings();
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
