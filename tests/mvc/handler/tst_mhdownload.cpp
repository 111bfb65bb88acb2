// The model handler's side of an application download and of a reconfiguration by the bus
// access unit: which message is shown and closed when, the time-outs of each phase, when the
// old functions go and when the new set starts. A scripted stand-in plays the download driver
// and the bus access unit by handing the handler their events in the order they send them.
#include <QChildEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include "ipc/download/LuPIDFileDownload.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "util/LuSettings.h"

namespace {
enum : u16_t { cAppIdRecord = 0x7101 };
// Two bytes of AppId, two of GuiId and one of position. Keep it equal to what record() builds:
// createRecordModel() reads up to index 4, so a shorter record would be read past its end.
enum : int { cRecordSize = 5 };

// A configured function: AppId, GuiId (u16 each), position.
class RecordModel : public QLuBasicModel
{
    Q_OBJECT
public:
    RecordModel(QObject* parent, u16_t channel, GuiId_t guiId, u8_t pos)
        : QLuBasicModel(parent, QByteArray(), channel)
        , m_guiId(guiId)
        , m_pos(pos)
    { }
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    const bool* pGetFeatureTable() const override { return m_features; }
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return cAppIdRecord; }
    GuiId_t GetParentGuiId() const override { return 0; }
    u8_t GetGuiPos() const override { return m_pos; }
    void SetParentGuiId(GuiId_t) override { }
    void SetGuiPos(u8_t pos) override { m_pos = pos; }

private:
    GuiId_t m_guiId;
    u8_t m_pos;
    bool m_features[enFeatureCount] = {true};
};

QLuBasicModel* createRecordModel(const QByteArray& r, u16_t channel)
{
    // The casts to u8_t matter because char may be signed: without them a byte such as 0xC8 would
    // become negative and its sign bits would overwrite the high byte. GuiId 101 arrives as 0x00
    // 0x65 and gives (0 << 8) | 0x65 = 101.
    const GuiId_t guiId = GuiId_t((u8_t(r.at(2)) << 8) | u8_t(r.at(3)));
    return new RecordModel(pGetModelHandler(), channel, guiId, u8_t(r.at(4)));
}

// Builds the bytes that createRecordModel() takes apart, both 16-bit values with the high byte
// first: record(101, 1) gives 71 01 00 65 01. A change of the layout has to be made in both
// functions and in cRecordSize.
QByteArray record(GuiId_t guiId, u8_t pos)
{
    QByteArray r;
    r.append(char(cAppIdRecord >> 8)).append(char(cAppIdRecord & 0xFF));
    r.append(char(guiId >> 8)).append(char(guiId & 0xFF)).append(char(pos));
    return r;
}

// Drops the nine characters of "enMsgType", so enMsgTypePidDownload becomes PidDownload. The same
// short form comes out of trace(), and a failed comparison shows names in place of numbers.
QString strMsgType(int type)
{
    return QString::fromLatin1(EnumValToKey(QLuMsg::staticMetaObject, "enMsgType_t", type)).mid(9);
}

// Looks the timer up among the handler's children by its full name; the result is null if no timer
// has that name. The pointer is not kept between calls, because init() replaces the handler and
// its timers.
QLuTimer* configTimer(QLuModelHandler* pHandler)
{
    const QList<QLuTimer*> timers = pHandler->findChildren<QLuTimer*>();
    for (QLuTimer* pTimer : timers) {
        if (pTimer->fullName() == QLatin1String("ConfigTimeout"))
            return pTimer;
    }
    return nullptr;
}
}

// Drives one handler through scripted phases and judges it by its log and its final state. A row
// of sequences_data() lists step names; sequences() hands them to step(), then compares the log
// since its mark and the handler's getters with the row. Qt Test calls init() and cleanup() around
// each row, so a handler does not carry state from one row to the next. The other tests use the
// same steps to stop in the middle of a phase and look at details.
class TstMhDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sequences_data();
    void sequences();
    void runMarksLoadingMessage();
    void errorText();
    void logRecords();
    void downloadTimeoutPrecise();

