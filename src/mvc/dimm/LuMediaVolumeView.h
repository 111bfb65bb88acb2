#ifndef LUMEDIAVOLUMEVIEW_H
#define LUMEDIAVOLUMEVIEW_H

#include "mvc/view/LuDialogView.h"

// The up/down dialog: the slider without feedback in the middle, a minus or plus mark beside
// it while the linked controller reports a direction, and a text at the bottom.
class QLuMediaVolumeView : public QLuDialogView
{
    Q_OBJECT
public:
    explicit QLuMediaVolumeView(QWidget* parent);
    ~QLuMediaVolumeView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;
};

#endif
