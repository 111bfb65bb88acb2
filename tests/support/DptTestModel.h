#ifndef DPTTESTMODEL_H
#define DPTTESTMODEL_H

#include <QList>
#include <functional>

#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"

// The smallest model that can own data points, on a channel of the test's choice.
class DptTestModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    DptTestModel(u16_t channel, GuiId_t id)
        : QLuBasicLocalModel(nullptr, id, 0, 0)
    {
        m_u16Channel = channel;
    }
    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    const bool* pGetFeatureTable() const override
    {
        static const bool table[enFeatureCount] = {true};
        return table;
    }
};

// Records the keys it is told; onUpdate runs inside each notification.
class DptTestController : public QLuBasicController
{
    Q_OBJECT
public:
    explicit DptTestController(QObject* parent)
        : QLuBasicController(parent)
    { }
    enView_t enGetView() const override { return enViewNone; }
    void setState(int) override { }
    void updatedDataByModel(int key) override
    {
        keys.append(key);
        if (onUpdate)
            onUpdate();
    }

    QList<int> keys;
    std::function<void()> onUpdate;
};

#endif
