/*
 * Builds the settings menu from sub-controllers created once in the controller's constructor and
 * connects them to the system keys. The pages share general keys such as enKeyRadioSelection and
 * enKeyTime; the state, which is the key of the active page, decides in doValue and doSetVal which
 * system key is meant. Keys not answered here go on to the base class. A single picture takes a
 * longer way: the browser reports the file, and startPreview checks it and opens the preview page.
 * The model owns the controller and supplies the menu's title.
 */
#include "mvc/system/LuScreensaverMVC.h"

#include <QFileInfo>
#include <QTime>

#include "core/LuMvcServices.h"
#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/msg/LuMsg.h"
#include "mvc/sub/LuFileBrowserSubController.h"
#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/LuTimeSubController.h"
#include "mvc/system/LuPicPreviewSubController.h"
#include "mvc/view/LuBasicView.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// The menu's texts and the model's name.
enum : int {
    // The text keys must stay one unbroken range from cTxtSaverType to cTxtSetSlideTime, because
    // doValue sends exactly that range to strText. A new text needs a key inside it and a case in
    // strText.
    cTxtSaverType = 10501,
    cTxtSaverDelay = 10502,
    cTxtStandbyDelay = 10503,
    cTxtSlideShow = 10504,
    cTxtAnalogClock = 10505,
    cTxtSinglePic = 10506,
    cTxtModeNone = 10507,
    cTxtModeSinglePic = 10508,
    cTxtModeSlideShow = 10509,
    cTxtModeAnalogClock = 10510,
    cTxtModeDigitalClock = 10511,
    cTxtSetSaverDelay = 10512,
    cTxtSetStandbyDelay = 10513,
    cTxtSlideTime = 10514,
    cTxtSlideFolder = 10515,
    cTxtWithoutSeconds = 10516,
    cTxtWithSeconds = 10517,
    cTxtSetSlideTime = 10518,
    // Lies outside the range of the texts above, so the controller does not answer it; the model
    // does, with the menu's name.
    cKeyMainListName = 700
};

// Time-picker formats: minutes and seconds, or hours, minutes and seconds.
enum : int { cFormatMinSec = 2, cFormatHMS = 3 };

// The shortest time that can be set on each of the three time pages, five seconds.
const QTime cMinDelay(0, 0, 5);
// 1 h 39 min 59 s is 99:59 in minutes and seconds, the largest value with two digits for the
// minutes.
const QTime cMaxMinSec(1, 39, 59);
const QTime cMaxStandby(11, 59, 59);

QLuTimeSubController* pTimePage(QObject* master, int parentKey, int valueKey, const QTime& maxTime)
{
    auto* pPage = new QLuTimeSubController(master, parentKey, valueKey);
    pPage->setMinTime(cMinDelay);
    pPage->setMaxTime(maxTime);
    return pPage;
}
}

// ------------------------------------------------------------------ controller

