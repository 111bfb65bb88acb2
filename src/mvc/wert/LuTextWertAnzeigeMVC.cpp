/*
 * Shows one received bus value as a line of text, in one of three modes: a text per switch state,
 * the value with its unit, or one of three texts chosen by two thresholds. The model decodes its
 * settings from a byte array when it is constructed, creates and subscribes the data point, and
 * logs settings that do not fit together. Until the controller has reported a first update to the
 * model, the default text is shown; after that the text is worked out anew from the data point at
 * each query. The view keeps no value of its own and asks for the finished text by key while
 * painting.
 */
#include "mvc/wert/LuTextWertAnzeigeMVC.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

#include "mvc/dimm/LuKnobEvents.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPainter.h"
#include "qtx/LuPixHandler.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
// cConfigSize is the fixed part of a configuration, ahead of the texts; it changes with every
// field added to or taken from pBuildConfig and the constructor.
enum : int { cTextMax = 160, cConfigSize = 33, cScalingMax = 255 };
enum : eDptIndex_t { cDptWert = 1 };

const EMIB::DPTOperationFlags cFromBus = EMIB::DPTOperationFlags(1);

// Continuation lines of a multi-line finding.
const QString cNextLine = QStringLiteral("\n    ");

// Margins and y position are unscaled here; doPaint multiplies them by the stretch factor.
const sViewSettingKey_t<QLuTextWertAnzeigeView::sStaticConfig_t> s_viewKeys[] = {
    {"u8DrawHelper", &QLuTextWertAnzeigeView::sStaticConfig_t::u8DrawHelper, 0},
    {"u8LeftMarginTextWertAnzeige", &QLuTextWertAnzeigeView::sStaticConfig_t::u8LeftMarginTextWertAnzeige, 10},
    {"u8RightMarginTextWertAnzeige", &QLuTextWertAnzeigeView::sStaticConfig_t::u8RightMarginTextWertAnzeige, 10},
    {"u8TextWertAnzeige_y", &QLuTextWertAnzeigeView::sStaticConfig_t::u8TextWertAnzeige_y, 69},
};
}

// --- controller ----------------------------------------------------------------------------

QLuTextWertAnzeigeController::QLuTextWertAnzeigeController(QObject* parent)
    : QLuListElementController(parent)
{ }

// Knob releases end here as handled. The rest goes straight to QLuBasicController, past the direct
// base class QLuListElementController.
bool QLuTextWertAnzeigeController::doCustomLuEvent(QLuEvent* pEvent)
{
    if (boIsReleaseKnob(pEvent))
        return true;
    return QLuBasicController::doCustomLuEvent(pEvent);
}

// The flag is set before the base class is told, so a text query made during that call already
// gets the value and not the default text. The index is dropped: the base class gets -1 whatever
// was reported.
void QLuTextWertAnzeigeController::updatedDataByModel(int)
{
    if (auto* pModel = qobject_cast<QLuTextWertAnzeigeModel*>(pGetModel()))
        pModel->setValueReceived();
    QLuBasicController::updatedDataByModel(-1);
}

enView_t QLuTextWertAnzeigeController::enGetView() const
{
    return enViewTextWertAnzeige;
}

// Without effect, since this element only displays.
void QLuTextWertAnzeigeController::setState(int) { }

// --- model ---------------------------------------------------------------------------------

