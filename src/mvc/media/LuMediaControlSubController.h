#ifndef LUMEDIACONTROLSUBCONTROLLER_H
#define LUMEDIACONTROLSUBCONTROLLER_H

#include "ipc/dpt/LuDPT.h"
#include "mvc/sub/LuSubController.h"

class QLuBasicController;

// The row of player buttons of a media function. The master names and draws the buttons
// (keys 12901 to 12905 and 15101), so one dialog serves every kind of player; the dialog
// keeps the focus and sends true to the focused button's data point of the master's model.
class QLuMediaControlSubController : public QLuSubController
{
    Q_OBJECT
public:
    enum enButton_t { enButtonPlay, enButtonStop, enButtonPause, enButtonBack, enButtonForward, cButtonCount };

    QLuMediaControlSubController(QLuBasicController* master, int parentKey, eDptIndex_t play, eDptIndex_t stop,
                                 eDptIndex_t pause, eDptIndex_t back, eDptIndex_t forward, int valueKey);
    ~QLuMediaControlSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;

    int iGetFocus() const { return m_iFocus; }

private:
    int m_iFocus;
    eDptIndex_t m_aDpt[cButtonCount];
};

#endif
