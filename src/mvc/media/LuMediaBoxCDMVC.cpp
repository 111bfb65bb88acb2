/*
 * Adds to the media box what is special about CDs: a four-entry menu, a choice list and the data
 * points of the player. The static tables drive the base controller, which moves through the menu
 * and opens the dialogs registered here. The list gets one row key per CD; the model turns such a
 * key into text and keeps the choice in "Obj_CD". The controller is a member of the model, so both
 * live equally long.
 */
#include "mvc/media/LuMediaBoxCDMVC.h"

#include "mvc/handler/LuModelHandler.h"
#include "mvc/media/LuMediaControlSubController.h"
#include "mvc/media/LuVolumeSubController.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
using C = QLuMediaBoxCDController;
using M = QLuMediaBoxCDModel;

// Index i means the same entry here and in s_aIcons, and s_menu states their common length 4. The
// numbers left out, 3, 5 and 7, are the dialogs of the entries before them.
const int s_aiStates[] = {C::enStateOnOff, C::enStateCd, C::enStateControl, C::enStateVolume};
const enPix_t s_aIcons[] = {enPixFocusOnOff, enPixFocusChooseCd, enPixFocusControl, enPixFocusVolume};
const enPix_t s_aButtonIcons[C::cButtonCount] = {enBitCDPlayerPlay, enBitCDPlayerStop, enBitCDPlayerPause,
                                                 enBitCDPlayerSkipBack, enBitCDPlayerSkipForward};
// These macros only mark the texts; the lookup happens in the base class's doValue() under the
// class name, so the context must be spelled exactly like the class.
const QLuMediaBoxController::sText_t s_aButtonNames[C::cButtonCount] = {
    QT_TRANSLATE_NOOP3("QLuMediaBoxCDController", "Play", "CD-Steuerung Play"),
    QT_TRANSLATE_NOOP3("QLuMediaBoxCDController", "Stop", "CD-Steuerung Stop"),
    QT_TRANSLATE_NOOP3("QLuMediaBoxCDController", "Pause", "CD-Steuerung Pause"),
    QT_TRANSLATE_NOOP3("QLuMediaBoxCDController", "Skip Back", "CD-Steuerung Skip Back"),
    QT_TRANSLATE_NOOP3("QLuMediaBoxCDController", "Skip Forward", "CD-Steuerung Skip Forward"),
};
const QLuMediaBoxController::sMenu_t s_menu = {s_aiStates,     s_aIcons, 4,    enPixFocusCD, s_aButtonIcons,
                                               s_aButtonNames, -1,       true, false};

enum : u8_t { cCfgCdCountShift = 4, cCfgCdCountMask = 0x07 };
} // namespace

// The CD list is not registered here, since its length comes from the model, which links itself
// only after this constructor has run.
QLuMediaBoxCDController::QLuMediaBoxCDController(QObject* parent)
    : QLuMediaBoxController(parent, s_menu)
{
    registerSubController(enStateVolumeDlg,
                          new QLuVolumeSubController(this, enStateVolume, M::cDptVolume, enKeyFunctionText));
    registerSubController(enStateControlDlg,
                          new QLuMediaControlSubController(this, enStateControl, M::cDptPlay, M::cDptStopp,
                                                           M::cDptPause, M::cDptSkipBack, M::cDptSkipForward,
                                                           enKeyFunctionText));
}

QLuMediaBoxCDController::~QLuMediaBoxCDController() = default;

// Needs a model that has read its record; without one the list stays empty. Three CDs give the row
// keys 1000, 1001 and 1002.
void QLuMediaBoxCDController::doInit()
{
    auto* pList = new QLuRadioListSubController(this, enStateCd, enKeyFunctionText);
    const QLuMediaBoxCDModel* pModel = pGetMediaBoxCDModel();
    const int count = pModel ? pModel->u8GetCDCount() : 0;
    for (int i = 0; i < count; ++i)
        pList->addElement(M::cKeyFirstCd + i, -1);
    registerSubController(enStateCdList, pList);
}