QLuTextWertAnzeigeModel::QLuTextWertAnzeigeModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_controller(nullptr)
    , m_u8DptTyp(0)
    , m_ucConfig(0)
    , m_boValueReceived(false)
{
    // The controller is a plain member without a QObject parent, so it lives and dies with the
    // model and must not be deleted by anyone else.
    setController(&m_controller);
    {
        QLuLogger rec(LU_POS, enLogItemModel, enLogModeVerbose);
        // A copy, because the fixed part is cut off further down while the caller's array stays as
        // it is.
        QByteArray copy = config;
        QDataStream s(copy);
        s.setByteOrder(QDataStream::BigEndian);
        // The texts start after the fixed part, so no offset may exceed what is left: 40 bytes
        // give a limit of 7, and an array shorter than the fixed part gives 0 rather than a
        // negative number.
        const u16_t maxOffset = u16_t(qBound(0, int(copy.size()) - int(cConfigSize), 0xFFFF));
        // The names, the targets and the offsets share one index, so their order has to stay the
        // same in all of them and match the order in which pBuildConfig writes the offsets.
        static const char* const s_apszOffsets[6] = {"OffsetTitleText", "DefaultText", "OffsetTextEinheit",
                                                     "OffsetText1",     "OffsetText2", "OffsetText3"};
        static const char* const s_apszTexts[6] = {"Title", "Default", "Unit", "Text1", "Text2", "Text3"};
        QString* const apTexts[6] = {&m_strTitle, &m_strDefault, &m_strUnit, &m_strText1, &m_strText2, &m_strText3};
        u16_t aOffsets[6] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        CfgGetAppId(rec, __LINE__, nullptr, s, m_functionCode, enAppId);
        for (int i = 0; i < 6; ++i)
            CfgGetOffset(rec, __LINE__, s_apszOffsets[i], s, aOffsets[i], maxOffset);
        CfgGetU8(rec, __LINE__, "DPTTyp", s, m_u8DptTyp);
        CfgGetU8(rec, __LINE__, "Config1", s, m_ucConfig);
        // A text point has no numeric threshold type, but its two threshold fields are still in
        // the stream and have to be consumed, so they are read as unsigned numbers.
        const DPTTyp_t thresholdTyp = m_u8DptTyp == eDPT_Text ? eDPT_u32_t : DPTTyp_t(m_u8DptTyp);
        CfgGetDptValueI32(rec, __LINE__, "m_vWertSchwelle1", s, m_vWertSchwelle1, thresholdTyp);
        CfgGetDptValueI32(rec, __LINE__, "m_vWertSchwelle2", s, m_vWertSchwelle2, thresholdTyp);
        int endPos = 0;
        u16_t devCfgSize = 0;
        CfgGetDevCfg(rec, __LINE__, s, endPos, devCfgSize, m_guiId, m_parentGuiId, m_u8GuiPos, channel);
        // With the fixed part gone, the offsets count from the first byte of the texts. qMin keeps
        // the cut within the array when endPos lies beyond its end.
        copy.remove(0, qMin(endPos, int(copy.size())));
        for (int i = 0; i < 6; ++i)
            CfgGetTxt(rec, __LINE__, s_apszTexts[i], copy, aOffsets[i], *apTexts[i], cTextMax);
    }
    boCreateDpt(QStringLiteral("Obj_Wert-%1").arg(DPTTypToName(DPTTyp_t(m_u8DptTyp))), cFromBus, cDptWert,
                DPTTyp_t(m_u8DptTyp),
                MakeDPTFlags(eDPT_u8_t, eDPT_u16_t, eDPT_Switch, eDPT_Scaling, eDPT_i8_t, eDPT_i16_t, eDPT_KNX_Float,
                             eDPT_Float, eDPT_Text),
                false, false);
    subscribeToData(&m_controller, cDptWert, cDptWert);
    // Comes last because the check reads the texts, the thresholds and the data point created
    // above. Its result is not used here: a model with doubtful settings is still built, and the
    // log tells why.
    PruefeKonsistenz();
}

QLuTextWertAnzeigeModel::~QLuTextWertAnzeigeModel() = default;

size_t QLuTextWertAnzeigeModel::GetConfigSize()
{
    return cConfigSize;
}

QLuBasicModel* QLuTextWertAnzeigeModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuTextWertAnzeigeModel(pGetModelHandler(), config, channel);
}

// Counterpart of the constructor: fields, order, widths and big-endian byte order must match what
// is read there. Fills the caller's buffer, whose old content is dropped, and returns that same
// buffer.
QByteArray& QLuTextWertAnzeigeModel::pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId,
                                                  GuiId_t gui, GuiId_t parentGui, u8_t guiPos, const QString& title,
                                                  const QString& defaultText, const QString& unit, const QString& text1,
                                                  const QString& text2, const QString& text3, u8_t dptType, u8_t config,
                                                  i32_t threshold1, i32_t threshold2)
{
    u16_t o[6] = {0, 0, 0, 0, 0, 0};
    // The offsets stand ahead of the texts in the stream, so they must be known before anything is
    // written.
    builder.calcTxtOffsets(o[0], title, o[1], defaultText, o[2], unit, o[3], text1, o[4], text2, o[5], text3);
    out.clear();
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << appId;
    for (u16_t offset : o)
        s << offset;
    s << dptType << config << threshold1 << threshold2;
    s << builder.u16GetDevCfgSize() << gui << parentGui << guiPos;
    // The 6 matches the six texts in use; the four empty strings only fill the remaining
    // parameters.
    builder.writeTxts(s, title, defaultText, unit, text1, text2, text3, QString(), QString(), QString(), QString(), 6);
    return out;
}

