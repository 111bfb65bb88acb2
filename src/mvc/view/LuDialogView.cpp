/*
 * Answers the two position keys from settings that all instances share, multiplied by the stretch
 * factor, and leaves every other key to the base view's chain. An invalid result is the signal
 * between the two methods that a key is still unanswered.
 */
#include "mvc/view/LuDialogView.h"

#include "mvc/view/LuViewSettings.h"
#include "util/LuSysKeys.h"

namespace {
const sViewSettingKey_t<QLuDialogView::sStaticConfig_t> s_dialogKeys[] = {
    {"u8FunctionText_y", &QLuDialogView::sStaticConfig_t::u8FunctionText_y, 105},
    {"u8FunctionIconTopMargin", &QLuDialogView::sStaticConfig_t::u8FunctionIconTopMargin, 29},
};
}

QLuDialogView::sStaticConfig_t QLuDialogView::s_config;
bool QLuDialogView::s_boConfigRead = false;

QLuDialogView::QLuDialogView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    readSettingsOnce();
}

QLuDialogView::~QLuDialogView() = default;

void QLuDialogView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_dialogKeys);
}

void QLuDialogView::readSettings()
{
    readViewSettings("DialogView", s_config, s_dialogKeys);
}

QVariant& QLuDialogView::doValue(int key, QVariant& result, Selector_t) const
{
    if (key != enViewKeyFunctionText_y && key != enViewKeyFunctionIconTopMargin)
        return result;
    QVariant stretch;
    // Asking for the stretch factor from inside doValue cannot loop back to this line, because
    // that key is turned away by the check above. With factor 2 and the setting 105 the answer is
    // 210.
    const int f = u8_t(value(enSysKeyStretchFactor, stretch, cNoSelector, true).toUInt());
    result = f * (key == enViewKeyFunctionText_y ? s_config.u8FunctionText_y : s_config.u8FunctionIconTopMargin);
    return result;
}

QVariant& QLuDialogView::doValueChain(int key, QVariant& result, Selector_t sel) const
{
    // The qualified call bypasses a subclass's override of doValue. The caller has to pass an
    // invalid result, or the base chain is skipped and the old content returned.
    QLuDialogView::doValue(key, result, sel);
    if (!result.isValid())
        QLuBasicView::doValueChain(key, result, sel);
    return result;
}
