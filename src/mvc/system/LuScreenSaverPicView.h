#ifndef LUSCREENSAVERPICVIEW_H
#define LUSCREENSAVERPICVIEW_H

#include "mvc/view/LuBasicView.h"

// The picture screen saver's page: the controller's current picture centred on the
// colour that stands for a missing picture.
class QLuScreenSaverPicView : public QLuBasicView
{
    Q_OBJECT
public:
    explicit QLuScreenSaverPicView(QWidget* parent);
    ~QLuScreenSaverPicView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;
};

#endif
