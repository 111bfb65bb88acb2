#include "LuSystemModel.h"

#include "LuModelHandler.h"

QLuSystemModel::QLuSystemModel(QLuModelHandler* pHandler, const QByteArray& config, u16_t channel)
    : QLuBasicModel(pHandler, config, channel)
{
}

QLuSystemModel::~QLuSystemModel() = default;

QLuBasicModel* QLuSystemModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuSystemModel(pGetModelHandler(), config, channel);
}

QLuBasicModel* QLuSystemModel::pUpdateInstance(const QByteArray&, u16_t)
{
    QLuModelHandler* pHandler = pGetModelHandler();
    return pHandler ? pHandler->pGetSystemModel() : nullptr;
}

bool QLuSystemModel::convertV0Data(QDataStream&, const QString&, QSettings*)
{
    return false;
}

QVariant& QLuSystemModel::value(int key, QVariant& v, Selector_t sel, bool) const
{
    return doValue(key, v, sel);
}

bool QLuSystemModel::setVal(int key, const QVariant& v, Selector_t sel, bool)
{
    return doSetVal(key, v, sel);
}

QVariant& QLuSystemModel::doValue(int, QVariant& v, Selector_t) const
{
    return v;
}

bool QLuSystemModel::doSetVal(int, const QVariant&, Selector_t)
{
    return false;
}

void QLuSystemModel::updateBacklight()
{
}

const bool* QLuSystemModel::pGetFeatureTable() const
{
    static const bool table[8] = {true, false, false, false, false, false, true, false};
    return table;
}
