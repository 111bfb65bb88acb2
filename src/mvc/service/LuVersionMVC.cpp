/*
 * Feeds a scrolling list of version rows, the panel's own first and then one for each unit known
 * to the model handler. The controller maps a painted row to an item by adding the top index, and
 * takes the item's name and value from system values, constants or the model. The model supplies
 * the texts and the item count and fetches unit data from the handler. Knob and menu releases open
 * and close the list, and turns move the selection and, at the window's edge, the top index. The
 * item order is shared by the item enum, the table of name keys and the model's offset for units,
 * so they must change together.
 */
#include "mvc/service/LuVersionMVC.h"

#include "core/LuMvcServices.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/handler/LuModelHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"
#include "util/LuVersion.h"

namespace {
// The rows of the panel itself, by item index.
enum : int { cItemHardware = 0, cItemFirmware = 1, cItemGui = 2, cItemSerial = 3, cItemDudAroZev = 4 };
// The selection stays in rows 1 to 5 of the seven painted rows.
enum : int { cLastSelectedRow = 5 };
// Fewer characters than this and the hardware revision gets the board's prefix.
const int cHardwareFullLength = 9;
// A serial number of twelve hexadecimal digits is shown as six pairs.
const int cSerialDigits = 12;
// The version of the room temperature controller library the panel is built with.
const char* const cDudAroZevVersion = "1.2.4";

// Accepts ASCII digits only, whereas QChar::isDigit would also accept decimal digits of other
// scripts.
bool boIsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The board's proc file ends its line; the break is no part of the revision and would
// otherwise count against the prefix rule and be drawn.
QString strHardwareRow(QString text, const QString& prefix)
{
    // The two-character ending is tested first, since it also ends in a line feed and the second
    // branch would leave the carriage return behind.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Eight characters and a line feed would count as nine and lose the prefix, so the length is
    // taken after the cut. With the prefix "KRO1_" a revision "2.0" becomes "KRO1_2.0".
    return text.size() < cHardwareFullLength ? prefix + text : text;
}

// Pairs the digits, so "00a1b2c3d4e5" becomes "00-a1-b2-c3-d4-e5". A text that is too short or has
// another character among the first twelve is returned unpaired, with its white space simplified.
QString strSerialRow(const QString& text)
{
    const QString serial = text.simplified();
    if (serial.size() < cSerialDigits)
        return serial;
    for (int i = 0; i < cSerialDigits; ++i) {
        if (!boIsHexDigit(serial.at(i)))
            return serial;
    }
    QStringList pairs;
    for (int i = 0; i < cSerialDigits; i += 2)
        pairs << serial.mid(i, 2);
    return pairs.join(QLatin1Char('-'));
}
} // namespace

// --- controller ----------------------------------------------------------------------------

QLuVersionController::QLuVersionController(QObject* parent)
    : QLuListElementController(parent)
    , m_iState(enStateEntry)
    , m_iCurrent(0)
    , m_iTop(-1)
{ }

QLuVersionController::~QLuVersionController() = default;

// A top index of -1 puts item 0 into painted row 1 and leaves row 0 empty, which matches the rule
// that the selection starts in row 1.
void QLuVersionController::reset()
{
    m_iState = enStateEntry;
    m_iCurrent = 0;
    m_iTop = -1;
}

void QLuVersionController::doInit()
{
    reset();
}

void QLuVersionController::resetOnEntry()
{
    // Only the state goes back; the selection and the window keep their place.
    m_iState = enStateEntry;
}

void QLuVersionController::SetFocus(bool flag, QLuBasicModel* pFrom)
{
    // The position is dropped both when the focus is gained and when it is lost.
    QLuListElementController::SetFocus(flag, pFrom);
    reset();
}

enView_t QLuVersionController::enGetView() const
{
    Q_ASSERT(m_iState == enStateEntry || m_iState == enStateList);
    return m_iState == enStateList ? enViewVersionList : enViewNone;
}

