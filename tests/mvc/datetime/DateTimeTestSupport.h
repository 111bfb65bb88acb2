// The date/time function on a real model handler, with a probe that records what every
// function is told of clock changes.
#ifndef DATETIMETESTSUPPORT_H
#define DATETIMETESTSUPPORT_H

#include <QFile>

#include "mvc/datetime/LuDateTimeMVC.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/wochenuhr/WochenUhrTestClock.h"
#include "util/LuSettings.h"

namespace DateTimeTest {

enum : int { cSystemChannel = 1 };
enum : GuiId_t { cProbeId = 600 };

class ProbeController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit ProbeController(QObject* parent)
        : QLuBasicController(parent)
    { }
    enView_t enGetView() const override { return enViewNone; }
    void setState(int) override { }
    void TimeChanged(int change) override { m_changes << change; }
    QList<int> m_changes;
};

// Stands for the functions that plan by the clock, as the week programs do.
class ProbeModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    explicit ProbeModel(QObject* parent)
        : QLuBasicLocalModel(parent, cProbeId, FnTest::cListId, 0)
        , m_controller(this)
    {
        setController(&m_controller);
    }
    enModelKind_t enGetModelKind() const override { return enModelKindZoomedListElement; }
    const bool* pGetFeatureTable() const override
    {
        static const bool s_table[enFeatureCount] = {false, false, false, true, false, false, false, false};
        return s_table;
    }
    ProbeController m_controller;
};

// Refuses every setting, as a board without the right to set its clock does.
class RefusingSetter : public QLuClockSetter
{
public:
    bool boSetClock(const QDateTime&) override { return false; }
};

struct Fixture : FnTest::Fixture
{
    ProbeModel* pProbe = nullptr;
    bool m_boConfigured = false;

    static void clearPersistentFile()
    {
        resetPersistentSettings();
        QFile::remove(strGetPersistentPath());
        QFile::remove(strGetPersistentPath() + QStringLiteral(".v0-backup"));
    }
    void start()
    {
        m_boConfigured = false;
        setUp();
        pProbe = new ProbeModel(pHandler);
        QVERIFY(pHandler->boRegisterLocalModel(pProbe));
    }
    void stop()
    {
        tearDown();
        pProbe = nullptr;
        QLuClockSetter::set(nullptr);
    }
    void restart()
    {
        stop();
        resetPersistentSettings();
        start();
    }
    // The system function's record with the date/time mode; no time is sent on the bus. A
    // second record updates the system function, as a configuration update does.
    void configureMode(int mode)
    {
        QLuConfigBuilder builder(0, 0, 5);
        QByteArray record;
        QLuSystemModel::pBuildConfig(builder, record, 0xC00A, 0x00, u8_t(0x10 | mode), 0x00, 30, 5, 7, 0, 255, 128, 1,
                                     0, 48.5f, 11.25f);
        if (m_boConfigured) {
            pHandler->boCreateModel(0xC00A, cSystemChannel, record);
            return;
        }
        m_boConfigured = true;
        configure({{cSystemChannel, record}});
    }
    QLuDateTimeModel* dateTime() const
    {
        return qobject_cast<QLuDateTimeModel*>(pHandler->pGetModelByFunctionCode(QLuDateTimeModel::enAppId));
    }
    DateTimeSetup* setup() const { return dateTime()->pGetDateTimeSetup(); }
    bool summer() const
    {
        QVariant v;
        return pHandler->pGetSystemModel()->value(enSysKeySummerTime, v, cNoSelector, true).toBool();
    }
    void setSummer(bool boSummer) { pHandler->pGetSystemModel()->setVal(enSysKeySummerTime, boSummer, cNoSelector, true); }
    QList<int> changes() const { return pProbe->m_controller.m_changes; }
};

// The clock within a second after the expected wall time.
inline bool boClockNear(const QDateTime& expected)
{
    const qint64 ahead = expected.msecsTo(clockNow());
    return ahead >= 0 && ahead < 1000;
}

} // namespace DateTimeTest

#endif
