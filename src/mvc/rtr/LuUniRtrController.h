#ifndef LUUNIRTRCONTROLLER_H
#define LUUNIRTRCONTROLLER_H

#include <QString>

#include <array>

#include "mvc/list/LuListElement.h"
#include "mvc/statusbar/LuRtrState.h"
#include "rtc_core/RtcCore.h"
#include "util/LuPixTypes.h"

class QLuTimer;
class QLuUniRtrModel;

// What the user sees of a room temperature controller and what the knob does there: the list
// entry, the main page (a row of entries while the core is in presence or comfort, one icon
// for every other core state) and the set-point and fan pages. Bus values go on into the core
// from here. The fourteen timers are the core's pool, started and stopped only by the binding.
class QLuUniRtrController : public QLuListElementController
{
    Q_OBJECT
public:
    enum enState_t {
        enStateList = 0,
        enStateMalfunction = 1,
        enStateOverrideProtect_Heat = 2,
        enStateOverrideProtect_Cool = 3,
        enStateOverrideComfort = 4,
        enStateOverrideEco = 5,
        enStateOverrideStandby = 6,
        enStateCondensateAlarm = 7,
        enStateDewAlarm = 8,
        enStateWindowOpen = 9,
        enStateOff = 10,
        enStatePresence_Setpoint = 11,
        enStatePresence_Setpoint_Sub = 12,
        enStatePresence_OnOff = 13,
        enStatePresence_Fan = 14,
        enStatePresence_Fan_Sub = 15,
        enStatePresence_Switch_Heat = 16,
        enStatePresence_Switch_Cool = 17,
        enStateProtect_Heat = 18,
        enStateProtect_Cool = 19,
        enStateComfort_Setpoint = 20,
        enStateComfort_Setpoint_Sub = 21,
        enStateComfort_Eco = 22,
        enStateComfort_OnOff = 23,
        enStateComfort_Fan = 24,
        enStateComfort_Fan_Sub = 25,
        enStateComfort_Switch_Heat = 26,
        enStateComfort_Switch_Cool = 27,
        enStateEco = 28,
        enStateStandby = 29
    };
    Q_ENUM(enState_t)

    // Keys the controller answers for its pages and views.
    enum : int {
        enKeySetpointTitle = 11401,
        enKeyFanTitle = 11402,
        enKeySetpointText = 16504,
        enKeySetpointColor = 16505,
        enKeyFanStatusText = 16507,
        enKeyFanLevelText = 16701
    };

    enum { cTimerCount = 14 };
    // The longest period one run of a controller timer can take.
    static constexpr u_int32_t cMaxTimerPart = 2147483647u;

    explicit QLuUniRtrController(QObject* parent = nullptr);
    ~QLuUniRtrController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int idx) override;
    void doInit() override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    void setState(int key) override;
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    bool boIsInSubState() const override;
    void noSubControllerActive() override;

    // The core's state onto the page state.
    void UpdateStateP(enRtrState_t enRtrState) const;
    // The controller's own refresh; unlike a refresh the model starts, it may leave enStateList.
    void refresh();

    // Timer n (0 … 13) of the pool, for the binding.
    QLuTimer* pGetTimer(int n) const;
    i8_t s8GetFreeTimer() const;
    void setTimerCallback(int n, RTC_TimerCallback_t pfnCallback);
    // A period longer than one run of a controller timer runs in parts; the core hears of the
    // expiry only after the whole period.
    void startCoreTimer(int n, u_int32_t ulPeriodMs);
    void stopCoreTimer(int n);
    u_int32_t u32RemainingMs(int n) const;
    void TimerTimout(u8_t n);

    QString strGetPageText() const;
    u8_t u8GetEntryCount() const;
    IconId_t enGetEntryIcon(int i) const;
    int enGetEntrySize(int i) const;
    enPixAttribut_t enGetEntryAttribut(int i) const;
    bool boMoveSelection(bool boLeft);
    bool boOperable() const;
    QString strSetpointText() const;

    QLuUniRtrModel* pGetUniRtrModel() const;
    bool boIsCooling() const;
    enState_t enGetState() const;
    bool boTempReceived() const;
    void setTempReceived();
    bool boFahrenheitReceived() const;
    static int iReentryCount();

private slots:
    void Timer0Timout();
    void Timer1Timout();
    void Timer2Timout();
    void Timer3Timout();
    void Timer4Timout();
    void Timer5Timout();
    void Timer6Timout();
    void Timer7Timout();
    void Timer8Timout();
    void Timer9Timout();
    void TimerATimout();
    void TimerBTimout();
    void TimerCTimout();
    void TimerDTimout();

private:
    // The selection step of boMoveSelection; const because the state refresh moves it too.
    bool boStepSelection(bool boLeft) const;
    void performRelease();
    void showActiveView();

    bool m_boTempReceived = false;
    bool m_boFahrenheitReceived = false;
    mutable enState_t m_enRtrState = enStateList;
    mutable bool m_boOwnRefresh = false;
    std::array<QLuTimer*, cTimerCount> m_aTimer{};
    std::array<RTC_TimerCallback_t, cTimerCount> m_apfnTimerCallback{};
    std::array<u_int32_t, cTimerCount> m_aulRemainingMs{};

    static int s_iReentry;
};

#endif
