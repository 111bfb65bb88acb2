#ifndef LUACTUATORSETUPMVC_H
#define LUACTUATORSETUPMVC_H

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "mvc/list/LuListMenuModel.h"

class QLuConfigBuilder;
class QLuModelHandler;
class QLuWertSenderModel;
class QSettings;

// One value-sender entry of an actuator setup record, as the built-in configurations give it.
struct wertSender_t
{
    wertSender_t();

    // A colour scheme; wider than the schemes, so that a test record may carry a bad one.
    u32_t u8Color;
    u16_t usFunctionIcon;
    QString strTitle;
    QString strFct;
    QString strFctSlider;
    u8_t m_ucConfigDPTTyp;
    u8_t m_ucConfig1;
    i32_t m_vMinimumObjValue;
    i32_t m_vMaximumObjValue;
    i32_t m_vMinimumVisValue;
    i32_t m_vMaximumVisValue;
    i32_t m_vStepWith;
};

// The setup opens nothing of its own: entering it and moving between its value senders is
// the list's, each value's dialog is its value sender's.
class QLuActuatorSetupController : public QLuListMenuController
{
    Q_OBJECT
public:
    explicit QLuActuatorSetupController(QObject* parent);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void resetOnEntry() override;
    bool boIsInSubState() const override;
    void setState(int key) override;

private:
    int m_iState;
};

// Up to six adjustable actuator values in one list: a value sender per entry as its child,
// whose enable and value data points are coupled to the setup's own data points on its
// channel, so the values travel to and from the bus through the setup. The user's values are
// kept in the persistent-data file while the configuration of the entries stays the same.
class QLuActuatorSetupModel : public QLuListMenuModel
{
    Q_OBJECT
public:
    enum : FunctionCode_t { enAppId = 0xC01D };
    enum : int { cEntryCount = 6, cKeyEntryCount = 11301 };

    struct sPersistentConfig_tag
    {
        sPersistentConfig_tag();

        u8_t count;
        u8_t types[cEntryCount];
        QVariant minObj[cEntryCount];
        QVariant maxObj[cEntryCount];
        QVariant values[cEntryCount];
    };

    QLuActuatorSetupModel(QLuModelHandler* parent, const QByteArray& config, u16_t channel);
    ~QLuActuatorSetupModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    // Always six entries; cfg gives the number in use.
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, FunctionCode_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t pos, u8_t cfg,
                                    const wertSender_t (&senders)[cEntryCount]);

    using QLuListMenuModel::initConfig;
    bool initConfig(const QByteArray& config, u16_t channel);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool boPersistentConfigured() const override;
    QString strGetPersistentKey() const override;
    bool boPersistentDataCompatible(const QByteArray& data) const override;
    void writePersistentData() override;
    bool readPersistentRecord(QByteArray& data) override;
    void applyPersistentData(QByteArray& data) override;
    enModelKind_t enGetModelKind() const override;
    void doInit() override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    // The group in the persistent-data file; false when it holds no block this version reads.
    static bool readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& record);
    static bool writePersistentConfig(QSettings& settings, const QString& group, const sPersistentConfig_tag& record);
    // A stored or configured value as the entry's value type carries it: the file hands back
    // texts, and values are only ever compared in this form.
    static QVariant typedValue(u8_t type, const QVariant& value);

    u8_t u8GetCount() const { return m_PersistentConfig.count; }
    const sPersistentConfig_tag& persistentConfig() const { return m_PersistentConfig; }
    QList<QLuWertSenderModel*> senders() const;

public slots:
    void slotDataChanged(quint8 entry);

private:
    void createEntry(int i, enColorScheme_t colour, IconId_t icon, const QString& title, const QString& fct,
                     const QString& fctSlider, u8_t config1, const QVariant& minVis, const QVariant& maxVis,
                     const QVariant& step);

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuActuatorSetupController m_controller;
    sPersistentConfig_tag m_PersistentConfig;
    bool m_boConfigured;
    // The model handler owns the value senders.
    QList<QPointer<QLuWertSenderModel>> m_Senders;
};

#endif
