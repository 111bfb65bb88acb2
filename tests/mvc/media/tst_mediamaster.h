// A media function stand-in for the media dialog tests: a model with the CD box's data
// points whose controller answers the dialogs' per-function keys like the CD box (button
// icons and names, false for the volume dialog's own text), records the events that reach
// it, and the bus writes the data points make.
#ifndef TST_MEDIAMASTER_H
#define TST_MEDIAMASTER_H

#include <QHash>
#include <QPair>
#include <QtTest>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/basic/LuBasicSubController.h"
#include "qtx/LuPainter.h"
#include "support/FakeControllayer.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"
#include "support/ViewTestSupport.h"
#include "util/LuPixTypes.h"

namespace MediaTest {

// The CD box's data points: the five buttons and the volume.
enum : int { cPlay = 4, cStop = 5, cPause = 6, cBack = 7, cForward = 8, cVolume = 9 };

class Master : public QLuBasicController
{
    Q_OBJECT
public:
    explicit Master(QObject* parent)
        : QLuBasicController(parent)
    {
        const char* const names[] = {"Play", "Stop", "Pause", "Skip Back", "Skip Forward"};
        for (int i = 0; i < 5; ++i) {
            m_selValues.insert({15101, i}, int(enBitCDPlayerPlay) + i);
            m_values.insert(12901 + i, QString::fromLatin1(names[i]));
        }
        m_values.insert(15303, false);
        m_values.insert(18060, QStringLiteral("Lautstärke..."));
        // What the title and status lines of a focus window read.
        m_values.insert(18020, 0);
        m_values.insert(18021, int(enPixAttributNone));
        m_values.insert(18022, QString());
        m_values.insert(18023, int(enColorTypeDefault));
        m_values.insert(18040, 0);
        m_values.insert(18041, int(enPixAttributNone));
        m_values.insert(18043, int(enColorTypeDefault));
        m_values.insert(18080, int(enColorTypeRed));
    }
    enView_t enGetView() const override { return enView_t(30); }
    void setState(int key) override { m_states << key; }
    bool doCustomLuEvent(QLuEvent* pEvent) override
    {
        m_events << int(pEvent->type());
        return true;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (m_selValues.contains({key, int(sel)}))
            v = m_selValues.value({key, int(sel)});
        else if (m_values.contains(key))
            v = m_values.value(key);
        else
            QLuBasicController::doValueChain(key, v, sel);
        return v;
    }

    QHash<int, QVariant> m_values;
    QHash<QPair<int, int>, QVariant> m_selValues;
    QList<int> m_states;
    QList<int> m_events;
};

class Model : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    explicit Model(GuiId_t id = 100)
        : QLuBasicLocalModel(nullptr, id, 0, 1)
        , m_controller(this)
    {
        // A bus channel, so that the writes reach the control layer.
        m_u16Channel = 7;
        setController(&m_controller);
        m_values.insert(100, QStringLiteral("CD Wohnzimmer"));
        m_values.insert(150, QStringLiteral("CD-Player"));
    }
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    const bool* pGetFeatureTable() const override
    {
        static const bool table[enFeatureCount] = {true, true, true, true, false, false, false, true};
        return table;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (m_values.contains(key))
            v = m_values.value(key);
        else
            QLuBasicLocalModel::doValueChain(key, v, sel);
        return v;
    }
    // The CD box's button and volume data points, without start values.
    void createDataPoints()
    {
        const char* const names[] = {"Obj_Play", "Obj_Stopp", "Obj_Pause", "Obj_Skip_Back", "Obj_Skip_Forward"};
        for (int i = 0; i < 5; ++i)
            QVERIFY(boCreateDpt(QString::fromLatin1(names[i]), EMIB::eDptOpFlagTransmit, eDptIndex_t(cPlay + i),
                                eDPT_Switch, false, false));
        QVERIFY(boCreateDpt(QStringLiteral("Obj_Volume"), EMIB::eDptOpFlagTransmit, cVolume, eDPT_u8_t, false, false));
    }

    Master m_controller;
    QHash<int, QVariant> m_values;
};

// The services and the system model first, then the bus, then the function.
struct Fixture
{
    Fixture()
    {
        stand.m_pServices->registerView(enViewMediaControl);
        stand.m_pServices->registerView(enViewMediaVolume);
        model.createDataPoints();
    }
    Master& master() { return model.m_controller; }
    // Registers the dialog and opens it as the master would, with its view attached.
    void open(int key, QLuBasicSubController* pSub)
    {
        QVERIFY(master().registerSubController(key, pSub));
        QVERIFY(master().activateSubController(key, false));
        master().attachView(pSub->enGetView());
    }
    bool send(QLuEvent&& e) { return master().customLuEvent(&e); }
    bool turnRight(int steps = 1) { return send(QLuGuiTurnRightEvent(u8_t(steps))); }
    bool turnLeft(int steps = 1) { return send(QLuGuiTurnLeftEvent(u8_t(steps))); }
    bool releaseKnob() { return send(QLuGuiOperationReleaseKnobEvent(100)); }
    bool releaseMenu() { return send(QLuGuiOperationReleaseMenuEvent(100)); }
    QVariant key(int k, Selector_t sel = cNoSelector)
    {
        QVariant v;
        return master().value(k, v, sel, true);
    }
    // The data point writes since the last call: (index, value) pairs.
    QList<QPair<int, int>> takeWrites()
    {
        flushPostedEvents();
        QList<QPair<int, int>> out;
        for (const FakeControllayer::Sent& s : std::as_const(bus.m_layer.sent)) {
            if (s.type == int(QLuEvent::EV_I2C_SERVICE_WRITE))
                out.append({s.index, s.data.isEmpty() ? -1 : int(u8_t(s.data.at(0)))});
        }
        bus.m_layer.sent.clear();
        return out;
    }
    // How often the dialog's view was told to repaint, and with which data.
    QList<int> takeRepaints(enView_t view)
    {
        QList<int> out;
        for (const auto& u : std::as_const(stand.m_pServices->m_updates)) {
            if (u.first == FakeMvcServices::view(view))
                out << u.second;
        }
        stand.m_pServices->m_updates.clear();
        return out;
    }

    ViewTestStand stand;
    ControllayerFixture bus;
    Model model;
};

} // namespace MediaTest

#endif
