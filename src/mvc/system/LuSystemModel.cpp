/*
 * Sets up the device-wide model, whose timers and controller live exactly as long as it does, and
 * carries the authorisation, layout and start-up steps. The constructor takes over the static
 * settings first, then creates the timers, then asks for the maximum brightness. Key access runs
 * through value() and setVal(), which pass straight to doValue() and doSetVal(). Changes that
 * affect the whole display, a new layout or an expired authorisation, end in an update of the root
 * view, which is skipped while there are no services or no such view.
 */
#include "mvc/system/LuSystemModel.h"

#include "core/LuMvcServices.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/view/LuBasicView.h"
#include "qtx/LuPainter.h"
#include "qtx/LuPixHandler.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"

QLuSystemModel::LanguageInstaller_t QLuSystemModel::s_pLanguageInstaller = nullptr;

QLuSystemModel::QLuSystemModel(QLuModelHandler* pHandler, const QByteArray& config, u16_t channel)
    : QLuBasicModel(pHandler, config, channel)
    , m_u32AuthorisationTimeout(0)
    , m_u16PinCode(0)
    , m_iAuthorisationLevel(0)
    , m_boKnobLongPressActive(false)
    , m_i32KnobLongPressDuration(0)
    , m_u32CleaningTime(0)
    , m_boUseDithering(false)
    , m_boDoClipColor565(false)
    , m_boDateInStatusLine(false)
    , m_boTimeInStatusLine(false)
    , m_u8DateTimeInterval100ms(0)
    , m_u8BlinkPeriod100ms(0)
    , m_boWithWeekday(true)
    , m_fTimeZone(0)
    , m_fLongitudeDegree(0)
    , m_fLatitudeDegree(0)
    , m_u8DateTimeMode(2)
    , m_au16StandardGuiIds{}
    , m_u8BacklightValueMin(0)
    , m_boBacklightIsOn(false)
    , m_boBacklightIsDayMode(true)
    , m_u16MaxBrightness(0)
    , m_boPowerSave(false)
    , m_sPersistentConfig{}
    , m_boPersistentConfigured(false)
    , m_u8Layout(0)
    , m_u8ConfiguredLayout(0)
    , m_boDateTimeOneDpt(false)
    , m_boDateTimeNoSend(true)
    , m_boOverwritePersistentData(false)
    , m_u16MenuLongPressDuration(0)
    , m_pSysDateTimeSendTimer(nullptr)
    , m_pSoundDurationTimer(nullptr)
    , m_pAuthorisationTimer(nullptr)
    , m_Controller(nullptr)
{
    // Members are constructed before this body runs, so the address already points to a complete
    // controller.
    setController(&m_Controller);
    m_sPersistentConfig.u8DateFormatIdx = 0;
    m_sPersistentConfig.u8TimeFormatIdx = 0;
    initStaticConfig();
    setVarFromSettings();
    m_iAuthorisationLevel = 0;

    m_pAuthorisationTimer = new QLuTimer(QStringLiteral("AuthorisationTimeout"), this);
    m_pAuthorisationTimer->setSingleShot(true);
    connect(m_pAuthorisationTimer, &QLuTimer::timeout, this, &QLuSystemModel::AuthorisationTimeoutOver);
    m_pSoundDurationTimer = new QLuTimer(QStringLiteral("SoundDuration"), this);
    m_pSoundDurationTimer->setSingleShot(true);
    connect(m_pSoundDurationTimer, &QLuTimer::timeout, this, &QLuSystemModel::stopSound);
    // Not single-shot, unlike the other timers here: it keeps calling slotSendCurrentTime until it
    // is stopped.
    m_pSysDateTimeSendTimer = new QLuTimer(QStringLiteral("SysDateTimeSend"), this);
    connect(m_pSysDateTimeSendTimer, &QLuTimer::timeout, this, &QLuSystemModel::slotSendCurrentTime);
    m_pBacklightRetryTimer = new QLuTimer(QStringLiteral("BacklightRetry"), this);
    m_pBacklightRetryTimer->setSingleShot(true);
    connect(m_pBacklightRetryTimer, &QLuTimer::timeout, this, [this] { boTryBacklightValue(); });
    m_pMaxBrightnessRetryTimer = new QLuTimer(QStringLiteral("MaxBrightnessRetry"), this);
    m_pMaxBrightnessRetryTimer->setSingleShot(true);
    connect(m_pMaxBrightnessRetryTimer, &QLuTimer::timeout, this, &QLuSystemModel::tryMaxBrightness);

    m_u8DateTimeMode = 2;
    m_boDateTimeNoSend = true;
    // Runs last, when the brightness retry timer already exists and is connected to
    // tryMaxBrightness.
    readMaxBrightness();
}