private:
    void step(const QString& what);
    // The messages shown and closed and the resets of the download status, in order.
    QStringList trace(qint64 mark) const;
    QList<int> configTimerStarts(qint64 mark) const;
    QList<int> shownTypes() const;

    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;
    // Number of "record" steps so far. It gives the next record its own channel, GuiId and
    // position, and it is the number of models expected if the configuration is kept.
    int m_iNextRecord = 0;
};

void TstMhDownload::initTestCase()
{
    LogCapture::install();
    QVERIFY(m_dir.isValid());
    useSettingsFolder(m_dir.path());
}

void TstMhDownload::init()
{
    m_iNextRecord = 0;
    registerFunctionFamilies();
    m_pHandler = new QLuModelHandler(nullptr);
    QVERIFY(m_pHandler->RegisterModelCreator(cAppIdRecord, &createRecordModel, cRecordSize, nullptr));
    m_pHandler->defineStdConfig();
    m_pHandler->runConfiguration(true);
    QVERIFY(m_pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeLoadingConfigTimeout));
}

void TstMhDownload::cleanup()
{
    delete m_pHandler;
    m_pHandler = nullptr;
}

// Events live on the stack and go straight into customLuEvent(), so a step is done when its call
// returns. The function itself neither waits nor runs the event loop: "minDisp" and "expire" stand
// for the passing of time, which keeps the scripts independent of the real delays of 15, 16 and 60
// seconds.
void TstMhDownload::step(const QString& what)
{
    if (what == QLatin1String("download")) {
        QLuLDFileEvent ev(QStringLiteral("/media/usb/app.pid"));
        m_pHandler->customLuEvent(&ev);
    } else if (what == QLatin1String("writing")) {
        QLuEvent ev(QLuEvent::EV_LD_PIDFILE_DOWNLOAD_WRITING);
        m_pHandler->customLuEvent(&ev);
    } else if (what == QLatin1String("knx")) {
        QLuEvent ev(QLuEvent::EV_GUI_KNX_FRAME_RECEIVED);
        m_pHandler->customLuEvent(&ev);
    } else if (what == QLatin1String("ok") || what == QLatin1String("fail")) {
        const bool boOk = what == QLatin1String("ok");
        // Both values are 0 for success. For a failure errorText() finds them again in the message
        // text: 0x0103 as the code and 300 as 0x12c.
        QLuPIDDownloadSuccessEvent ev(boOk ? 0 : 0x0103, boOk ? 0 : 300);
        m_pHandler->customLuEvent(&ev);
    } else if (what == QLatin1String("clear") || what == QLatin1String("clear2")) {
        QLuEvent ev(what == QLatin1String("clear") ? QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR
                                                   : QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR);
        m_pHandler->customLuEvent(&ev);
    } else if (what == QLatin1String("record")) {
        // The first record gets channel 1, GuiId 100 and position 0, the second channel 2, GuiId
        // 101 and position 1. As they differ in all three, two records cannot be taken for one
        // another and the model count can be compared with the number of records.
        const int n = m_iNextRecord++;
        QGUIDataPointEvent ev(u8_t(1 + n), 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG,
                              record(GuiId_t(100 + n), u8_t(n)), 0);
        m_pHandler->customLuEvent(&ev);
    } else if (what == QLatin1String("run")) {
        QLuEvent ev(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN);
        m_pHandler->customLuEvent(&ev);
    } else if (what == QLatin1String("minDisp")) {
        // The minimum display time of the message on display runs out.
        auto* pMessage = qobject_cast<QLuMessageModel*>(
            m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused));
        QVERIFY(pMessage);
        pMessage->pGetMessageController()->MinDisplayTimeOver();
    } else if (what == QLatin1String("user")) {
        // The user acknowledges the message on the screen, as its controller would.
        QVERIFY(!m_pHandler->shownMessages().isEmpty());
        // A QPointer turns null when its object is deleted. That is needed because the signal
        // below may delete the message, and a plain pointer would then still look valid and be
        // used after the end of its object.
        const QPointer<QLuMessageModel> pMessage = m_pHandler->shownMessages().first();
        QLuMessageDefModel* pDef = pMessage->pGetMessageDefModel();
        // Emitted from outside, as Qt allows, with the type read from the definition before the
        // slots run. The order matters: the slots may remove the message, and the display is left
        // afterwards on condition that it still exists.
        emit pDef->sigClosedMessage(QLuMsg::enClosingByOk1, pDef->enGetMsgType());
        // A fall-back that clears the configured functions takes definition and message along.
        if (pMessage)
            m_pHandler->returnFromMessageDisplay(pMessage, false);
    } else if (what == QLatin1String("expire")) {
        QLuTimer* pTimer = configTimer(m_pHandler);
        QVERIFY(pTimer && pTimer->isActive());
        pTimer->emitTimeout();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + what));
    }
}

