#ifndef LUSTATUSLINEMVC_H
#define LUSTATUSLINEMVC_H

#include <QList>
#include <QPointer>
#include <QTime>

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"

class QLuUniRtrStatusModel;

// Keeps the positions of the active status symbols in the order they became active (the
// first is drawn rightmost) and answers what the status line view draws.
class QLuStatusLineController : public QLuBasicController
{
    Q_OBJECT
public:
    enum { cMaxShownSymbols = 5 };

    explicit QLuStatusLineController(QObject* parent);
    ~QLuStatusLineController() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    // key: the child position whose data point changed.
    void updatedDataByModel(int key) override;
    // Subscribes to every symbol and collects the ones already active.
    void doPreRun() override;
    enView_t enGetView() const override;
    void setState(int) override { }

    const QList<int>& activeList() const { return m_activeList; }

private:
    // False also for a position that holds no status symbol.
    bool boIsActive(int pos) const;

    QList<int> m_activeList;
};

// The one status line of the program (local AppId 0xFFF1): its children are the status
// symbols, it may hold the room temperature status, and the countdown timer writes its
// state into it.
class QLuStatusLineModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { cAppId = 0xFFF1 };

    QLuStatusLineModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId);
    ~QLuStatusLineModel() override;

    void setRtrStatusModel(QLuUniRtrStatusModel* pModel);
    QLuUniRtrStatusModel* pGetRtrStatusModel() const { return m_pRtrStatusModel; }

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enModelKind_t enGetModelKind() const override { return enModelKindStatusLine; }
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;

private:
    bool boRtrShown() const;

    QLuStatusLineController m_controller;
    int m_iTimerState;
    QTime m_timerTime;
    // Not owned: the model handler deletes both models.
    QPointer<QLuUniRtrStatusModel> m_pRtrStatusModel;
};

#endif
