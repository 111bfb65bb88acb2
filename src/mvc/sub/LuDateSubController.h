#ifndef LUDATESUBCONTROLLER_H
#define LUDATESUBCONTROLLER_H

#include <QDate>

#include "mvc/sub/LuPickerSubController.h"

// The date picker: day, month and year edited one at a time with the knob, the edited
// field blinking. The master holds the date (key 12601); every confirmed field is written
// back at once. Years run from 2000 to 2099; no field carries into another.
class QLuDateSubController : public QLuPickerSubController
{
    Q_OBJECT
public:
    enum enDateField_t { enDateFieldDay = 0, enDateFieldMonth = 1, enDateFieldYear = 2 };

    QLuDateSubController(QObject* master, int parentKey, int valueKey);
    ~QLuDateSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    void activate() override;
    void deactivate() override;

    void changeDate(qint16 step, int field);

private:
    QDate masterDate() const;

    QDate m_date;
};

#endif