// Reduces the log to three kinds of entry in their order of arrival. "dispConfigMessage  IN:
// Message enMsgTypePidDownload, timeout 16000, ..." becomes "show PidDownload". The IN record is
// matched and the OUT record is not, since the two belong to one call and would count the display
// twice.
QStringList TstMhDownload::trace(qint64 mark) const
{
    static const QRegularExpression shown(QStringLiteral("^dispConfigMessage  IN: Message enMsgType(\\w+),"));
    static const QRegularExpression closed(
        QStringLiteral("^closedMessage  IN: closed enMsgType(\\w+) by enClosingBy(\\w+);"));
    QStringList out;
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        if (r.item() != enLogItemModelHandler)
            continue;
        // The reset is logged in another mode than the messages, so it is tested before the mode
        // filter below, which would drop it.
        if (r.mode() == enLogModeSpare && r.text() == QLatin1String("clearDownloadData")) {
            out << QStringLiteral("reset");
            continue;
        }
        if (r.mode() != enLogModeExtraVerbose)
            continue;
        const QRegularExpressionMatch s = shown.match(r.text());
        if (s.hasMatch())
            out << QStringLiteral("show ") + s.captured(1);
        const QRegularExpressionMatch c = closed.match(r.text());
        if (c.hasMatch())
            out << QStringLiteral("closed %1 by %2").arg(c.captured(1), c.captured(2));
    }
    return out;
}

QList<int> TstMhDownload::configTimerStarts(qint64 mark) const
{
    static const QRegularExpression started(QStringLiteral("ConfigTimeout: active, singleshot, (\\d+) ms"));
    QList<int> out;
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        if (r.item() != enLogItemTime || r.mode() != enLogModeVerbose || !r.text().startsWith("Timer.start: "))
            continue;
        const QRegularExpressionMatch m = started.match(r.text());
        if (m.hasMatch())
            out << m.captured(1).toInt();
    }
    return out;
}

QList<int> TstMhDownload::shownTypes() const
{
    QList<int> out;
    for (const QLuMessageModel* pMessage : m_pHandler->shownMessages())
        out << int(pMessage->enGetMsgType());
    return out;
}

