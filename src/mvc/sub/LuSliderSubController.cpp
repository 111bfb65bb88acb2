/*
 * Steps a value of the master within its limits and answers the slider view with its text and its
 * percentage. activate fetches value, step, minimum and maximum and brings them to one type, which
 * the calculations rely on; with mixed types a step does nothing and the percentage is 0. A knob
 * turn goes through changeValue, which clamps the value, redraws the page and writes to the
 * master. When caching is off, the current value is fetched again before it is used, even in const
 * methods, which is why it is mutable.
 */
#include "mvc/sub/LuSliderSubController.h"

#include "ipc/events/LuEvent.h"
#include "ipc/value/LuDPTCodec.h"
#include "mvc/basic/LuBasicController.h"
#include "util/LuBasicTypes.h"
#include "util/LuLocaleFormat.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
bool boSameType(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d)
{
    return a.typeId() == b.typeId() && a.typeId() == c.typeId() && a.typeId() == d.typeId();
}

// Values kept in the settings file come back as strings: such a value takes the slider's type.
void takeType(QVariant& v, int typeId)
{
    // Values that are no strings are left alone, so a real mismatch, such as an int step for a
    // double value, still shows up in boSameType.
    if (v.typeId() != QMetaType::QString || typeId == QMetaType::QString || typeId == QMetaType::UnknownType)
        return;
    // Converted in a copy, because a failed QVariant::convert also changes the variant; the string
    // is kept then.
    QVariant converted = v;
    if (converted.convert(QMetaType(typeId)))
        v = converted;
}

// The slider's type: the first of the values that is no string.
int sliderType(const QVariant& step, const QVariant& minimum, const QVariant& maximum, const QVariant& current)
{
    // The current value comes last, so a step or limit with a real type decides before it. With
    // strings throughout the type remains QString, which neither the steps nor the percentage
    // support.
    for (const QVariant* p : {&step, &minimum, &maximum, &current})
        if (p->typeId() != QMetaType::QString)
            return p->typeId();
    return QMetaType::QString;
}

template <typename T> T stepped(T current, T step, T minimum, T maximum, int direction)
{
    // Direction 0 counts as down. The result stops at the limit instead of skipping the step: 95
    // plus 10 with a maximum of 100 gives 100.
    if (direction <= 0)
        return current - step < minimum ? minimum : current - step;
    return current + step > maximum ? maximum : current + step;
}

// Needs minimum < maximum, which the callers check, as the division would otherwise be by zero.
// The fraction is cut off: 1 in 0 to 3 gives 33, and 0 in -50 to 50 gives 50.
quint8 percentOf(qint64 current, qint64 minimum, qint64 maximum)
{
    // 64 bits: a 32-bit range times 100 does not overflow.
    return quint8(qBound(qint64(0), (current - minimum) * 100 / (maximum - minimum), qint64(100)));
}
}

QLuDimmSliderSubController::QLuDimmSliderSubController(QObject* master, int parentKey, int valueKey)
    : QLuSubController(master, parentKey, valueKey)
    , m_u8CurrentValueCached(1)
    , m_u8ShowPercent(0)
    , m_u8Decimals(1)
    , m_u8OwnStatusText(1)
{ }

QLuDimmSliderSubController::~QLuDimmSliderSubController() = default;

enView_t QLuDimmSliderSubController::enGetView() const
{
    return enViewDimmDlg;
}

QVariant QLuDimmSliderSubController::masterValue(int key) const
{
    // An invalid variant without a master, which reads as an empty text and lets doValueChain go
    // on to the base class.
    return pGetMaster() ? value(key, cNoSelector) : QVariant();
}