QLuMediaBoxCDModel* QLuMediaBoxCDController::pGetMediaBoxCDModel() const
{
    return qobject_cast<QLuMediaBoxCDModel*>(pGetModel());
}

// An entry and its dialog share one text. The on/off entry names what a press will do, so it reads
// "Aus" while the device is on.
QString QLuMediaBoxCDController::strFunctionText() const
{
    switch (iGetState()) {
    case enStateList:
        return tr("Einstellen...", "Funktionstext CD");
    case enStateOnOff:
        return boGetIsOn() ? tr("Aus", "CD Ausschalten") : tr("Ein", "CD Einschalten");
    case enStateCd:
    case enStateCdList:
        return tr("CD wählen...", "CD Menü");
    case enStateControl:
    case enStateControlDlg:
        return tr("Steuerung...", "CD Menü");
    case enStateVolume:
    case enStateVolumeDlg:
        return tr("Lautstärke...", "CD Menü");
    default:
        return QString();
    }
}

// The order counts: readRecord() delivers the byte that u8GetCfg() passes on below, and the data
// points must be created before they are set or subscribed to.
QLuMediaBoxCDModel::QLuMediaBoxCDModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuMediaBoxModel(parent, config, channel)
    , m_Controller(nullptr)
{
    setController(&m_Controller);
    QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
    readRecord(rec, enAppId, config, channel);
    createSwitchDataPoints();
    boCreateDpt(QStringLiteral("Obj_CD"), EMIB::DPTOperationFlags(EMIB::eDptOpFlagWrite | EMIB::eDptOpFlagTransmit),
                cDptCd, eDPT_u8_t, false, false);
    createButtonDataPoints(cDptPlay);
    SetDataPointFromFlags(u8GetCfg(), cDptFreigabe);
    setButtonsTrue(cDptPlay);
    subscribeToData(&m_Controller, cDptEinAus, cDptEinAus);
    subscribeToData(&m_Controller, cDptCd, cDptCd);
}

QLuMediaBoxCDModel::~QLuMediaBoxCDModel() = default;

QLuBasicModel* QLuMediaBoxCDModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuMediaBoxCDModel(pGetModelHandler(), config, channel);
}

// Bits 4 to 6 hold the count: 0x35 gives 3. Three bits reach 7, so 0x70 is cut to 6.
u8_t QLuMediaBoxCDModel::u8GetCDCount() const
{
    return qMin(u8_t((u8GetCfg() >> cCfgCdCountShift) & cCfgCdCountMask), u8_t(cMaxCds));
}

QVariant& QLuMediaBoxCDModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    // Rows count from 1 on screen but from 0 in "Obj_CD": key 1002 reads "CD 3" and stands for the
    // value 2. A row key with another selector leaves v untouched.
    if (key >= cKeyFirstCd && key < cKeyFirstCd + u8GetCDCount()) {
        if (sel == enKeyRowText)
            v = tr("CD %1").arg(key - cKeyFirstCd + 1);
        return v;
    }
    if (key == enKeySelection)
        getDataPointValue(cDptCd, v);
    return v;
}

bool QLuMediaBoxCDModel::doSetVal(int key, const QVariant& v, Selector_t)
{
    if (key != enKeySelection)
        return false;
    // A choice that fails the range check is dropped, yet the result is true: it says that the key
    // belongs here, not that something was written, and it keeps doSetValChain() from asking the
    // base class.
    if (boChoiceInRange(v, u8GetCDCount()))
        SetAndWriteDataPoint(cDptCd, v, true, false);
    return true;
}

QVariant& QLuMediaBoxCDModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuMediaBoxCDModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuMediaBoxModel::doValueChain(key, v, sel);
}

bool QLuMediaBoxCDModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return QLuMediaBoxCDModel::doSetVal(key, v, sel) || QLuMediaBoxModel::doSetValChain(key, v, sel);
}
