// A menu dialog that draws nothing and records the data of each repaint it is asked for.
#ifndef TST_REPAINTVIEW_H
#define TST_REPAINTVIEW_H

#include <QList>

#include "mvc/basic/LuBasicController.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/view/LuBasicView.h"

namespace MediaTest {

class RepaintView : public QLuBasicView
{
    Q_OBJECT
public:
    RepaintView()
        : QLuBasicView(nullptr)
    { }
    // The controller must not paint into a view that is gone.
    ~RepaintView() override
    {
        if (m_pController)
            m_pController->detachView(this);
        if (m_pFixture && m_pFixture->pHandler)
            m_pFixture->pHandler->m_views.remove(enViewGenericFocusDlg);
    }
    enView_t enGetView() const override { return enViewGenericFocusDlg; }
    const char* pszGetViewName() const override { return "RepaintView"; }
    void updateData(int iNumber) override { m_data << iNumber; }
    void doPaint() override { }

    // Shown by the fixture's handler for the menu dialog, and linked to the controller now.
    void attachTo(FnTest::Fixture& fx, QLuBasicController* pController)
    {
        m_pFixture = &fx;
        m_pController = pController;
        fx.pHandler->m_views.insert(enViewGenericFocusDlg, this);
        pController->attachView(enViewGenericFocusDlg);
        m_data.clear();
    }

    QList<int> m_data;

private:
    FnTest::Fixture* m_pFixture = nullptr;
    QLuBasicController* m_pController = nullptr;
};

} // namespace MediaTest

#endif
