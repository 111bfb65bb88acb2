#ifndef LUTIMERMVC_H
#define LUTIMERMVC_H

#include <QObject>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include "mvc/list/LuListElement.h"
#include "util/LuBasicTypes.h"

class QLuConfigBuilder;
class QLuTimerModel;

enum enTimerStatus_t : int { enTimerStatusStopped = 0, enTimerStatusRun = 1, enTimerStatusPause = 2 };

// The countdown engine: a preset, the remaining time and a one-second tick while it runs.
class ShortTimer : public QObject
{
    Q_OBJECT
public:
    explicit ShortTimer(QObject* parent);
    ~ShortTimer() override;

    // Also while running: the countdown goes on from the new preset.
    void setPresetTime(QTime preset);
    QTime presetTime() const { return m_presetTime; }
    QTime remainingTime() const { return m_remainingTime; }
    int timerStatus() const { return m_status; }
    // A status outside 0..2 or the current one changes nothing.
    void setTimerStatus(int status);

signals:
    void shortTimerStopped();
    void shortTimerStart();
    void shortTimerFinished();
    void shortTimerPaused(QTime remaining);
    void shortTimerRun(QTime remaining);

public slots:
    void slotSecond();

private:
    QTime m_presetTime;
    QTime m_remainingTime;
    int m_status;
    QPointer<QTimer> m_pTickTimer;
};

// The countdown's screen: the list entry, the dialog with minutes, seconds, play/pause, stop
// and the settings icon, and the sound page.
class QLuTimerController : public QLuListElementController
{
    Q_OBJECT
public:
    enum : int {
        enStateEntry = 0,
        enStateMinutes = 1,
        enStateEditMinutes = 2,
        enStateSeconds = 3,
        enStateEditSeconds = 4,
        enStatePlay = 5,
        enStateStop = 6,
        enStateSettings = 7,
        enStateSoundPage = 8
    };
    // What the dialog view asks: the digits (selector 0 minutes, 1 seconds), the button symbols
    // (selector 2 play/pause, 3 stop), the settings icon and its size.
    enum : int { cKeyDigits = 16101, cKeyButtonIcon = 16102, cKeySettingsIcon = 16103, cKeySettingsIconSize = 16104 };
    enum : int { cKeyTextSoundOn = 11005, cKeyTextSoundOff = 11006 };
    enum : int { enFieldMinutes = 0, enFieldSeconds = 1 };

    explicit QLuTimerController(QObject* parent);
    ~QLuTimerController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    bool boIsInSubState() const override;
    void setState(int state) override;

    // One unit per step; minutes wrap at 0..99, seconds at 0..59, then the time is held in
    // 00:00..99:59.
    void changeEditTime(int delta, int field);

    int iState() const { return m_iState; }
    QTime editTime() const { return m_editTime; }
    bool boBlinkPhase() const { return m_boBlinkPhase; }
    const QTimer& blinkTimer() const { return m_BlinkTimer; }

public slots:
    void slotBlinkTimer();

private:
    QLuTimerModel* pGetTimerModel() const;
    QTime presetOfModel() const;
    int iTimerStatus() const;
    void moveTo(int state);
    void startEditing(int state);
    void show();

    int m_iState;
    bool m_boBlinkPhase;
    QTimer m_BlinkTimer;
    QTime m_editTime;
};

// The countdown timer of the records 0xC011: up to 99:59, started, paused and stopped in its
// dialog, a switch value on Obj_Timer at start and at stop, and the buzzer and the timer
// message at the end. Nothing of it is kept across a restart.
class QLuTimerModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC011 };
    enum : eDptIndex_t { cDptTimer = 1 };
    enum : int {
        cKeyConfigured = 11001,
        cKeyPreset = 11002,
        cKeyStatus = 11003,
        cKeySoundOn = 11004,
        cKeySettingsTitle = 700
    };

    QLuTimerModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuTimerModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t gui,
                                    GuiId_t parentGui, u8_t pos, u8_t cfg, u8_t sound, u8_t timeBase, u8_t timeMult);

    bool initConfig(const QByteArray& config, u16_t channel);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void doInit() override { }
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    ShortTimer* pGetShortTimer() const { return m_pShortTimer; }
    QLuTimerController& controller() { return m_Controller; }
    bool boSoundOn() const { return m_boSoundOn; }
    bool boValueAtStart() const { return m_boValueAtStart; }
    bool boValueAtStop() const { return m_boValueAtStop; }
    u32_t u32SoundIndex() const { return m_u32SoundIndex; }
    u32_t u32SoundDuration() const { return m_u32SoundDuration; }

public slots:
    void slotTimerStopped();
    void slotTimerStart();
    void slotTimerFinished();
    void slotTimerPaused(QTime remaining);
    void slotTimerRun(QTime remaining);

private:
    void setStatusLine(int status, const QTime* pRemaining);

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    ShortTimer* m_pShortTimer;
    QLuTimerController m_Controller;
    bool m_boConfigured;
    u8_t m_u8Cfg;
    bool m_boSoundOn;
    bool m_boValueAtStart;
    bool m_boValueAtStop;
    u32_t m_u32SoundIndex;
    u32_t m_u32SoundDuration;
};

#endif
