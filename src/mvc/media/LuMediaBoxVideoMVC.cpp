/*
 * Supplies the video player's menu and the model behind it. The controller hands a static table of
 * states, icons and button texts to its base class and hangs two dialogs under it, one for the
 * volume and one for the player buttons; both write to data points of the model. The model reads
 * its configuration record, creates its data points and gives them start values before it
 * subscribes the controller to the on/off point. A value query goes to the model's own doValue()
 * first and to the base class if that leaves the value invalid.
 */
#include "mvc/media/LuMediaBoxVideoMVC.h"

#include "mvc/handler/LuModelHandler.h"
#include "mvc/media/LuMediaControlSubController.h"
#include "mvc/media/LuVolumeSubController.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuValueKeys.h"

namespace {
using C = QLuMediaBoxVideoController;
using M = QLuMediaBoxVideoModel;

// States and icons run in parallel, and the 3 in s_menu is their length: a new menu state needs
// its icon at the same index and a higher count there.
const int s_aiStates[] = {C::enStateOnOff, C::enStateControl, C::enStateVolume};
const enPix_t s_aIcons[] = {enPixFocusOnOff, enPixFocusControl, enPixFocusVolume};
// Icons and names follow the button order play, stop, pause, back, forward. Index 3, fast
// backward, therefore belongs to cDptSkipBack.
const enPix_t s_aButtonIcons[C::cButtonCount] = {enBitCDPlayerPlay, enBitCDPlayerStop, enBitCDPlayerPause,
                                                 enBitFastBackward, enBitFastForward};
const QLuMediaBoxController::sText_t s_aButtonNames[C::cButtonCount] = {
    QT_TRANSLATE_NOOP3("QLuMediaBoxVideoController", "Play", "Video-Steuerung Play"),
    QT_TRANSLATE_NOOP3("QLuMediaBoxVideoController", "Stop", "Video-Steuerung Stop"),
    QT_TRANSLATE_NOOP3("QLuMediaBoxVideoController", "Pause", "Video-Steuerung Pause"),
    QT_TRANSLATE_NOOP3("QLuMediaBoxVideoController", "Fast Backward", "Video-Steuerung Fast Backward"),
    QT_TRANSLATE_NOOP3("QLuMediaBoxVideoController", "Fast Forward", "Video-Steuerung Fast Forward"),
};
// Opens the menu whatever its enable object says.
const QLuMediaBoxController::sMenu_t s_menu = {s_aiStates,     s_aIcons,         3,     enPixFocusTv, s_aButtonIcons,
                                               s_aButtonNames, enKeyUpdateIcons, false, true};
} // namespace

QLuMediaBoxVideoController::QLuMediaBoxVideoController(QObject* parent)
    : QLuMediaBoxController(parent, s_menu)
{
    // The dialog is registered under its own state, while the menu state it belongs to goes in as
    // the parent key.
    registerSubController(enStateVolumeDlg,
                          new QLuVolumeSubController(this, enStateVolume, M::cDptVolume, enKeyFunctionText));
    // The data points must be given in the order of the button enum. This dialog answers
    // enKeyFunctionText itself with the focused button's name, so the volume dialog's value key
    // has no counterpart here.
    registerSubController(enStateControlDlg,
                          new QLuMediaControlSubController(this, enStateControl, M::cDptPlay, M::cDptStopp,
                                                           M::cDptPause, M::cDptSkipBack, M::cDptSkipForward, -1));
}

QLuMediaBoxVideoController::~QLuMediaBoxVideoController() = default;

QString QLuMediaBoxVideoController::strFunctionText() const
{
    // The on/off text names the action and not the state: a box that is on shows "Aus".
    switch (iGetState()) {
    case enStateList:
        return tr("Einstellen...", "Funktionstext Video");
    case enStateOnOff:
        return boGetIsOn() ? tr("Aus", "Video Ausschalten") : tr("Ein", "Video Einschalten");
    case enStateControl:
    case enStateControlDlg:
        return tr("Steuerung...");
    case enStateVolume:
    case enStateVolumeDlg:
        return tr("Lautstärke...");
    default:
        return QString();
    }
}

QLuMediaBoxVideoModel::QLuMediaBoxVideoModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuMediaBoxModel(parent, config, channel)
    , m_Controller(nullptr)
{
    // The controller is a member built without a parent, so it lives exactly as long as the model.
    setController(&m_Controller);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    readRecord(rec, enAppId, config, channel);
    // Creation has to come before the SetDataPoint() calls, which address the points by index. The
    // box starts as off and with volume 0.
    createSwitchDataPoints();
    createButtonDataPoints(cDptPlay);
    SetDataPoint(cDptEinAus, QVariant(false), true);
    setButtonsTrue(cDptPlay);
    SetDataPoint(cDptVolume, QVariant(0u), true);
    SetDataPointFromFlags(u8GetCfg(), cDptFreigabe);
    subscribeToData(&m_Controller, cDptEinAus, cDptEinAus);
}

QLuMediaBoxVideoModel::~QLuMediaBoxVideoModel() = default;

QLuBasicModel* QLuMediaBoxVideoModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    // registerMediaFamily() hands this function to the registry as the creator for enAppId.
    return new QLuMediaBoxVideoModel(pGetModelHandler(), config, channel);
}

// Both answers are valid values even when they are 0, so doValueChain() stops here for these two
// keys. A disabled box that is authorised gives mode 0 and the lock icon; one locked by a PIN
// gives mode 3 and no icon from here.
QVariant& QLuMediaBoxVideoModel::doValue(int key, QVariant& v, Selector_t) const
{
    // The box opens its menu whatever its enable object says, so the knob must reach it: it is
    // never switched off, only locked by a PIN.
    if (key == enKeyOperationMode)
        v = boIsAuthorised() ? 0 : 3;
    // The list marks a disabled box as it marks any other, although the box opens anyway.
    else if (key == enKeyTitleIcon)
        v = boIsAuthorised() && !boIstFreigegeben() ? int(enPixListLock) : 0;
    return v;
}

QVariant& QLuMediaBoxVideoModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The caller should pass v in invalid: a leftover valid value would be taken for this class's
    // answer, and the base class would not be asked.
    QLuMediaBoxVideoModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuMediaBoxModel::doValueChain(key, v, sel);
}