// Logs every mismatch it finds instead of stopping at the first. The result turns false only for
// findings marked fatal; an unsupported mode or an undefined data point type is logged but leaves
// it true.
bool QLuTextWertAnzeigeModel::PruefeKonsistenz() const
{
    bool boGood = true;
    const QString channel = QStringLiteral("Channel %1: ").arg(u16GetChannel());
    const QString typName = DPTTypToName(DPTTyp_t(m_u8DptTyp));
    const QString configured = channel + QStringLiteral("Es wurde ein %1 konfiguriert.").arg(typName);
    const QString identical = channel + QStringLiteral("Warnung: Der Schwellwert1 und Schwellwert2 sind identisch.");
    auto warn = [&](const QString& text, bool boFatal) {
        LU_LOG(enLogItemConfig, enLogModeWarning, text);
        if (boFatal)
            boGood = false;
    };
    const bool boSwitch = m_u8DptTyp == eDPT_Switch;
    switch (iGetMode()) {
    case enModeZustandText:
        if (boSwitch) {
            // Compared as switch states, not as numbers: thresholds 1 and 2 both mean "on", and
            // then the second text could never appear.
            if (m_vWertSchwelle1.toBool() == m_vWertSchwelle2.toBool())
                warn(identical, true);
        } else {
            warn(
                channel + QStringLiteral("Bit 0 von ucConfig = 0  ist 0 Datenpunkttyp ist aber %1.").arg(typName)
                    + cNextLine
                    + QStringLiteral("Warnung: Anzeige des dem Zustand zugeordnetem Text nur bei DPT_Switch moeglich."),
                true);
        }
        break;
    case enModeWertEinheit:
        // This mode does not evaluate the thresholds, so a value in them hints at settings made
        // for another mode.
        if (m_vWertSchwelle1.toUInt() != 0 || m_vWertSchwelle2.toUInt() != 0)
            warn(configured + cNextLine
                     + QStringLiteral("Warnung: Auf WertSchwelle1 bzw. WertSchwelle2 stehen Wert groeßer 0."),
                 true);
        if (m_u8DptTyp == eDPT_Text && !m_strUnit.isEmpty())
            warn(configured + cNextLine
                     + QStringLiteral("Warnung: Der Text für die anzuzeigende Einheit wurde ebenfalls Konfiguriert."),
                 true);
        if (boSwitch)
            warn(configured + cNextLine
                     + QStringLiteral("Warnung: Fuer diesen DPT_Typ wurde die Wertanzeige mit Einheit konfiguriert.")
                     + cNextLine + QStringLiteral("Es sollte 'Anzeige des dem Zustand zugeordnetem Text' aktiv sein"),
                 true);
        break;
    case enModeSchwellen:
        if (m_vWertSchwelle1 == m_vWertSchwelle2)
            warn(identical, true);
        if (boSwitch || m_u8DptTyp == eDPT_Text)
            warn(configured + cNextLine
                     + QStringLiteral("Warnung: Eine Schwellenauswertung ist mit diesem Datenpunkt nicht möglich."),
                 true);
        break;
    default:
        LU_LOG(enLogItemModel, enLogModeWarning,
               channel + QStringLiteral("Die Konfigurierte Betriebsart %1 wird nicht unterstuetzt").arg(iGetMode()));
        break;
    }
    // Text points are left out because their thresholds were read as numbers and would never match
    // the type of the value. For the others, the value and both thresholds must have the same
    // variant type.
    if (m_u8DptTyp != eDPT_Text) {
        QVariant v;
        getDataPointValue(cDptWert, v);
        if (v.typeId() != m_vWertSchwelle1.typeId() || v.typeId() != m_vWertSchwelle2.typeId())
            warn(channel + QStringLiteral("Varianttypen nicht identisch"), true);
    }
    if (m_u8DptTyp == eDPT_u32_t || m_u8DptTyp == eDPT_i32_t)
        warn(configured + cNextLine + QStringLiteral("Warnung: Der DPT-Typ ist für diese Funktion nicht definiert."),
             false);
    if (m_u8DptTyp > eDPT_Text)
        warn(channel + QStringLiteral("Es wurde ein DPT %1 konfiguriert.").arg(typName) + cNextLine
                 + QStringLiteral("Warnung: Der DPT-Typ ist für diese App nicht definiert."),
             false);
    return boGood;
}

