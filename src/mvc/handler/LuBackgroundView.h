#ifndef LUBACKGROUNDVIEW_H
#define LUBACKGROUNDVIEW_H

#include "mvc/view/LuBasicView.h"

class QLuLogger;

// Base of the views that show no function but only fill their area with the background
// colour. They paint without a linked controller.
class QLuBackgroundView : public QLuBasicView
{
    Q_OBJECT
public:
    QLuBackgroundView(QWidget* parent, Qt::WindowFlags flags);
    ~QLuBackgroundView() override;

    const char* pszGetViewName() const override;
    void doPaint() override;
    bool boNeedsController() const override;

protected:
    // The painter ends before the record is written by its owner.
    void paintBackground(QLuLogger& logger);
};

#endif