void TstMhDownload::sequences_data()
{
    // A row gives the script, then what the log must show (messages and resets, timer starts in
    // ms), then the state after the last step. configMsgType and shown are separate columns,
    // because a time-out message stays on the screen after the handler has already gone back to
    // type none.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expectedTrace");
    QTest::addColumn<QList<int>>("timerStarts");
    QTest::addColumn<bool>("timerActive");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("configMsgType");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<bool>("userConfig");
    QTest::addColumn<bool>("running");

    const int normal = QLuModelHandler::enStateNormal;
    const int configuration = QLuModelHandler::enStateConfiguration;
    const int none = QLuMsg::enMsgTypeNone;
    const int download = QLuMsg::enMsgTypePidDownload;
    const int error = QLuMsg::enMsgTypePidDownloadError;
    const int dlTimeout = QLuMsg::enMsgTypePidDownloadTimeout;
    const int loading = QLuMsg::enMsgTypeLoadingConfig;
    const int cfgTimeout = QLuMsg::enMsgTypeLoadingConfigTimeout;
    // The download message's time-out: the setting's 15000 ms would end it just when the
    // driver, after its longest wait for a silent unit (15000 ms), sends its result.
    const int dl = 16000;
    // The unit's functions running before a download: a loading cycle with one record.
    const QStringList configured = {"clear", "record", "run", "minDisp"};
    const QStringList configuredTrace = {"show LoadingConfig", "closed LoadingConfig by TimeOut", "reset"};
    // The clear starts the time-out with 60000 ms, the record starts it anew with 15000 ms. The
    // run and the end of the minimum display time start nothing.
    const QList<int> configuredTimers = {60000, 15000};

    // 1. Download with success; the driver configures the file locally.
    QTest::newRow("download: run after the minimum display time")
        << QStringList{"download", "knx", "knx", "ok", "clear", "record", "record", "run", "minDisp"}
        << QStringList{"reset",
                       "show PidDownload",
                       "show LoadingConfig",
                       "closed PidDownload by External",
                       "closed LoadingConfig by TimeOut",
                       "reset"}
        << QList<int>{dl, dl, dl, 60000, 15000, 15000} << false << normal << none << QList<int>{} << true
        << true;
    // The second "minDisp" comes before the run here, so the run closes the loading message itself
    // and the reason is External. In the row above the run comes first and the message ends by
    // TimeOut.
    QTest::newRow("download: run when the minimum display time is over already")
        << QStringList{"download", "ok", "minDisp", "clear", "record", "minDisp", "run"}
        << QStringList{"reset",
                       "show PidDownload",
                       "show LoadingConfig",
                       "closed PidDownload by External",
                       "closed LoadingConfig by External",
                       "reset"}
        << QList<int>{dl, 60000, 15000} << false << normal << none << QList<int>{} << true << true;
    // The result arrives after the clear has already replaced the download message. It leaves no
    // entry in the trace and starts no timer: 16000 twice for the download and the frame, 60000
    // for the clear, 15000 for the record.
    QTest::newRow("download: clear before the result")
        << QStringList{"download", "knx", "clear", "ok", "record", "run", "minDisp"}
        << QStringList{"reset",
                       "show PidDownload",
                       "show LoadingConfig",
                       "closed PidDownload by External",
                       "closed LoadingConfig by TimeOut",
                       "reset"}
        << QList<int>{dl, dl, 60000, 15000} << false << normal << none << QList<int>{} << true << true;
    // Success alone ends nothing, even after the minimum display time: the message stays, the
    // time-out keeps running and the handler waits in the configuration state for the clear.
    QTest::newRow("download: success waits for the clear")
        << QStringList{"download", "ok", "minDisp"} << QStringList{"reset", "show PidDownload"} << QList<int>{dl}
        << true << configuration << download << QList<int>{download} << false << true;

    // 2. Download with error.
    QTest::newRow("error: result before the minimum display time changes nothing")
        << QStringList{"download", "fail"} << QStringList{"reset", "show PidDownload"} << QList<int>{dl} << true
        << configuration << download << QList<int>{download} << false << true;
    // The trace order is part of the check: the error message is shown first and the download
    // message is closed after it. The time-out stops, but configMsgType remains on the error until
    // that message is closed.
    QTest::newRow("error: message after the minimum display time")
        << QStringList{"download", "knx", "fail", "minDisp"}
        << QStringList{"reset", "show PidDownload", "show PidDownloadError", "closed PidDownload by External"}
        << QList<int>{dl, dl} << false << normal << error << QList<int>{error} << false << true;
    QTest::newRow("error: closed by the user, standard configuration")
        << QStringList{"download", "fail", "minDisp", "user"}
        << QStringList{"reset",
                       "show PidDownload",
                       "show PidDownloadError",
                       "closed PidDownload by External",
                       "closed PidDownloadError by Ok1",
                       "reset"}
        << QList<int>{dl} << false << normal << none << QList<int>{} << false << true;
    // Refused before the driver wrote anything to the unit: its functions stay; after the first
    // write they go.
    QTest::newRow("error: refused before any write, the unit's functions stay")
        << configured + QStringList{"download", "fail", "minDisp", "user"}
        << configuredTrace
               + QStringList{"reset", "show PidDownload", "show PidDownloadError", "closed PidDownload by External",
                             "closed PidDownloadError by Ok1", "reset"}
        << configuredTimers + QList<int>{dl} << false << normal << none << QList<int>{} << true << true;
    // The "writing" step shows the download message a second time and starts the time-out again,
    // hence three starts of 16000: download, frame, first write. The earlier functions do not come
    // back when the download then fails.
    QTest::newRow("error: after the first write, standard configuration")
        << configured + QStringList{"download", "knx", "writing", "fail", "minDisp", "user"}
        << configuredTrace
               + QStringList{"reset", "show PidDownload", "show PidDownload", "show PidDownloadError",
                             "closed PidDownload by External", "closed PidDownloadError by Ok1", "reset"}
        << configuredTimers + QList<int>{dl, dl, dl} << false << normal << none << QList<int>{} << false << true;
    // Stops right after the first write to show that the configured functions go at that moment
    // and not at a later failure. The message is shown twice in the trace but is on the screen
    // once.
    QTest::newRow("error: the first write keeps the download message and its time-out")
        << configured + QStringList{"download", "writing"}
        << configuredTrace + QStringList{"reset", "show PidDownload", "show PidDownload"}
        << configuredTimers + QList<int>{dl, dl} << true << configuration << download << QList<int>{download} << false
        << true;
    // The clear takes over from the error message without the user. There is no reset between the
    // two messages; it comes once, when the loading message has closed.
    QTest::newRow("error: the bus access unit configures anyway")
        << QStringList{"download", "fail", "minDisp", "clear", "record", "run", "minDisp"}
        << QStringList{"reset",
                       "show PidDownload",
                       "show PidDownloadError",
                       "closed PidDownload by External",
                       "show LoadingConfig",
                       "closed PidDownloadError by External",
                       "closed LoadingConfig by TimeOut",
                       "reset"}
        << QList<int>{dl, 60000, 15000} << false << normal << none << QList<int>{} << true << true;

    // 3. Reconfiguration by the bus access unit.
    QTest::newRow("bus access unit: clear, records, run")
        << QStringList{"clear", "record", "record", "record", "run", "minDisp"}
        << QStringList{"show LoadingConfig", "closed LoadingConfig by TimeOut", "reset"}
        << QList<int>{60000, 15000, 15000, 15000} << false << normal << none << QList<int>{} << true << true;
    // The record accepted before the second clear must survive it: userConfig stays true with one
    // model, and the timer list ends with the record's 15000. running is false because the run has
    // not come yet.
    QTest::newRow("bus access unit: second clear ignored")
        << QStringList{"clear", "record", "clear2"} << QStringList{"show LoadingConfig"} << QList<int>{60000, 15000}
        << true << configuration << loading << QList<int>{loading} << true << false;
    QTest::newRow("bus access unit: KNX frames do not restart the loading time-out")
        << QStringList{"clear", "knx", "knx"} << QStringList{"show LoadingConfig"} << QList<int>{60000} << true
        << configuration << loading << QList<int>{loading} << false << true;
    QTest::newRow("bus access unit: loading message closed by the user before the run")
        << QStringList{"clear", "user", "run"}
        << QStringList{"show LoadingConfig", "closed LoadingConfig by Ok1", "reset"} << QList<int>{60000} << false
        << normal << none << QList<int>{} << false << true;

    // 4. Time-outs.
    QTest::newRow("time-out: download stalls")
        << QStringList{"download", "knx", "expire"}
        << QStringList{"reset", "show PidDownload", "show PidDownloadTimeout", "closed PidDownload by External",
                       "reset"}
        << QList<int>{dl, dl} << false << normal << none << QList<int>{dlTimeout} << false << true;
    // Two resets belong to the end of this download: one when the time-out expires, one when the
    // user closes the message. An error differs, as its download data is kept until the message is
    // closed.
    QTest::newRow("time-out: download message closed, standard configuration")
        << QStringList{"download", "expire", "user"}
        << QStringList{"reset",
                       "show PidDownload",
                       "show PidDownloadTimeout",
                       "closed PidDownload by External",
                       "reset",
                       "closed PidDownloadTimeout by Ok1",
                       "reset"}
        << QList<int>{dl} << false << normal << none << QList<int>{} << false << true;
    QTest::newRow("time-out: nothing written, closing keeps the unit's functions")
        << configured + QStringList{"download", "expire", "user"}
        << configuredTrace
               + QStringList{"reset", "show PidDownload", "show PidDownloadTimeout", "closed PidDownload by External",
                             "reset", "closed PidDownloadTimeout by Ok1", "reset"}
        << configuredTimers + QList<int>{dl} << false << normal << none << QList<int>{} << true << true;
    QTest::newRow("time-out: no run after the clear")
        << QStringList{"clear", "expire"}
        << QStringList{"show LoadingConfig", "show LoadingConfigTimeout", "closed LoadingConfig by External", "reset"}
        << QList<int>{60000} << false << normal << none << QList<int>{cfgTimeout} << false << true;
    // Two records were accepted, but without a run, closing the message discards them: userConfig
    // is false and sequences() expects no record model.
    QTest::newRow("time-out: records without run, closing falls back")
        << QStringList{"clear", "record", "record", "expire", "user"}
        << QStringList{"show LoadingConfig",
                       "show LoadingConfigTimeout",
                       "closed LoadingConfig by External",
                       "reset",
                       "closed LoadingConfigTimeout by Ok1",
                       "reset"}
        << QList<int>{60000, 15000, 15000} << false << normal << none << QList<int>{} << false << true;
}