QLuScreensaverController::QLuScreensaverController()
    : QLuListElementController(nullptr)
    , m_iActiveSubKey(cStateEntry)
{
    // The SD card's folder as it is at the start: the browsers' root.
    QVariant sdCard;
    // A path that is not available turns into an empty string, and both browsers below then get
    // that as their root.
    value(enSysKeySdCardPath, sdCard, cNoSelector, true);
    const QString root = sdCard.toString();

    auto* pMain = new QLuBasicGenericListSubController(this, cStateEntry, cKeyMainListName);
    // Each entry pairs its text with the key of the page it leads to, which has to be registered
    // under the same key further down.
    pMain->addElement(cTxtSaverType, cSubMode);
    pMain->addElement(cTxtSaverDelay, cSubSaverDelay);
    pMain->addElement(cTxtStandbyDelay, cSubStandbyDelay);
    pMain->addElement(cTxtSlideShow, cSubSlideShow);
    pMain->addElement(cTxtAnalogClock, cSubAnalogClock);
    pMain->addElement(cTxtSinglePic, cSubSinglePic);
    registerSubController(cSubMainList, pMain);

    auto* pMode = new QLuBasicRadioListSubController(this, cSubMainList, cTxtSaverType);
    // The position in this list is the mode number that gets stored, since doValue and doSetVal
    // pass it through unchanged. Another order would give a stored mode a different meaning.
    for (int text : {cTxtModeNone, cTxtModeSinglePic, cTxtModeSlideShow, cTxtModeAnalogClock, cTxtModeDigitalClock})
        pMode->addElement(text, 0);
    registerSubController(cSubMode, pMode);

    registerSubController(cSubSaverDelay, pTimePage(this, cSubMainList, cTxtSetSaverDelay, cMaxMinSec));
    registerSubController(cSubStandbyDelay, pTimePage(this, cSubMainList, cTxtSetStandbyDelay, cMaxStandby));

    auto* pSlideShow = new QLuBasicGenericListSubController(this, cSubMainList, cTxtSlideShow);
    pSlideShow->addElement(cTxtSlideTime, cSubSlideTime);
    pSlideShow->addElement(cTxtSlideFolder, cSubSlideFolder);
    registerSubController(cSubSlideShow, pSlideShow);
    // This page and the folder browser hang below the slide-show list, not below the main list
    // like the other time pages.
    registerSubController(cSubSlideTime, pTimePage(this, cSubSlideShow, cTxtSetSlideTime, cMaxMinSec));
    registerSubController(cSubSlideFolder,
                          new QLuDateibrowserSubController(this, cSubSlideShow,
                                                           QLuDateibrowserSubController::enFileKindPicture, root,
                                                           cTxtSlideFolder));

    auto* pSeconds = new QLuBasicRadioListSubController(this, cSubMainList, cTxtAnalogClock);
    // The row without seconds must come first: doValue answers 0 for a false setting and doSetVal
    // stores any row but 0 as true.
    pSeconds->addElement(cTxtWithoutSeconds, 0);
    pSeconds->addElement(cTxtWithSeconds, 0);
    registerSubController(cSubAnalogClock, pSeconds);

    registerSubController(cSubSinglePic,
                          new QLuDateibrowserSubController(this, cSubMainList,
                                                           QLuDateibrowserSubController::enFileKindPicture, root,
                                                           cTxtSinglePic));
    // The preview has no entry in any list; startPreview is what opens it, from the single-picture
    // browser named here as its parent.
    registerSubController(cSubPreview, new QLuPicPreviewSubController(this, cSubSinglePic));
}

QLuScreensaverController::~QLuScreensaverController() = default;

// Reading and writing a time both go through this mapping, so a new time page needs its case here.
// The 0 tells doValue to leave the value open and doSetVal to refuse it.
int QLuScreensaverController::iSystemKeyOfTime(int state)
{
    switch (state) {
    case cSubSaverDelay:
        return enSysKeyScreenSaverDelay;
    case cSubStandbyDelay:
        return enSysKeyStandbyDelay;
    case cSubSlideTime:
        return enSysKeySlideTime;
    default:
        return 0;
    }
}

// Looked up at each call, so the text follows the translation installed at that moment. The second
// argument of tr is part of the lookup: changing it, even by a letter, loses the existing
// translation.
QString QLuScreensaverController::strText(int key) const
{
    switch (key) {
    case cTxtSaverType:
        return tr("Darstellung", "Menu-Title: Screensaver/SelectSaverType");
    case cTxtSaverDelay:
        return tr("Bildschirmschoner aktivieren nach", "Menu-Title: Screensaver/ScreenSaverDelay");
    case cTxtStandbyDelay:
        return tr("Dauer bis Standbymodus", "Menu-Title: Screensaver/StandbyDelay");
    case cTxtSlideShow:
        return tr("Einstellung Diaschau", "Menu-Title: Screensaver/SlideShowSettings");
    case cTxtAnalogClock:
        return tr("Einstellung Analoguhr", "Menu-Title: Screensaver/AnalogClockSettings");
    case cTxtSinglePic:
        return tr("Einzelbild wählen", "Menu-Title: Screensaver/SelectSinglePic");
    case cTxtModeNone:
        return tr("kein Bildschirmschoner", "Menu-Title: Screensaver/SelectSaverType/SaverModeNone");
    case cTxtModeSinglePic:
        return tr("Einzelbild", "Menu-Title: Screensaver/SelectSaverType/SaverModeSinglePic");
    case cTxtModeSlideShow:
        return tr("Diaschau", "Menu-Title: Screensaver/SelectSaverType/SaverModeSlideShow");
    case cTxtModeAnalogClock:
        return tr("Uhr analog", "Menu-Title: Screensaver/SelectSaverType/SaverModeClockAnalog");
    case cTxtModeDigitalClock:
        return tr("Uhr digital", "Menu-Title: Screensaver/SelectSaverType/SaverModeClockDigital");
    case cTxtSetSaverDelay:
        return tr("Aktivierungszeit", "Menu-Title: Screensaver/ScreenSaverDelay/SetScreenSaverDelay");
    case cTxtSetStandbyDelay:
        return tr("Zeit bis Standby", "Menu-Title: Screensaver/StandbyDelay/SetStandbydelay");
    case cTxtSlideTime:
        return tr("Anzeigedauer", "Menu-Title: Screensaver/SlideShowSettings/SetSlideDuration");
    case cTxtSlideFolder:
        return tr("Bilder für Diaschau wählen", "Menu-Title: Screensaver/SlideShowSettings/SelectSlideShowPics");
    case cTxtWithoutSeconds:
        return tr("Sekunden nicht anzeigen", "Menu-Title: Screensaver/AnalogClockSettings/AnalogClockWithoutSec");
    case cTxtWithSeconds:
        return tr("Sekunden anzeigen", "Menu-Title: Screensaver/AnalogClockSettings/AnalogClockWithSec");
    case cTxtSetSlideTime:
        return tr("Dia-Anzeigedauer", "Menu-Title: Screensaver/SaverSlideDuration/SetSlideDisplayDuration");
    default:
        return QString();
    }
}

