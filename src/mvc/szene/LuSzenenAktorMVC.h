#ifndef LUSZENENAKTORMVC_H
#define LUSZENENAKTORMVC_H

#include <QList>
#include <QStringList>

#include "mvc/list/LuListElement.h"
#include "qtx/LuTimerDateTime.h"

class QDataStream;
class QLuAktorModel;
class QLuConfigBuilder;
class QLuListMenuModel;
class QLuLogger;
class QSettings;
class QLuSzenenAktorModel;

// The light-scene actuator's screen and its bus side: the scene list, the scene page with its
// actions, and the play and record runs started from the page or by a scene call telegram.
class QLuSzenenAktorController : public QLuListElementController
{
    Q_OBJECT
public:
    enum enRunState_t : int { enRunIdle = 0, enRunPlaying = 1, enRunRecording = 2 };

    explicit QLuSzenenAktorController(QObject* parent = nullptr);
    ~QLuSzenenAktorController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void updatedDataByModel(int index) override;
    void doPreRun() override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    bool boIsInSubState() const override;
    void setState(int state) override;
    QLuSzenenAktorModel* pGetSzenenAktorModel() const;

    void OnPlay(quint8 scene);
    void OnRecord(quint8 scene);
    qint8 TranslateSceneNumberToSceneIndex(quint8 number) const;
    // From group upwards; the group found is written back.
    bool CheckForNextActiveActor(quint8 scene, quint8& group) const;
    void SendLightSceneAktorGroup(quint8 scene, quint8 group);
    void SendReadRequestForAktorGroup(quint8 group);
    void RecordNextAktorGroup();

    int iMenuState() const { return m_iMenuState; }
    int iRunState() const { return m_iRunState; }
    u8_t u8SelectedScene() const { return m_u8SelectedScene; }

private slots:
    void slotTimerSendeVerzoegerung();
    void slotTimerReadRequestTimeOut();

private:
    QVariant& doValueEntry(int key, QVariant& v) const;
    QVariant& doValueSzenenAktorMenu(int key, QVariant& v, Selector_t sel) const;
    bool doScenePageEvent(QLuEvent* pEvent);

    int m_iMenuState;
    bool m_boSceneActive;
    u8_t m_u8SelectedScene;
    u8_t m_u8AktorGruppe;
    u8_t m_u8Szene;
    int m_iReadRequestDptIndex;
    QLuTimer m_TimerSendeVerzoegerung;
    QLuTimer m_TimerReadRequestTimeOut;
    int m_iRunState;
};

