#ifndef FAKESYSTEMMODEL_H
#define FAKESYSTEMMODEL_H

#include <QHash>
#include <QVariant>

#include "mvc/basic/LuBasicModel.h"

// Stands in for the system model: answers the system keys the views and the painter
// read (colours by colour type, abbreviation mark, font family and sizes, stretch
// factor) with fixed values that a test may change. Unknown keys stay invalid and
// are logged the way the system model logs them.
class FakeSystemModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    FakeSystemModel();

    enModelKind_t enGetModelKind() const override { return enModelKindSystem; }
    const bool* pGetFeatureTable() const override;
    QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const override;
    bool setVal(int key, const QVariant& v, Selector_t sel, bool warn) override;

    // Colour names by colour type (key 30002); other keys by number.
    QHash<int, QString> m_colors;
    QHash<int, QVariant> m_values;
};

#endif
