// The step page. Until it is drawn the view only stands ready under its id.
#include "mvc/sequenz/LuSequenzSchrittFocusDlgView.h"

QLuSequenzSchrittFocusDlgView::sStaticConfig_t QLuSequenzSchrittFocusDlgView::s_config = {0, 57, 105};
bool QLuSequenzSchrittFocusDlgView::s_boConfigRead = false;

QLuSequenzSchrittFocusDlgView::QLuSequenzSchrittFocusDlgView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    loadSettings();
}

QLuSequenzSchrittFocusDlgView::~QLuSequenzSchrittFocusDlgView() = default;

void QLuSequenzSchrittFocusDlgView::loadSettings()
{
    s_boConfigRead = true;
}

enView_t QLuSequenzSchrittFocusDlgView::enGetView() const
{
    return enView_t(23);
}

const char* QLuSequenzSchrittFocusDlgView::pszGetViewName() const
{
    return "SequenceStepView";
}

void QLuSequenzSchrittFocusDlgView::doPaint() { }