void TstMhDownload::sequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expectedTrace);
    QFETCH(QList<int>, timerStarts);
    QFETCH(bool, timerActive);
    QFETCH(int, state);
    QFETCH(int, configMsgType);
    QFETCH(QList<int>, shown);
    QFETCH(bool, userConfig);
    QFETCH(bool, running);

    const qint64 mark = LogCapture::mark();
    for (const QString& s : steps) {
        step(s);
        // QVERIFY and QFAIL return from step() and not from here. Without this check the script
        // would run on after a failed step and report misleading differences.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(trace(mark), expectedTrace);
    QCOMPARE(configTimerStarts(mark), timerStarts);
    QCOMPARE(configTimer(m_pHandler)->isActive(), timerActive);
    QCOMPARE(int(m_pHandler->enGetState()), state);
    QCOMPARE(strMsgType(m_pHandler->enGetConfigMsgType()), strMsgType(configMsgType));
    QList<QString> shownNames;
    for (int t : shownTypes())
        shownNames << strMsgType(t);
    QList<QString> expectedNames;
    for (int t : shown)
        expectedNames << strMsgType(t);
    QCOMPARE(shownNames, expectedNames);
    QCOMPARE(m_pHandler->boIsUserConfig(), userConfig);
    QCOMPARE(m_pHandler->boIsConfigRunning(), running);
    // Each record that was accepted is a model; a fall-back leaves none of them.
    QCOMPARE(m_pHandler->iCountModelsByFunctionCode(cAppIdRecord), userConfig ? m_iNextRecord : 0);
    if (!m_pHandler->shownMessages().isEmpty())
        QCOMPARE(m_pHandler->enGetDisplayState(), QLuModelHandler::enDisplayStateMessage);
}