// The light-scene actuator (AppId 0xC016): up to ten scenes, each a KNX scene number and one
// stored value per actuator group, over up to ten actuator groups, each an entry of the
// function's own group list.
class QLuSzenenAktorModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC016 };
    enum : int { cMaxScenes = 10, cMaxGroups = 10, cRecordSize = 296 };
    enum : eDptIndex_t { cDptSceneCall = 1 };
    // Bits of a scene's configuration word; the groups 9 and 10 take the bits 14 and 15.
    enum : u16_t {
        cCfgSzActive = 0x0100,
        cCfgSzSendAtStart = 0x0200,
        cCfgSzRecordable = 0x0400,
        cCfgSzGroupListEnabled = 0x0800,
        // What the installer allows the scene; the device never changes these bits.
        cCfgSzInstallerBits = cCfgSzSendAtStart | cCfgSzRecordable | cCfgSzGroupListEnabled
    };
    // The type that stands for a group index at or beyond the group count.
    enum : u8_t { cGroupTypeNone = 7 };

    struct sLightsceneMemory_t
    {
        u8_t m_ucSzenenNummer = 0;
        u16_t m_usConfigSzene = 0;
        u16_t m_usWertMemoObj[cMaxGroups] = {};
    };
    // What the user changes and the persistent-data file keeps; its byte block is the old
    // file's stream form, the group types first.
    struct sPersistentConfig_tag
    {
        u8_t m_ucaConfigAktorGruppe[cMaxGroups] = {};
        sLightsceneMemory_t sLightsceneMemory[cMaxScenes];
    };

    static eDptIndex_t enableDpt(u8_t scene) { return eDptIndex_t(2 * scene + 2); }
    static eDptIndex_t memoDpt(u8_t group) { return eDptIndex_t(2 * group + 3); }

    QLuSzenenAktorModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuSzenenAktorModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t pos, const QStringList& sceneTexts,
                                    const QStringList& groupTitles, u8_t tmrBasis, u8_t tmrFaktor, u8_t scenes,
                                    u8_t groups, const u8_t groupTypes[cMaxGroups], u8_t config0,
                                    const u8_t cfgSzHigh[cMaxScenes], const u8_t cfgSzLow[cMaxScenes],
                                    const u8_t sceneNumbers[cMaxScenes],
                                    const u16_t values[cMaxScenes][cMaxGroups]);
    static DPTTyp_t GetDptTyp(u8_t groupType);

    static bool readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& record);
    static bool writePersistentData(QSettings& settings, const QString& group, const sPersistentConfig_tag& record);
    // The old file's stream stands right behind the record's type name.
    static bool convertOldPersistentData(QDataStream& old, QSettings& settings, const QString& key);

    u8_t u8GetNumberOfScenes() const { return m_ucNumberOfScenes; }
    u8_t u8GetNumberOfActorGroups() const { return m_ucNumberOfActorGroups; }
    u8_t u8GetAktorGruppenTyp(u8_t group) const;
    u8_t u8GetConfigAktorGruppe(u8_t group) const;
    // No range check: scene below 10.
    sLightsceneMemory_t* pGetLightsceneMemory(u8_t scene) { return &m_PersistentConfig.sLightsceneMemory[scene]; }
    const sLightsceneMemory_t* pGetLightsceneMemory(u8_t scene) const
    {
        return &m_PersistentConfig.sLightsceneMemory[scene];
    }
    u32_t u32GetSendDelay() const { return m_u32SendDelay; }
    QString strGetSceneText(u8_t scene) const;
    QString strGetGroupTitle(u8_t group) const;
    bool boIsSceneActive(u8_t scene) const;
    bool boIsSceneRecordable(u8_t scene) const;
    bool boIsSceneGroupListEnabled(u8_t scene) const;
    bool boIsAktorInScene(u8_t scene, u8_t group) const;
    void setAktorInScene(u8_t scene, u8_t group, bool boIn);
    void setSceneActive(u8_t scene, bool boActive);
    QVariant vGetSceneAktorValue(u8_t scene, u8_t group) const;
    // A value as the scene memory keeps it for the group's type.
    u16_t u16StoredForm(u8_t group, const QVariant& value) const;
    // Stores, sends unconfirmed on the group's memo object and writes the persistent block.
    void setSceneAktorValue(quint8 scene, quint8 group, const QVariant& value);
    // Hands each group entry its value and membership in the scene.
    void PrepareAktorGroupsForScene(quint8 scene);
    QLuListMenuModel* pGetGroupList() const { return m_pGroupList; }
    const QList<QLuAktorModel*>& aktorModels() const { return m_AktorModels; }
    const sPersistentConfig_tag& persistentConfig() const { return m_PersistentConfig; }
    QLuSzenenAktorController& controller() { return m_Controller; }
    void writePersistentBlock();

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool boPersistentConfigured() const override { return m_boConfigured; }
    bool boOverwritePersistentData() const override { return (m_ucConfig0 & 0x01) != 0; }
    bool boPersistentDataCompatible(const QByteArray& data) const override;
    void writePersistentData() override;
    bool readPersistentRecord(QByteArray& data) override;
    void applyPersistentData(QByteArray& data) override;
    void doInit() override;
    enModelKind_t enGetModelKind() const override;
    void doPreRun() override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

signals:
    void sigRotateStop();

private:
    // A faulty record still configures the model: each field's fault is logged and reading goes on.
    bool initConfig(const QByteArray& config, u16_t channel);
    bool boSceneBit(u8_t scene, u16_t mask) const;

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuSzenenAktorController m_Controller;
    sPersistentConfig_tag m_PersistentConfig;
    bool m_boConfigured;
    u8_t m_ucTmrBasis;
    u8_t m_ucTmrFaktor;
    // At most 10 each, whatever the record says.
    u8_t m_ucNumberOfScenes;
    u8_t m_ucNumberOfActorGroups;
    u8_t m_ucConfig0;
    u32_t m_u32SendDelay;
    QStringList m_GroupTitles;
    QStringList m_SceneTexts;
    // Owned by the model handler, as are the group entries.
    QLuListMenuModel* m_pGroupList;
    QList<QLuAktorModel*> m_AktorModels;
};

#endif