bool QLuVersionController::doCustomLuEvent(QLuEvent* pEvent)
{
    // Taken once at the start, because the branches below change the state.
    const bool boOpen = m_iState == enStateList;
    if (boIsReleaseKnob(pEvent)) {
        if (!boOpen) {
            // The state changes before the view is linked, so that enGetView already agrees with
            // the view being shown. Closing below keeps the same order.
            m_iState = enStateList;
            if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
                pServices->linkAndShow(this, enViewVersionList);
        }
        // A release while the list is open is consumed too, without any effect.
        return true;
    }
    // While the list is closed, a menu release is not taken here and falls through to the base
    // class.
    if (boIsReleaseMenu(pEvent) && boOpen) {
        m_iState = enStateEntry;
        if (QLuMvcServices* pServices = LuMvcProtocol::pServices())
            pServices->linkAndShow(this, enViewNone);
        return true;
    }
    const bool boRight = boIsTurnRight(pEvent);
    if (!boOpen || !(boRight || boIsTurnLeft(pEvent)))
        return QLuListElementController::doCustomLuEvent(pEvent);
    // The selection stops at both ends and does not wrap round.
    m_iCurrent = boRight ? qMin(m_iCurrent + 1, iItemCount() - 1) : qMax(m_iCurrent - 1, 0);
    // A turn moves the selection by one, so one step of the window is enough. With top -1, items 0
    // to 4 sit in rows 1 to 5; item 5 would land in row 6, so top becomes 0 and it stays in row 5.
    // On the way back, top follows as soon as the selection would reach row 0.
    if (m_iCurrent - m_iTop > cLastSelectedRow)
        ++m_iTop;
    else if (m_iCurrent - m_iTop < 1)
        --m_iTop;
    updateViewData(enKeyFocusPos, enViewOwn);
    return true;
}