void QLuDimmSliderSubController::activate()
{
    // Without a master the former values stay.
    if (!pGetMaster())
        return;
    m_current = value(enKeySliderSubCCurrentValue, cNoSelector);
    m_step = value(enKeySliderSubCStepValue, cNoSelector);
    m_minimum = value(enKeySliderSubCMinValue, cNoSelector);
    m_maximum = value(enKeySliderSubCMaxValue, cNoSelector);
    const int type = sliderType(m_step, m_minimum, m_maximum, m_current);
    for (QVariant* p : {&m_current, &m_step, &m_minimum, &m_maximum})
        takeType(*p, type);
    // Mixed types are just reported here; changeValue and calculatePercent check again and refuse
    // to work with them.
    if (!boSameType(m_current, m_step, m_minimum, m_maximum))
        LU_LOG(enLogItemController, enLogModeWarning, "QVariant-Typen sind nicht gleich!");
}

void QLuDimmSliderSubController::refreshCurrentValue() const
{
    if (m_u8CurrentValueCached || !pGetMaster())
        return;
    m_current = value(enKeySliderSubCCurrentValue, cNoSelector);
    // The fresh value may be a string again, so it takes the type the step and the limits got in
    // activate.
    takeType(m_current, sliderType(m_step, m_minimum, m_maximum, m_current));
}

void QLuDimmSliderSubController::changeValue(const QVariant& step, const int& direction)
{
    refreshCurrentValue();
    // Nothing is redrawn or written for mixed types, since the conversions below would compare
    // unlike values.
    if (!boSameType(m_current, step, m_minimum, m_maximum))
        return;
    switch (m_current.typeId()) {
    case QMetaType::Bool:
        // A bool has no use for the size of the step: turning right switches on, turning left
        // switches off.
        if (direction < 0 && m_current.toBool())
            m_current = false;
        else if (direction > 0 && !m_current.toBool())
            m_current = true;
        break;
    case QMetaType::Int:
        // Computed in 64 bits, so a step beyond the int range meets the limit before the result is
        // cut back to int.
        m_current =
            int(stepped<qint64>(m_current.toInt(), step.toInt(), m_minimum.toInt(), m_maximum.toInt(), direction));
        break;
    case QMetaType::UInt:
        // In 64 bits the step below the minimum cannot wrap around 0.
        m_current =
            uint(stepped<qint64>(m_current.toUInt(), step.toUInt(), m_minimum.toUInt(), m_maximum.toUInt(), direction));
        break;
    case QMetaType::Double:
        m_current = stepped<double>(m_current.toDouble(), step.toDouble(), m_minimum.toDouble(), m_maximum.toDouble(),
                                    direction);
        break;
    default:
        LU_LOG(enLogItemController, enLogModeError,
               QStringLiteral("unbekannter QVarianttyp %1").arg(m_current.typeId()));
        break;
    }
    updateView(-1, enViewOwn);
    // Written even when the value was already at its limit. The key of the active page goes along
    // as selector, by which a master with several sliders can tell them apart.
    if (QLuBasicController* pMaster = pGetMaster())
        pMaster->setVal(enKeySliderSubCCurrentValue, m_current, pMaster->iGetActiveSubControllerKey(), true);
}

