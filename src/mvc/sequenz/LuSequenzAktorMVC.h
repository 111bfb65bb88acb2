#ifndef LUSEQUENZAKTORMVC_H
#define LUSEQUENZAKTORMVC_H

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "mvc/list/LuListElement.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/sequenz/LuSequenzSchritt.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuBasicTypes.h"

class QDataStream;
class QLuConfigBuilder;
class QLuSequenzAktorModel;
class QSettings;

// One step of a sequence: the raw value of the output's type and how long it is held.
struct sWertDauerPaar_t
{
    u16_t Wert = 0;
    u16_t Dauer = 0; // seconds
};

// Plays the steps of its sequence actuator on the output and offers the function screen:
// activation, start/stop, fast run and the steps.
class QLuSequenzAktorController : public QLuListElementController
{
    Q_OBJECT
public:
    enum : int {
        enMenuAktivierung = 0,
        enMenuAktivierungOffen = 1,
        enMenuStartStop = 2,
        enMenuFast = 3,
        enMenuSchritte = 4
    };
    enum : int { enRunStopped = 0, enRunPlaying = 1, enRunFast = 2 };

    explicit QLuSequenzAktorController(QObject* parent = nullptr);
    ~QLuSequenzAktorController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int data) override;
    void doPreRun() override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    bool boIsInSubState() const override;
    void setState(int state) override;
    QLuSequenzAktorModel* pGetSequenzAktorModel() const;

    void OnAnyPlay(bool boFast);
    void OnPlay() { OnAnyPlay(false); }
    void OnFastPlay() { OnAnyPlay(true); }
    void SendNextValue(sWertDauerPaar_t pair);
    void SetStateObject(bool boPlaying);
    void OnStop();
    bool boStatusObjectOn() const;

    int iMenuState() const { return m_iMenuState; }
    int iRunState() const { return m_iRunState; }

private slots:
    void slotTimerSendeVerzoegerung();

private:
    int m_iMenuState;
    int m_iRunState;
    u8_t m_u8SchrittIndex;
    QLuTimer m_TimerSendeVerzoegerung;
};