QLuSystemModel::~QLuSystemModel()
{
    // A sound still running goes with the model that started it: after a clear, a new system
    // model or the end of the program nobody is left whose timer would stop the knob's buzzer.
    if (m_pSoundDurationTimer)
        stopSoundIfActive();
    // The list holds the addresses of the members, so that the pointers themselves become null.
    // The timers are children of this object, and deleting a child removes it from its parent, so
    // QObject does not delete it a second time.
    for (QLuTimer** ppTimer :
         {&m_pSysDateTimeSendTimer, &m_pSoundDurationTimer, &m_pAuthorisationTimer, &m_pBacklightRetryTimer,
          &m_pMaxBrightnessRetryTimer}) {
        if (*ppTimer) {
            (*ppTimer)->stop();
            delete *ppTimer;
            *ppTimer = nullptr;
        }
    }
}

QLuBasicModel* QLuSystemModel::pGetInstance(const QByteArray& config, u16_t channel)
{
    return new QLuSystemModel(pGetModelHandler(), config, channel);
}

void QLuSystemModel::setLanguageInstaller(LanguageInstaller_t pInstaller)
{
    s_pLanguageInstaller = pInstaller;
}

void QLuSystemModel::installLanguage(const QString& language) const
{
    // Without an installer the request is dropped silently.
    if (s_pLanguageInstaller)
        s_pLanguageInstaller(language);
}

QVariant& QLuSystemModel::value(int key, QVariant& v, Selector_t sel, bool) const
{
    return doValue(key, v, sel);
}

bool QLuSystemModel::setVal(int key, const QVariant& v, Selector_t sel, bool)
{
    return doSetVal(key, v, sel);
}

// A wrong pin changes neither the level reached nor the running timeout. A correct one sets the
// level to exactly the given value, which can also lower it.
bool QLuSystemModel::boCheckPinCode(int pin, int level)
{
    if (pin != m_u16PinCode)
        return false;
    // With a timeout of 0 no timer is started, so the level is not taken back by time.
    if (m_u32AuthorisationTimeout != 0)
        m_pAuthorisationTimer->start(int(m_u32AuthorisationTimeout));
    m_iAuthorisationLevel = level;
    return true;
}

bool QLuSystemModel::boCheckAuthorisation(int level) const
{
    // Levels include the lower ones: after level 2 was granted, requests for 1 and 2 pass and 3
    // fails.
    return m_iAuthorisationLevel >= level;
}

void QLuSystemModel::AuthorisationTimeoutOver()
{
    m_pAuthorisationTimer->stop();
    m_iAuthorisationLevel = 0;
    QLuMvcServices* pServices = QLuMvcServices::pGet();
    if (QLuBasicView* pRoot = pServices ? pServices->pGetView(enViewRoot) : nullptr)
        pServices->updateViewData(pRoot, -1);
}

void QLuSystemModel::setLayout(u8_t layout)
{
    // Values above 2 fall back to layout 0, so a 3 is stored as 0 and the enum cast below stays
    // within 0 to 2.
    m_u8Layout = layout > 2 ? 0 : layout;
    pGetPixHandler()->setDefaultLayout(enLayoutType_t(m_u8Layout));
    // With Kro rendering on, layouts 0 and 1 give 1 and layout 2 gives 0; with it off the result
    // is 0 for each layout.
    QLuPainter::s_iKroFontRenderer = s_sStaticConfig.boUseKroRendering ? int(m_u8Layout != 2) : 0;
    QLuMvcServices* pServices = QLuMvcServices::pGet();
    if (QLuBasicView* pRoot = pServices ? pServices->pGetView(enViewRoot) : nullptr)
        pServices->updateViewData(pRoot, -1);
}

void QLuSystemModel::doPreRun()
{
    setVal(enSysKeyLayout, m_u8ConfiguredLayout, cNoSelector, true);
    updateBacklight();
}

void QLuSystemModel::doReInit()
{
    QLuModelHandler* pHandler = pGetModelHandler();
    // The call is forwarded to the controller of the model with function code 0xFFF2; without a
    // handler, that model or its controller nothing happens.
    QLuBasicModel* pDateTime = pHandler ? pHandler->pGetModelByFunctionCode(0xFFF2) : nullptr;
    if (pDateTime && pDateTime->pGetController())
        pDateTime->pGetController()->doReInit();
}

const bool* QLuSystemModel::pGetFeatureTable() const
{
    // Static, so the returned pointer stays valid after the call. Only entries 0 and 6 are set.
    static const bool table[enFeatureCount] = {true, false, false, false, false, false, true, false};
    return table;
}