QVariant& QLuVersionController::doValue(int key, QVariant& v, Selector_t sel) const
{
    Q_ASSERT(pGetModel());
    switch (key) {
    case cKeyRowSelected:
    case cKeyRowName:
    case cKeyRowValue: {
        // A selector that names no item is refused before it is added to the top index, which
        // stays between -1 and the item count: the sums cannot overflow.
        const bool boItem = sel >= -m_iTop && sel < iItemCount() - m_iTop;
        const int item = boItem ? m_iTop + sel : -1;
        if (key == cKeyRowSelected)
            v = boItem && item == m_iCurrent;
        else
            v = key == cKeyRowName ? strItemName(item) : strItemValue(item);
        break;
    }
    case enKeyWithScrollBar:
        if (pGetModel())
            pGetModel()->value(enKeyWithScrollBar, v, cNoSelector, true);
        break;
    case enKeyFocusPos:
        v = m_iCurrent;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuVersionController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuVersionController::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementController::doValueChain(key, v, sel);
}

int QLuVersionController::iItemCount() const
{
    QVariant v;
    // Without a model the list counts as empty.
    return pGetModel() ? pGetModel()->value(enKeyChildCount, v, cNoSelector, true).toInt() : 0;
}

QString QLuVersionController::strModelText(int key, Selector_t sel) const
{
    QVariant v;
    return pGetModel() ? pGetModel()->value(key, v, sel, true).toString() : QString();
}

QString QLuVersionController::strItemName(int item) const
{
    if (item < 0 || item >= iItemCount())
        return QString();
    // Indexed by item, so the order must match the item enum at the top.
    static const int s_aiNameKeys[QLuVersionModel::cOwnItems] = {
        QLuVersionModel::cKeyNameHardware, QLuVersionModel::cKeyNameFirmware, QLuVersionModel::cKeyNameGui,
        QLuVersionModel::cKeyNameSerial, QLuVersionModel::cKeyNameDudAroZev};
    if (item < QLuVersionModel::cOwnItems)
        return strModelText(s_aiNameKeys[item], cNoSelector);
    const QString device = strModelText(QLuVersionModel::cKeyUnitDevice, item);
    // A unit without a device name stays visible under its item index, for example "unknown_5" for
    // the first unit.
    return device.isEmpty() ? QStringLiteral("unknown_%1").arg(item) : device;
}

QString QLuVersionController::strItemValue(int item) const
{
    if (item < 0 || item >= iItemCount())
        return QString();
    QVariant v;
    switch (item) {
    case cItemHardware:
        return strHardwareRow(value(enSysKeyHardwareRevision, v, cNoSelector, true).toString(),
                              strModelText(QLuVersionModel::cKeyHardwarePrefix, cNoSelector));
    case cItemFirmware:
        return value(enSysKeyFirmwareVersion, v, cNoSelector, true).toString().simplified();
    case cItemGui:
        return QString::fromLatin1(LuVersion::cProgramVersion);
    case cItemSerial:
        return strSerialRow(value(enSysKeySerialNumber, v, cNoSelector, true).toString());
    case cItemDudAroZev:
        return strGetDudAroZevVersion();
    default:
        break;
    }
    // Items from 5 on are units; the item index is passed on as it is, and the model takes off its
    // own five rows.
    const QString version = strModelText(QLuVersionModel::cKeyUnitVersion, item);
    return version.isEmpty() ? QStringLiteral("noVal_%1").arg(item) : version;
}

QString QLuVersionController::strGetDudAroZevVersion()
{
    // Gives "1.2.4 (0)".
    const QString own = QStringLiteral("%1 (0)").arg(QLatin1String(cDudAroZevVersion));
    if (QLuLogHandler::boLogEnabled(enLogItemRtr, enLogModeExtraVerbose))
        LU_LOG(enLogItemRtr, enLogModeExtraVerbose,
               QStringLiteral("RTC version string '%1' - own string '%2'").arg(QLatin1String(cDudAroZevVersion), own));
    return own;
}

// --- model ---------------------------------------------------------------------------------

QLuVersionModel::QLuVersionModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
    : QLuBasicLocalModel(parent, guiId, parentGuiId, pos)
    , m_controller(nullptr)
{
    m_functionCode = enAppId;
    logCreated();
    setController(&m_controller);
}

QLuVersionModel::~QLuVersionModel() = default;

int QLuVersionModel::iItemCount() const
{
    QVariant v;
    const QLuModelHandler* pHandler = pGetModelHandler();
    // Without a handler only the panel's own five rows remain.
    return cOwnItems + (pHandler ? pHandler->value(QLuModelHandler::enMhKeyVersionCount, v, cNoSelector).toInt() : 0);
}

QVariant& QLuVersionModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyFocusTitle:
        v = tr("Versionsinformation", "Std-Config: Menu-Title Versionsinformation");
        break;
    case cKeyNameHardware:
        v = tr("Hardware", "Versions-Listen-Element: Hardware-Version");
        break;
    case cKeyHardwarePrefix:
        v = tr("KRO1_", "Versions-Listen-Element-Wert: Prefix der Hardware-Version");
        break;
    case cKeyNameFirmware:
        v = tr("Firmware", "Versions-Listen-Element: Firmware-Version");
        break;
    case cKeyNameGui:
        v = tr("GUI", "Versions-Listen-Element: GUI-Version");
        break;
    case cKeyNameSerial:
        v = tr("Serien-Nr.", "Versions-Listen-Element: Seriennummer");
        break;
    case cKeyNameDudAroZev:
        v = tr("DudAroZev", "Versions-Listen-Element: DudAroZev-Version");
        break;
    case cKeyUnitDevice:
    case cKeyUnitVersion:
        // The units' rows follow the panel's own.
        if (sel >= cOwnItems && sel < iItemCount()) {
            if (const QLuModelHandler* pHandler = pGetModelHandler())
                pHandler->value(key == cKeyUnitDevice ? QLuModelHandler::enMhKeyVersionDevice
                                                      : QLuModelHandler::enMhKeyVersionText,
                                v, sel - cOwnItems);
        }
        break;
    case enKeyChildCount:
        v = iItemCount();
        break;
    case enKeyHasChildren:
        v = true;
        break;
    case enKeyWithScrollBar:
        // Row 0 is empty at the top of the list, so six items still fit into the seven rows. Seven
        // items, that is two units, need the scroll bar.
        v = iItemCount() > QLuVersionController::cPaintedRows - 1;
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuVersionModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuVersionModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuBasicModel::doValueChain(key, v, sel);
}

const bool* QLuVersionModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}
