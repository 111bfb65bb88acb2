// The hardware-clock writer, run against a script that stands in for the tool: the tests never
// start the machine's hardware-clock tool.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/datetime/LuBoardClockSetter.h"
#include "mvc/datetime/LuProcessDateTime.h"
#include "support/LogCapture.h"
#include "util/LuSettings.h"

// Drives the QLuProcessDateTime singleton with a shell script in place of the tool and judges it
// by its busy and pending flags and by a file to which the script adds one line per start. Script
// and file share one temporary folder for the whole program, so a test that counts starts removes
// the file first. cleanup() deletes the singleton after a test or data row, so tool path and
// waiting requests do not carry over. The last test goes through the settings instead and checks
// what gets installed, without requesting a write.
class tst_processdatetime : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { QLuProcessDateTime::deleteInstance(); }
    void requestsDuringARunGiveOneMoreRun();
    void missingToolClearsBusy();
    void failedStartServesTheWaitingRequest();
    void settingInstallsTheBoardClock_data();
    void settingInstallsTheBoardClock();

private:
    QStringList runs() const;
    QTemporaryDir m_dir;
    QString m_strTool;
};

void tst_processdatetime::initTestCase()
{
    LogCapture::install();
    QVERIFY(m_dir.isValid());
    m_strTool = m_dir.filePath(QStringLiteral("hwclock"));
    QFile script(m_strTool);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each run notes its arguments, then takes a while, as writing the clock chip does.
    script.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/runs\"\nsleep 0.3\n");
    // Closing writes out the buffered text before the script is started.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QStringList tst_processdatetime::runs() const
{
    QFile f(m_dir.filePath(QStringLiteral("runs")));
    // No file means the script has not run since the last removal, so this counts as zero runs and
    // not as an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The text ends in a newline, so two runs split into three parts with an empty last one;
    // skipping empty parts keeps the count at two.
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_processdatetime::requestsDuringARunGiveOneMoreRun()
{
    QFile::remove(m_dir.filePath(QStringLiteral("runs")));
    QLuProcessDateTime* pWriter = QLuProcessDateTime::instance();
    pWriter->setToolPath(m_strTool);
    pWriter->slotWriteHwClock();
    QVERIFY(pWriter->boBusy());
    const qint64 mark = LogCapture::mark();
    // Both calls come during the 0.3 second run and are merged into one waiting request: three
    // requests end in two runs, not three.
    pWriter->slotWriteHwClock();
    pWriter->slotWriteHwClock();
    QVERIFY(LogCapture::count(mark, enLogItemController, enLogModeWarning,
                              QStringLiteral("HWClock wird gerade beschrieben"))
            > 0);
    // Waiting for both flags covers the run of the waiting request as well as the first one.
    QTRY_VERIFY_WITH_TIMEOUT(!pWriter->boBusy() && !pWriter->boPending(), 10000);
    // Nothing more follows: no retries after the second run.
    QTest::qWait(500);
    QVERIFY(!pWriter->boBusy());
    QCOMPARE(
        runs(),
        QStringList({QStringLiteral("--utc --noadjfile --systohc"), QStringLiteral("--utc --noadjfile --systohc")}));
}

void tst_processdatetime::missingToolClearsBusy()
{
    QLuProcessDateTime* pWriter = QLuProcessDateTime::instance();
    pWriter->setToolPath(m_dir.filePath(QStringLiteral("no-such-tool")));
    const qint64 mark = LogCapture::mark();
    pWriter->slotWriteHwClock();
    QTRY_VERIFY_WITH_TIMEOUT(!pWriter->boBusy(), 5000);
    QVERIFY(LogCapture::countStartingWith(mark, enLogItemController, enLogModeSpare,
                                          QStringLiteral("The process failed to start."))
            > 0);
    // The next request starts the tool again instead of waiting for a finish that never comes.
    pWriter->setToolPath(m_strTool);
    QFile::remove(m_dir.filePath(QStringLiteral("runs")));
    pWriter->slotWriteHwClock();
    QTRY_VERIFY_WITH_TIMEOUT(!pWriter->boBusy(), 10000);
    QCOMPARE(runs().size(), 1);
}

// A request waiting while the tool fails to start gets its run once the tool is there, and
// the writer is free again after it.
void tst_processdatetime::failedStartServesTheWaitingRequest()
{
    QLuProcessDateTime* pWriter = QLuProcessDateTime::instance();
    pWriter->setToolPath(m_dir.filePath(QStringLiteral("no-such-tool")));
    QFile::remove(m_dir.filePath(QStringLiteral("runs")));
    pWriter->slotWriteHwClock();
    // The failed start may be known when the call returns or be reported later, and the test
    // accepts both. If still busy, the next request waits and later runs the script, giving 1 run
    // and then 2 after the last request. If not, both requests have failed on their own, giving 0
    // and then 1.
    const bool boWaiting = pWriter->boBusy();
    pWriter->slotWriteHwClock();
    QCOMPARE(pWriter->boPending(), boWaiting);
    // The path changes before the event loop runs again, so a waiting request finds the working
    // script.
    pWriter->setToolPath(m_strTool);
    QTRY_VERIFY_WITH_TIMEOUT(!pWriter->boBusy() && !pWriter->boPending(), 10000);
    QCOMPARE(runs().size(), boWaiting ? 1 : 0);
    pWriter->slotWriteHwClock();
    QVERIFY(pWriter->boBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!pWriter->boBusy(), 10000);
    QCOMPARE(runs().size(), boWaiting ? 2 : 1);
}

void tst_processdatetime::settingInstallsTheBoardClock_data()
{
    QTest::addColumn<QVariant>("setSystemClock");
    QTest::addColumn<bool>("installed");
    // An invalid QVariant stands for a setting that is absent from the file.
    QTest::newRow("default") << QVariant() << true;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
}

// Only installed, never asked to set a clock.
void tst_processdatetime::settingInstallsTheBoardClock()
{
    QFETCH(QVariant, setSystemClock);
    QFETCH(bool, installed);
    QSettings& ini = *pGetIniSettings();
    // Removes the whole group, so that no row sees the values of the row before.
    ini.remove(QStringLiteral("DateTime"));
    if (setSystemClock.isValid())
        ini.setValue(QStringLiteral("DateTime/boSetSystemClock"), setSystemClock);
    ini.setValue(QStringLiteral("DateTime/strHwClockTool"), m_strTool);
    QLuBoardClockSetter::installFromSettings();
    const bool boInstalled = dynamic_cast<QLuBoardClockSetter*>(QLuClockSetter::pGet()) != nullptr;
    const QString tool = QLuProcessDateTime::instance()->strToolPath();
    // Uninstalled before the checks, because a failing QCOMPARE leaves the function and the setter
    // would stay for the next row.
    QLuBoardClockSetter::uninstall();
    if (installed)
        QCOMPARE(tool, m_strTool);
    QCOMPARE(boInstalled, installed);
    QVERIFY(!QLuClockSetter::pGet());
    // The file shows both settings.
    QCOMPARE(ini.value(QStringLiteral("DateTime/boSetSystemClock")).toBool(), installed);
    QCOMPARE(ini.value(QStringLiteral("DateTime/strHwClockTool")).toString(), m_strTool);
}

QTEST_MAIN(tst_processdatetime)
#include "tst_processdatetime.moc"
