#ifndef LUWERTFOCUSCONTROLLER_H
#define LUWERTFOCUSCONTROLLER_H

#include "mvc/list/LuListElement.h"

// A function shown as a one-icon entry in the list's focus view: it answers function text (152),
// function icon (153) and title (150) from its model and has no states of its own.
class QLuWertFocusController : public QLuListElementController
{
    Q_OBJECT
public:
    explicit QLuWertFocusController(QObject* parent);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    void setState(int key) override;
};

#endif