// %L1 writes the number in the default locale, with its group separators, and %2 adds the unit: 42
// and "W" give "42 W". Text values are returned as they are, without the unit. An unsupported type
// gives an invalid variant, which lets doValueChain go on to the base class.
QVariant QLuTextWertAnzeigeModel::valueWithUnit(const QVariant& v) const
{
    const QString format = QStringLiteral("%L1 %2");
    switch (m_u8DptTyp) {
    case eDPT_u8_t:
        // The value is cut to the width of the data point and widened again to be formatted as a
        // number: 300 would show as 44.
        return format.arg(uint(u8_t(v.toUInt()))).arg(m_strUnit);
    case eDPT_i8_t:
        // The narrowing also restores the sign: a raw 255 shows as -1.
        return format.arg(int(i8_t(v.toInt()))).arg(m_strUnit);
    case eDPT_KNX_Float:
    case eDPT_Float: {
        const QString text = format.arg(v.toDouble(), 0, 'f', iGetDecimals()).arg(m_strUnit);
        LU_LOG(enLogItemModel, enLogModeVerbose,
               QStringLiteral("Double = %1, Anzahl Nachkommastellen = %2 String %3")
                   .arg(v.toDouble())
                   .arg(iGetDecimals())
                   .arg(text));
        return text;
    }
    case eDPT_u16_t:
        return format.arg(uint(u16_t(v.toUInt()))).arg(m_strUnit);
    case eDPT_i16_t:
        return format.arg(int(i16_t(v.toInt()))).arg(m_strUnit);
    case eDPT_Switch:
        return format.arg(v.toBool() ? 1 : 0).arg(m_strUnit);
    case eDPT_Scaling:
        // Raw 0 to 255 becomes 0 to 100 percent, rounded to the nearest whole number: 128 gives
        // 50.2 and shows 50, 2 gives 0.78 and shows 1. Anything above 255 counts as 255.
        return format.arg(int(std::floor(qMin(v.toUInt(), uint(cScalingMax)) * 100.0 / cScalingMax + 0.5)))
            .arg(m_strUnit);
    case eDPT_Text:
        return v.toString();
    default:
        LU_LOG(enLogItemConfig, enLogModeWarning,
               QStringLiteral("Unbekannter Datenpunkttyp Typ %1").arg(DPTTypToName(DPTTyp_t(m_u8DptTyp))));
        return QVariant();
    }
}

// Both limits belong to the lower range. With thresholds 20 and 50, the value 20 gives text 1, 21
// and 50 give text 2, and 51 gives text 3. The thresholds are expected in ascending order: if the
// first is the larger one, text 2 is never reached.
QVariant QLuTextWertAnzeigeModel::thresholdText(const QVariant& v) const
{
    int cmp1 = 0;
    int cmp2 = 0;
    auto compare = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
    // The comparison has to use the number kind of the data point; read as unsigned, a negative
    // value would land above nearly every threshold.
    switch (m_u8DptTyp) {
    case eDPT_u8_t:
    case eDPT_u16_t:
    case eDPT_Scaling:
        cmp1 = compare(v.toUInt(), m_vWertSchwelle1.toUInt());
        cmp2 = compare(v.toUInt(), m_vWertSchwelle2.toUInt());
        break;
    case eDPT_i8_t:
    case eDPT_i16_t:
        cmp1 = compare(v.toInt(), m_vWertSchwelle1.toInt());
        cmp2 = compare(v.toInt(), m_vWertSchwelle2.toInt());
        break;
    case eDPT_KNX_Float:
    case eDPT_Float:
        cmp1 = compare(v.toDouble(), m_vWertSchwelle1.toDouble());
        cmp2 = compare(v.toDouble(), m_vWertSchwelle2.toDouble());
        break;
    default:
        LU_LOG(enLogItemConfig, enLogModeWarning,
               QStringLiteral("Unbekannter Datenpunkttyp Typ %1").arg(DPTTypToName(DPTTyp_t(m_u8DptTyp))));
        return QVariant();
    }
    if (cmp1 <= 0)
        return m_strText1;
    if (cmp2 <= 0)
        return m_strText2;
    return m_strText3;
}