quint8 QLuDimmSliderSubController::calculatePercent() const
{
    refreshCurrentValue();
    if (!boSameType(m_current, m_step, m_minimum, m_maximum)) {
        LU_LOG(enLogItemController, enLogModeError, "QVarianttypen stimmen nicht überein");
        return 0;
    }
    switch (m_current.typeId()) {
    case QMetaType::Bool:
        return m_current.toBool() ? 100 : 0;
    case QMetaType::Int:
        // An empty or reversed range has no position, and the check keeps the division in
        // percentOf away from zero.
        if (m_minimum.toInt() >= m_maximum.toInt())
            return 0;
        return percentOf(m_current.toInt(), m_minimum.toInt(), m_maximum.toInt());
    case QMetaType::UInt: {
        if (m_minimum.toUInt() >= m_maximum.toUInt())
            return 0;
        // The arguments widen to 64 bits before the subtraction, so a value below the minimum
        // becomes negative and is bounded to 0 instead of wrapping around.
        const quint8 percent = percentOf(m_current.toUInt(), m_minimum.toUInt(), m_maximum.toUInt());
        LU_LOG(enLogItemModel, enLogModeVerbose, QStringLiteral("calculatePercent %1").arg(percent));
        return percent;
    }
    case QMetaType::Double: {
        const double minimum = m_minimum.toDouble();
        const double maximum = m_maximum.toDouble();
        // Written as a negation so that a NaN limit, for which every comparison is false, also
        // ends here.
        if (!(minimum < maximum))
            return 0;
        const double percent = (m_current.toDouble() - minimum) * 100 / (maximum - minimum);
        // Also a NaN ends at 0.
        return percent > 0 ? quint8(qMin(percent, 100.0)) : 0;
    }
    default:
        LU_LOG(enLogItemController, enLogModeError,
               QStringLiteral("unbekannter QVarianttyp %1").arg(m_current.typeId()));
        return 0;
    }
}

QString QLuDimmSliderSubController::valueText() const
{
    refreshCurrentValue();
    // A bool shows neither a number nor a unit.
    if (m_current.typeId() == QMetaType::Bool)
        return QString();
    QString text;
    // %L1 writes the number with the locale's separators; the value is rounded to the same number
    // of decimals that is then printed.
    if (m_u8ShowPercent)
        text = QStringLiteral("%L1").arg(roundToDecimals(VariantPercent(m_minimum, m_current, m_maximum), m_u8Decimals),
                                         0, 'f', m_u8Decimals);
    else
        text = LocaleNumberToString(m_current, m_u8Decimals);
    return text + masterValue(enKeySliderSubCUnit).toString();
}

bool QLuDimmSliderSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateRight:
        changeValue(m_step, 1);
        return true;
    case QLuEvent::EV_GuiOperationRotateLeft:
        changeValue(m_step, -1);
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob:
    case QLuEvent::EV_GuiOperationReleaseMenu:
        // Both releases just close the page. The steps have already reached the master, so there
        // is nothing to confirm and menu does not undo them.
        if (QLuBasicController* pMaster = pGetMaster()) {
            pMaster->resumeSubController();
            pMaster->updateViewData(100, enViewTitleLine);
        }
        return true;
    default:
        return QLuSubController::doCustomLuEvent(pEvent);
    }
}

QVariant& QLuDimmSliderSubController::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeyStatusIcon:
        v = masterValue(enKeySliderSubCStatusIcon);
        break;
    case enKeyStatusIconAttr:
        v = masterValue(enKeySliderSubCStatusIconAttr);
        break;
    case enKeyStatusText:
        // Both ways give a valid string, so the status text is not looked up further along the
        // chain, unlike the icons and texts the master leaves unanswered.
        v = m_u8OwnStatusText
            ? valueText()
            : masterValue(enKeySliderSubCStatusText).toString() + masterValue(enKeySliderSubCUnit).toString();
        break;
    case enKeyTitleIcon:
        v = masterValue(enKeySliderSubCTitleIcon);
        break;
    case enKeyTitleIconAttr:
        v = masterValue(enKeySliderSubCTitleIconAttr);
        break;
    case enKeyMinText:
        v = masterValue(enKeySliderSubCMinText);
        break;
    case enKeyMaxText:
        v = masterValue(enKeySliderSubCMaxText);
        break;
    case enKeyOkText:
        v = masterValue(enKeySliderSubCOkText);
        break;
    case enKeyPercent:
        // fromValue keeps the type uchar in the variant, where a plain number would be promoted to
        // int.
        v = QVariant::fromValue<uchar>(calculatePercent());
        break;
    default:
        break;
    }
    return v;
}

QVariant& QLuDimmSliderSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuDimmSliderSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuSubController::doValueChain(key, v, sel);
    return v;
}
