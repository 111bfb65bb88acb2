// A real model handler for the function screen tests: configuration records create the
// functions below a list stand-in, knob events reach the focused function through the
// handler, and what the data points send lands in the fake control layer.
#ifndef TST_FNSUPPORT_H
#define TST_FNSUPPORT_H

#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/view/LuBasicView.h"
#include "support/FakeControllayer.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/ViewTestSupport.h"
#include "util/LuConfigBuilder.h"

namespace FnTest {

enum : GuiId_t { cListId = 500 };

// The list the functions stand in: it takes the turns the functions pass on.
class ListController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit ListController(QObject* parent)
        : QLuBasicController(parent)
    { }
    enView_t enGetView() const override { return enViewListMenu; }
    void setState(int) override { }
    bool doCustomLuEvent(QLuEvent* pEvent) override
    {
        m_events << int(pEvent->type());
        return true;
    }
    QList<int> m_events;
};

class ListModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    explicit ListModel(QObject* parent)
        : QLuBasicLocalModel(parent, cListId, 0, 0)
        , m_controller(this)
    {
        setController(&m_controller);
    }
    enModelKind_t enGetModelKind() const override { return enModelKindZoomedList; }
    const bool* pGetFeatureTable() const override
    {
        static const bool s_table[enFeatureCount] = {true, false, true, false, false, false, false, false};
        return s_table;
    }
    ListController m_controller;
};

// Shows a controller's view only when the test gave one for its id, and records every id.
class Handler : public QLuModelHandler
{
    Q_OBJECT
public:
    Handler()
        : QLuModelHandler(nullptr)
    { }
    void linkAndShow(QLuBasicController* pController, enView_t id) override
    {
        m_shown << int(id);
        if (m_views.contains(id))
            pController->attachView(id);
    }
    QLuBasicView* pGetView(enView_t id) override { return m_views.value(id, nullptr); }

    QHash<enView_t, QLuBasicView*> m_views;
    QList<int> m_shown;
};

struct Fixture
{
    ControllayerFixture* pLayer = nullptr;
    Handler* pHandler = nullptr;
    ListModel* pList = nullptr;
    QTemporaryDir settingsDir;

    // Once per test program: the log records are captured and the settings live in a
    // folder of their own.
    void initTestCase()
    {
        LogCapture::install();
        QVERIFY(settingsDir.isValid());
        useSettingsFolder(settingsDir.path());
        registerFunctionFamilies();
    }
    void setUp()
    {
        pLayer = new ControllayerFixture;
        pHandler = new Handler;
        QVERIFY(process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR)));
        // The numbers these tests read are formatted in the C locale; the system model
        // (which numbers are formatted by) starts with a language of its own.
        pHandler->pGetSystemModel()->setVal(enSysKeyLanguage, QStringLiteral("C"), 0, true);
        pList = new ListModel(pHandler);
        QVERIFY(pHandler->boRegisterLocalModel(pList));
    }
    void tearDown()
    {
        delete pHandler;
        pHandler = nullptr;
        pList = nullptr;
        delete pLayer;
        pLayer = nullptr;
    }
    bool process(QLuEvent&& e) { return pHandler->customLuEvent(&e); }
    // The records by channel, then the bus access unit's Run: the configuration runs.
    void configure(const QList<QPair<int, QByteArray>>& records)
    {
        for (const auto& r : records)
            process(QGUIDataPointEvent(u8_t(r.first), 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, r.second, 0));
        process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN));
        flushPostedEvents();
        pLayer->m_layer.sent.clear();
    }
    QLuBasicModel* model(int channel) const { return pHandler->pGetModelByChannel(LChannel_t(channel)); }
    // The function of the record at channel, with the focus, entered from the previous entry;
    // null when the record made no function.
    QLuBasicModel* focused(int channel, const QByteArray& record)
    {
        configure({{channel, record}});
        QLuBasicModel* pModel = model(channel);
        if (pModel)
            focus(pModel, true);
        return pModel;
    }
    // forward: entered by turning right from the previous entry.
    void focus(QLuBasicModel* pModel, bool forward)
    {
        pHandler->setFocus(pModel, forward);
        flushPostedEvents();
    }
    void turnRight(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            process(QLuGuiTurnRightEvent(1));
        flushPostedEvents();
    }
    void turnLeft(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            process(QLuGuiTurnLeftEvent(1));
        flushPostedEvents();
    }
    void turnStop()
    {
        process(QLuGuiTurnStopEvent());
        flushPostedEvents();
    }
    void releaseKnob()
    {
        process(QLuGuiOperationPressKnobEvent());
        process(QLuGuiOperationReleaseKnobEvent(100));
        flushPostedEvents();
    }
    void releaseMenu()
    {
        process(QLuGuiOperationPressMenuEvent());
        process(QLuGuiOperationReleaseMenuEvent(100));
        flushPostedEvents();
    }
    // A value from the bus for a data point of a channel.
    void busValue(int channel, int index, const QByteArray& bytes)
    {
        process(QGUIDataPointEvent(u8_t(channel), u8_t(index), QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes, 0x10));
        flushPostedEvents();
    }
    // The bus access unit's confirmation of a confirmed write.
    void confirm(int channel, int index)
    {
        process(
            QGUIDataPointEvent(u8_t(channel), u8_t(index), QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, QByteArray(), 0x14));
        flushPostedEvents();
    }
    // The data-point writes since the last call.
    QList<FakeControllayer::Sent> takeWrites()
    {
        flushPostedEvents();
        QList<FakeControllayer::Sent> writes;
        for (const FakeControllayer::Sent& s : std::as_const(pLayer->m_layer.sent)) {
            // Channel 0 is the knob module's configuration, which shares the event type.
            if (s.type == int(QLuEvent::EV_I2C_SERVICE_WRITE) && s.channel != 0)
                writes << s;
        }
        pLayer->m_layer.sent.clear();
        return writes;
    }
    QVariant key(QLuBasicModel* pModel, int k, Selector_t sel = cNoSelector) const
    {
        QVariant v;
        return pModel->pGetController()->value(k, v, sel, true);
    }
};

inline bool boConfirmed(const FakeControllayer::Sent& s)
{
    return (s.flags & EMIB::eDptOpFlagConfirmed) != 0;
}

// The first byte of each write to the data point index that carried data.
inline QList<int> firstBytes(const QList<FakeControllayer::Sent>& writes, int index)
{
    QList<int> out;
    for (const FakeControllayer::Sent& s : writes) {
        if (s.index == index && !s.data.isEmpty())
            out << u8_t(s.data.at(0));
    }
    return out;
}

inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

// The text of the newest view paint record since mark.
inline QString paintRecord(qint64 mark)
{
    QString text;
    drawnPixmaps(mark, &text);
    return text;
}

} // namespace FnTest

#endif