bool QLuScreensaverController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationReleaseKnob:
        // On the menu entry, and after Ok in the preview: the main list.
        activateSubController(cSubMainList, false);
        // The event ends here; the base class does not see the knob's release.
        return true;
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // Leaving by the menu key puts the state back to the entry. In the preview the state is
        // kept.
        if (m_iActiveSubKey != cSubPreview)
            setState(cStateEntry);
        // Not consumed: the base class gets the menu release in both cases, after the state has
        // been set.
        break;
    default:
        break;
    }
    return QLuListElementController::doCustomLuEvent(pEvent);
}

QVariant& QLuScreensaverController::doValue(int key, QVariant& v, Selector_t sel) const
{
    const int state = m_iActiveSubKey;
    switch (key) {
    case enKeyOwnLeave:
        v = state == cSubSlideFolder;
        break;
    case enKeyElementActive:
        // A false is still a valid variant, so doValueChain takes it as the answer and does not
        // ask the base class.
        v = false;
        break;
    case enKeyRadioSelection:
        // On a page without radio buttons v stays untouched and the question goes on to the base
        // class.
        if (state == cSubMode)
            value(enSysKeyScreenSaverMode, v, cNoSelector, true);
        else if (state == cSubAnalogClock) {
            // Read into a variant of its own because the list wants a row number, not a truth
            // value: true becomes row 1, false or a missing setting row 0.
            QVariant seconds;
            v = value(enSysKeyAnalogClockWithSeconds, seconds, cNoSelector, true).toBool() ? 1 : 0;
        }
        break;
    case enKeyStartFolder:
        // Both browsers start in the slide-show folder, although only the folder page writes that
        // key.
        if (state == cSubSlideFolder || state == cSubSinglePic)
            value(enSysKeyPicturePath, v, cNoSelector, true);
        break;
    case enKeyTime:
        if (const int sysKey = iSystemKeyOfTime(state))
            value(sysKey, v, cNoSelector, true);
        break;
    case enKeyFormat:
        // Has to match the limits given to the pages in the constructor: the standby delay reaches
        // 11:59:59 and needs hours, the others end at 99:59. Pages without a time get the short
        // format as well.
        v = state == cSubStandbyDelay ? int(cFormatHMS) : int(cFormatMinSec);
        break;
    case enKeyFocusTitle:
        // The model knows the entry's name, function text and icon. While there is no model, v
        // stays as it is and the base class is asked.
        if (pGetModel())
            pGetModel()->value(enKeyName, v, sel, true);
        break;
    case enKeyFunctionText:
        if (pGetModel())
            pGetModel()->value(enKeyFunctionTxt, v, sel, true);
        break;
    case enKeyIconId:
        if (pGetModel())
            pGetModel()->value(enKeyFunctionIcon, v, sel, true);
        break;
    default:
        if (key >= cTxtSaverType && key <= cTxtSetSlideTime)
            v = strText(key);
        break;
    }
    return v;
}