// The sequence actuator of the records 0xC018: up to twelve timed values on one output, an end
// value when the sequence stops, and the user's changes kept in its persistent block.
class QLuSequenzAktorModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC018 };
    enum : int { cMaxSchritte = 12, cMaxDauer = 43200, cKeyStepWidth = 6101 };
    enum : eDptIndex_t { cDptFreigabe = 1, cDptOutput = 2, cDptStartStop = 3, cDptStatus = 4 };

    // The block of the persistent-data file, as the fields it is taken from.
    struct sPersistentConfigV2_tag
    {
        sWertDauerPaar_t Schritte[cMaxSchritte];
        u8_t m_ucConfig0 = 0;
        u16_t m_usWertEndeSequenz = 0;
        u8_t m_ucAnzahlSequenzschritte = 0;
        bool m_Aktiv = false;
    };
    // The record of the old file form, which had no active state.
    struct sPersistentConfig_t
    {
        sWertDauerPaar_t Schritte[cMaxSchritte];
        u8_t m_ucConfig0 = 0;
        u16_t m_usWertEndeSequenz = 0;
        u8_t m_ucAnzahlSequenzschritte = 0;
    };

    QLuSequenzAktorModel(QObject* parent, FunctionCode_t appId, const QByteArray& config, u16_t channel);
    ~QLuSequenzAktorModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    // The 0xC018 layout whatever appId says; values and durations as given.
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, u16_t appId, GuiId_t gui,
                                    GuiId_t parentGui, u8_t guiPos, const QString& title, u8_t fastDelay, u8_t config0,
                                    u8_t config1, u16_t wertEndeSequenz, u8_t anzahlSequenzschritte,
                                    const u16_t (&werte)[cMaxSchritte], const u16_t (&dauern)[cMaxSchritte]);
    static u16_t u16BoundDauer(u16_t seconds);

    static bool writePersistentData(QSettings& settings, const QString& group, const sPersistentConfigV2_tag& record);
    static bool readPersistentData(QSettings& settings, const QString& group, sPersistentConfigV2_tag& record);
    static bool readOldPersistentRecord(QDataStream& old, sPersistentConfig_t& record);
    static bool convertOldPersistentData(QDataStream& old, QSettings& settings, const QString& key);
    // The group the old file's conversion writes; the first actuator takes it over.
    static QString strLegacyPersistentKey();

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    bool boPersistentConfigured() const override { return m_boConstructed; }
    bool boOverwritePersistentData() const override { return (m_ucConfig1 & 0x80) != 0; }
    bool boPersistentDataCompatible(const QByteArray& data) const override;
    void writePersistentData() override;
    bool readPersistentRecord(QByteArray& data) override;
    void applyPersistentData(QByteArray& data) override;
    void doInit() override;
    void doConfigComplete() override;
    void doPreRun() override;
    u8_t u8GetFreigabeMode() const override { return 0; }
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    DPTTyp_t enGetDPTTyp(bool raw) const;
    bool Check(u16_t channel, quint8 step, quint16 value, DPTTyp_t type) const;
    bool PruefeKonsistenz() const;

    void SetAktiv(bool boAktiv);
    void SetWert(quint8 index, const QVariant& value);
    void SetDauer(quint8 index, u16_t seconds);
    // Fills every step model from the current steps, before the step pages show them.
    void prepareSchrittModelle();

    u8_t u8GetAnzahlSequenzschritte() const;
    sWertDauerPaar_t getSchritt(quint8 index) const;
    u16_t u16GetWertEndeSequenz() const { return m_usWertEndeSequenz; }
    u8_t u8GetFastDelay() const { return m_ucFastDelay; }
    bool boIsAktiv() const { return m_Aktiv; }
    bool boStartStopInverted() const { return (m_ucConfig1 & 0x08) != 0; }
    bool boStartAfterReset() const { return (m_ucConfig1 & 0x10) != 0; }
    bool boStatusInverted() const { return (m_ucConfig1 & 0x20) != 0; }
    bool boLoop() const { return (m_ucConfig1 & 0x40) != 0; }
    const QVariant& stepWidth() const { return m_vStepWidth; }
    const QString& title() const { return m_strTitle; }
    u8_t u8ConfiguredPos() const { return m_u8ConfiguredPos; }
    QLuListMenuModel* pGetSchrittListe() const { return m_pSchrittListe; }
    const QList<QPointer<QLuSequenzSchrittModel>>& schrittModelle() const { return m_SchrittModelle; }
    QLuSequenzAktorController& controller() { return m_Controller; }

signals:
    void sigRotateStop();

private:
    void initConfig(const QByteArray& config, u16_t channel);
    void joinSequenceList(GuiId_t listGui, GuiId_t systemMenuGui);
    sPersistentConfigV2_tag persistentRecord() const;
    // No other sequence actuator of the configuration was created before this one.
    bool boFirstActuator() const;

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuSequenzAktorController m_Controller;
    QPointer<QLuListMenuModel> m_pSchrittListe;
    // The sequence list, held by the actuator that made it, which places it in the system menu.
    QPointer<QLuListMenuModel> m_pSequenzListe;
    QList<QPointer<QLuSequenzSchrittModel>> m_SchrittModelle;
    u8_t m_ucFastDelay;
    u8_t m_ucConfig1;
    QString m_strTitle;
    bool m_boConstructed;
    QVariant m_vStepWidth;
    // The persistent record: the steps, Config0, the end value, the count and the active state.
    sWertDauerPaar_t m_Schritte[cMaxSchritte];
    u8_t m_ucConfig0;
    u16_t m_usWertEndeSequenz;
    u8_t m_ucAnzahlSequenzschritte;
    bool m_Aktiv;
    // The position the record gives; the place in the sequence list follows from it.
    u8_t m_u8ConfiguredPos;
};

// The same function from the records 0xC014, which carry the step width.
class QLuSequenzAktor2Model : public QLuSequenzAktorModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC014 };
    QLuSequenzAktor2Model(QObject* parent, FunctionCode_t appId, const QByteArray& config, u16_t channel);
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
};

#endif