void TstMhDownload::runMarksLoadingMessage()
{
    step("clear");
    step("record");
    QCOMPARE(shownTypes(), QList<int>{QLuMsg::enMsgTypeLoadingConfig});
    QLuMessageModel* pLoading = m_pHandler->shownMessages().first();
    QVariant v;
    QCOMPARE(pLoading->value(QLuMsg::enMsgKeyCloseOnTimeout, v, cNoSelector, true).toBool(), false);
    step("run");
    // Before its minimum display time is over the message only learns to close at its end.
    QCOMPARE(shownTypes(), QList<int>{QLuMsg::enMsgTypeLoadingConfig});
    QCOMPARE(pLoading->value(QLuMsg::enMsgKeyCloseOnTimeout, v, cNoSelector, true).toBool(), true);
    QVERIFY(!configTimer(m_pHandler)->isActive());
}

void TstMhDownload::errorText()
{
    step("download");
    QCOMPARE(m_pHandler->strGetPidFile(), QStringLiteral("/media/usb/app.pid"));
    step("fail");
    step("minDisp");
    QCOMPARE(shownTypes(), QList<int>{QLuMsg::enMsgTypePidDownloadError});
    QVariant v;
    // The code is printed with four hex digits, the info without leading zeros: 300 is 0x12c. Both
    // values come from the "fail" step.
    QCOMPARE(m_pHandler->shownMessages().first()->value(QLuMsg::enMsgKeyText, v, cNoSelector, true).toString(),
             QStringLiteral("Fehler beim Download; Code: 0x0103 Info: 0x12c"));
    // The error message ends the download: the file is forgotten only when it is closed.
    QCOMPARE(m_pHandler->strGetPidFile(), QStringLiteral("/media/usb/app.pid"));
    step("user");
    QVERIFY(m_pHandler->strGetPidFile().isEmpty());
}