// An invalid variant and an empty string differ here: the first makes doValueChain ask the base
// class, the second is a valid answer that ends the search and leaves the line blank.
QVariant QLuTextWertAnzeigeModel::textToShow() const
{
    if (!m_boValueReceived)
        return m_strDefault;
    QVariant v;
    getDataPointValue(cDptWert, v);
    switch (iGetMode()) {
    case enModeZustandText:
        if (m_u8DptTyp != eDPT_Switch)
            return QVariant();
        // The first match wins, so with equal thresholds only text 1 can appear.
        if (v.toBool() == m_vWertSchwelle1.toBool())
            return m_strText1;
        if (v.toBool() == m_vWertSchwelle2.toBool())
            return m_strText2;
        // Reached only when both thresholds stand for the same state and the value is the other
        // one, such as 1 and 1 with a value of 0.
        LU_LOG(enLogItemModel, enLogModeWarning,
               QStringLiteral("Datenpunktzustand konnte keinem Wert zugeordnet werden"));
        return QString();
    case enModeWertEinheit:
        return valueWithUnit(v);
    case enModeSchwellen:
        return thresholdText(v);
    default:
        LU_LOG(enLogItemModel, enLogModeWarning, QStringLiteral("Kein sinnvoller Wert anzeigbar"));
        return QString();
    }
}

// Keys not handled here leave v untouched; doValueChain relies on that to tell an answer from
// none.
QVariant& QLuTextWertAnzeigeModel::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyTitle:
    case enKeyFocusTitle:
        v = m_strTitle;
        break;
    case enKeyFunctionTxt:
        v = textToShow();
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuTextWertAnzeigeModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified name bypasses virtual dispatch, so an override of doValue in a derived class
    // is not run from here. A v that is already valid on entry counts as answered, so callers
    // should pass an invalid one.
    QLuTextWertAnzeigeModel::doValue(key, v, sel);
    if (v.isValid())
        return v;
    return QLuListElementModel::doValueChain(key, v, sel);
}

u8_t QLuTextWertAnzeigeModel::u8GetFreigabeMode() const
{
    return 0;
}

const bool* QLuTextWertAnzeigeModel::pGetFeatureTable() const
{
    // Static, so the returned pointer stays valid after the call. The entries are positional and
    // have to follow the order of the feature enumeration.
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, false, false};
    return s_aboFeatures;
}

// --- view ----------------------------------------------------------------------------------

QLuTextWertAnzeigeView::sStaticConfig_t QLuTextWertAnzeigeView::s_config;
// Shared by all views of this class, as is s_config, so the settings are not kept per view.
bool QLuTextWertAnzeigeView::s_boConfigRead = false;

QLuTextWertAnzeigeView::QLuTextWertAnzeigeView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    readSettingsOnce();
}

QLuTextWertAnzeigeView::~QLuTextWertAnzeigeView() = default;

void QLuTextWertAnzeigeView::readSettingsOnce()
{
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_viewKeys);
}

void QLuTextWertAnzeigeView::readSettings()
{
    readViewSettings("TextWertAnzeigeView", s_config, s_viewKeys);
}

enView_t QLuTextWertAnzeigeView::enGetView() const
{
    return enViewTextWertAnzeige;
}

const char* QLuTextWertAnzeigeView::pszGetViewName() const
{
    return "QLuTextWertAnzeigeView";
}

// Paints from back to front: the background first, then title and status, then the text, and the
// drawing helper on top.
void QLuTextWertAnzeigeView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    const bool boScroll = valueOf(enKeyWithScrollBar, cNoSelector).toBool();
    const QLuPixmap& bg = rGetPixmap(enBitFocusBackground, 0, boScroll ? enPixAttributScroll : enPixAttributNoScroll,
                                     enPixAttributNone, enLayoutTypeCurrent);
    painter.drawPixmap(logger, "Bg", QPoint(0, 0), bg);

    QFont font;
    const int h = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);

    // In int: a large stretch factor times a margin must not wrap.
    const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    // With a stretch factor of 2, margins of 10 and a y of 69, a view 480 wide gets a text area
    // starting at x 20 and y 138, 440 wide.
    const int L = s * s_config.u8LeftMarginTextWertAnzeige;
    const int R = s * s_config.u8RightMarginTextWertAnzeige;
    const int Y = s * s_config.u8TextWertAnzeige_y;

    drawTitleAndStatus(painter, logger);

    // Set again because drawTitleAndStatus works on the same painter and may leave another font in
    // it.
    painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    QPen pen(Qt::SolidLine);
    painter.setPenColorAndWidthKey(pen, enColorTypeFocus, -1);

    const QString text = valueOf(enKeyFunctionTxt, cNoSelector).toString();
    // An invalid variant also turns into an empty string, so nothing is drawn when there is no
    // text to show.
    if (!text.isEmpty())
        painter.drawText(logger, "TextWertAnzeige", QRect(L, Y, width() - L - R, h), Qt::AlignHCenter, text);

    drawHelper(this, &painter, s_config.u8DrawHelper);
}
