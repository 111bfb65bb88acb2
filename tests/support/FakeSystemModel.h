#ifndef FAKESYSTEMMODEL_H
#define FAKESYSTEMMODEL_H

#include <QHash>
#include <QString>
#include <QVariant>

#include "mvc/basic/LuBasicModel.h"

class QLuSystemModel;

// Stands in for the system model where a test pins a system key, and is the real
// system model everywhere else: a key the test has set (m_values; colours by colour
// type in m_colors) is answered from there, every other key by a real system model
// with the built-in device settings, which this object owns. So views are drawn in
// the panel's own colours, fonts and marks unless a test says otherwise.
class FakeSystemModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    FakeSystemModel();
    ~FakeSystemModel() override;

    enModelKind_t enGetModelKind() const override { return enModelKindSystem; }
    const bool* pGetFeatureTable() const override;
    QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const override;
    bool setVal(int key, const QVariant& v, Selector_t sel, bool warn) override;

    // The colour name a view is answered for the colour type (key 30002).
    QString colorName(int type) const;
    // Pins every colour type to a colour of its own (the panel's schemes share many), the
    // marks to ".." and " ...", the four font sizes to 12, 16, 20 and 24, the stretch
    // factor to 1 and the language to "de_DE": for tests that must tell the colour types
    // apart or measure texts in fixed sizes. Screenshots are never drawn with it.
    void pinDistinctValues();
    // The real model's layout (colours and icons), as the system function sets it.
    void setLayout(int layout);
    // The stretch factor of the device settings, as the program reads it at its start: the
    // real model then answers the stretch and the font sizes (keys 30011 to 30014) times it.
    void setStretch(int stretch);

    // Colour names by colour type (key 30002); other keys by number.
    QHash<int, QString> m_colors;
    QHash<int, QVariant> m_values;

private:
    QLuSystemModel* m_pReal;
    // The layout set by setLayout, -1 before.
    int m_iLayout = -1;
};

#endif