void TstMhDownload::logRecords()
{
    const qint64 mark = LogCapture::mark();
    step("download");
    QStringList texts;
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        const QString& t = r.text();
        if (r.item() != enLogItemModelHandler || r.mode() != enLogModeExtraVerbose)
            continue;
        // The tail after the colon, or after " [" for messages, is cut off so that the comparison
        // depends on the fixed part. If " [" is absent, indexOf() gives -1 and left() returns the
        // whole text.
        if (t.startsWith("startPidDownload"))
            texts << t.section(QLatin1Char(':'), 0, 0);
        else if (t.startsWith("dispConfigMessage"))
            texts << t.left(t.indexOf(QLatin1String(" [")));
    }
    QCOMPARE(
        texts,
        (QStringList{"startPidDownload  IN",
                     "dispConfigMessage  IN: Message enMsgTypePidDownload, timeout 16000, user_txt '<no_txt>'",
                     "dispConfigMessage OUT: Message enMsgTypePidDownload, timeout 16000", "startPidDownload OUT"}));
}

// The download message's time-out races the driver's waits for a silent unit, one second after
// them: a coarse timer may fire 5 % (800 ms) early, and the driver's waits as much late.
void TstMhDownload::downloadTimeoutPrecise()
{
    step("download");
    const QLuTimer* pTimer = configTimer(m_pHandler);
    QVERIFY(pTimer && pTimer->isActive());
    QCOMPARE(pTimer->timerType(), Qt::PreciseTimer);
    // The driver's own value is used here and not the 16000 of the rows: if its longest wait
    // changes, this check fails until the message's time-out follows.
    QCOMPARE(pTimer->interval(), cEMILokalerDownload::iLaengsteStilleMs() + 1000);
}

// The .moc file has to be included below, as RecordModel and TstMhDownload declare Q_OBJECT in a
// .cpp file and their meta objects would otherwise be missing at link time.
QTEST_MAIN(TstMhDownload)
#include "tst_mhdownload.moc"