bool QLuScreensaverController::doSetVal(int key, const QVariant& v, Selector_t)
{
    const int state = m_iActiveSubKey;
    switch (key) {
    case enKeyChosenIndex:
        // Accepted without effect, which keeps doSetValChain from handing the key to the base
        // class.
        return true;
    case enKeyRadioSelection:
        // The choice is stored at once. On other pages it is dropped, yet still reported as
        // handled.
        if (state == cSubMode)
            setVal(enSysKeyScreenSaverMode, v.toInt(), cNoSelector, true);
        else if (state == cSubAnalogClock)
            setVal(enSysKeyAnalogClockWithSeconds, v.toInt() != 0, cNoSelector, true);
        return true;
    case enKeyChosenFile:
        // The file is not stored here, only handed to the preview.
        if (state == cSubSinglePic)
            startPreview(v.toString());
        return true;
    case enKeyChosenFolder:
        if (state == cSubSlideFolder)
            setVal(enSysKeyPicturePath, v.toString(), cNoSelector, true);
        return true;
    case enKeyTime: {
        const int sysKey = iSystemKeyOfTime(state);
        // Unlike the keys above, a time arriving on a page without a time key is refused, so that
        // doSetValChain offers it to the base class.
        if (sysKey == 0)
            return false;
        setVal(sysKey, v.toInt(), cNoSelector, true);
        return true;
    }
    default:
        return false;
    }
}

QVariant& QLuScreensaverController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuScreensaverController::doValue(key, v, sel);
    if (!v.isValid())
        QLuListElementController::doValueChain(key, v, sel);
    return v;
}

bool QLuScreensaverController::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    // The base class is asked only when the own keys return false, so each value is handled in one
    // place.
    return QLuScreensaverController::doSetVal(key, v, sel) || QLuListElementController::doSetValChain(key, v, sel);
}

enView_t QLuScreensaverController::enGetView() const
{
    return enViewNone;
}

bool QLuScreensaverController::boIsInSubState() const
{
    return m_iActiveSubKey != cStateEntry;
}

void QLuScreensaverController::setState(int key)
{
    // After construction this is the one place that changes the state. A page change that bypassed
    // it would let doValue and doSetVal address the setting of the previous page.
    m_iActiveSubKey = key;
}

void QLuScreensaverController::startPreview(const QString& path)
{
    // False for an empty path and a folder too, not only for a file that has gone since the
    // browser listed it.
    if (!QFileInfo(path).isFile()) {
        LU_LOG(enLogItemController, enLogModeError, QStringLiteral("ungueltige Dateiauswahl!"));
        return;
    }
    // Both views live for the whole program run; without one the browser stays open.
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    QLuBasicView* pSaverView = pServices ? pServices->pGetView(enViewScreenSaverPic) : nullptr;
    QLuBasicView* pPreviewView = pServices ? pServices->pGetView(enViewPicMessage) : nullptr;
    // The cast gives null when no page is registered under this key or when it is of another type.
    auto* pPreview = qobject_cast<QLuPicPreviewSubController*>(pGetSubController(cSubPreview, true));
    // Checked before anything is changed, so a failure leaves the state and the preview page as
    // they were.
    if (!pSaverView || !pPreviewView || !pPreview) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: no picture views for the single picture's preview");
        return;
    }
    // Two sizes are needed: that of the screen saver's page and that of the picture in the
    // message. A view that gives no answer leads to an invalid QSize.
    QVariant saveSize;
    QVariant previewSize;
    pSaverView->value(enKeySize, saveSize, cNoSelector, true);
    pPreviewView->value(QLuMsg::enMsgKeyPicSize, previewSize, cNoSelector, true);
    // The page gets its file and sizes before it is activated, so it does not open with those of
    // an earlier picture.
    pPreview->startPreview(path, saveSize.toSize(), previewSize.toSize());
    activateSubController(cSubPreview, false);
}

// ------------------------------------------------------------------ model

QLuScreensaverModel::QLuScreensaverModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
{
    // Done in the body because the controller is a member and does not exist yet while the base
    // class is being constructed. It lives exactly as long as the model.
    setController(&m_controller);
    logCreated();
}

QLuScreensaverModel::~QLuScreensaverModel() = default;

QVariant& QLuScreensaverModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyName:
    // The main list was created with this key as its title, so the list and the menu entry show
    // the same text.
    case cKeyMainListName:
        v = tr("Bildschirmschoner", "Std-Config: Bezeichnung Untermenu Bildschirmschoner");
        break;
    case enKeyHasChildren:
        v = true;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuScreensaverModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // Own keys first, then the base class for whatever is still invalid, as in the controller.
    QLuScreensaverModel::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicLocalModel::doValueChain(key, v, sel);
    return v;
}

QLuBasicModel::enModelKind_t QLuScreensaverModel::enGetModelKind() const
{
    return enModelKindListElement;
}

const bool* QLuScreensaverModel::pGetFeatureTable() const
{
    // Read by position, so the values must follow the order of the feature enumeration. If that
    // grows, the entries added at the end are false without any message. Static, so that the
    // returned pointer stays valid.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}
