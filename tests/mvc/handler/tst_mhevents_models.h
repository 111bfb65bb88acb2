// Small function models for the model handler's dispatch tests: a controller that records
// the operation events it receives and answers the operation mode it is given, and a model
// with a chosen kind, colour scheme and place in the tree.
#ifndef TST_MHEVENTS_MODELS_H
#define TST_MHEVENTS_MODELS_H

#include <QEvent>
#include <QList>
#include <QObject>

#include "core/LuMvcServices.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"

class RecController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit RecController(QObject* parent)
        : QLuBasicController(parent)
    { }

    enView_t enGetView() const override { return enViewNone; }
    void setState(int) override { }
    bool boIsInSubState() const override { return m_boSubState; }
    bool doCustomLuEvent(QLuEvent* pEvent) override
    {
        m_events << int(pEvent->type());
        if (pEvent->type() == QEvent::Type(QLuEvent::EV_GuiOperationReleaseKnob) && m_pEnterOnRelease)
            QLuMvcServices::pGet()->setFocus(m_pEnterOnRelease, true);
        return true;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == 500 && m_iMode >= 0) {
            v = m_iMode;
            return v;
        }
        return QLuBasicController::doValueChain(key, v, sel);
    }

    QList<int> m_events;
    int m_iMode = 0;
    bool m_boSubState = false;
    // Like a list: a knob release enters this model.
    QLuBasicModel* m_pEnterOnRelease = nullptr;
};

class RecModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    RecModel(QObject* parent, GuiId_t id, GuiId_t parentId, u8_t pos, enModelKind_t kind = enModelKindUnknown,
             u8_t scheme = 0, bool boPrimary = false)
        : QLuBasicLocalModel(parent, id, parentId, pos)
        , m_kind(kind)
        , m_scheme(scheme)
        , m_features{kind != enModelKindCircleList,
                     boPrimary,
                     kind == enModelKindCircleList,
                     parentId != 0,
                     false,
                     kind == enModelKindCircleList,
                     false,
                     false}
    {
        // A function of the program's own, which needs no creator.
        m_functionCode = 0xFFF0;
        m_pCtrl = new RecController(this);
        setController(m_pCtrl);
    }

    enModelKind_t enGetModelKind() const override { return m_kind; }
    const bool* pGetFeatureTable() const override { return m_features; }
    u8_t u8GetColorScheme() const override { return m_scheme; }
    bool boIsTopLevel() const override { return m_boTopLevel || QLuBasicLocalModel::boIsTopLevel(); }
    QLuBasicModel* pGetCurrentChild() const override { return m_pCurrent; }
    void setValue(QGUIDataPointEvent* pEvent) override { m_values << pEvent->u8GetDptIndex(); }
    void setChannel(u16_t channel) { m_u16Channel = channel; }

    RecController* m_pCtrl;
    enModelKind_t m_kind;
    u8_t m_scheme;
    bool m_features[enFeatureCount];
    bool m_boTopLevel = false;
    QLuBasicModel* m_pCurrent = nullptr;
    QList<int> m_values;
};

// Stands in for the control layer: keeps the knob colours and buzzer values sent to it.
class KnobSink : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (const auto* pColor = dynamic_cast<const QLuI2CSetColorDrehDrueckEvent*>(e)) {
            m_colors << int(pColor->getColor());
            m_channelIndex << qMakePair(int(pColor->u8GetChannel()), int(pColor->u8GetDptIndex()));
            return true;
        }
        if (const auto* pBuzzer = dynamic_cast<const QLuI2CSetBuzzerDrehDrueckEvent*>(e)) {
            m_buzzers << int(pBuzzer->getBuzzer());
            return true;
        }
        return QObject::event(e);
    }

    QList<int> m_colors;
    QList<QPair<int, int>> m_channelIndex;
    QList<int> m_buzzers;
};

#endif
