#ifndef LUMESSAGEMVC_H
#define LUMESSAGEMVC_H

#include <QDateTime>
#include <QList>
#include <QString>

#include "mvc/basic/LuBasicModel.h"
#include "mvc/msg/LuMessageController.h"
#include "mvc/msg/LuMsg.h"

class QLuConfigBuilder;
class QLuMessageModel;
class QLuModelHandler;

// One kind of message: its type, texts and closing rules. It never appears itself; each
// appearance is a shown message made from it, which it keeps and owns until it ends.
class QLuMessageDefModel : public QLuMsg
{
    Q_OBJECT
public:
    // The built-in definition of one of the program's own message types.
    QLuMessageDefModel(QLuModelHandler* pHandler, enMsgType_t type, IconId_t icon, int titleKey, int textKey, int okKey,
                       int escKey, int minDisplayTime, bool boCloseOnTimeout, bool boShowDateTime);
    // A configured definition from a record 0xC00E.
    QLuMessageDefModel(QLuModelHandler* pHandler, const QByteArray& config, u16_t channel);
    ~QLuMessageDefModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize() { return 18; }
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& record, u16_t appId, GuiId_t guiId,
                                    u16_t icon, const QString& title, const QString& text, u8_t cfg, u8_t sound,
                                    u8_t timeBase, u8_t timeMult);

    // The built-in definitions, registered as local models of the handler.
    static void defineStdMessages(QLuModelHandler* pHandler);

    QLuMessageModel* pShowMessage(bool boActivate);
    QLuMessageModel* pShowMessage(const QString& text, bool boActivate);
    QLuMessageModel* pCreateMessage();
    QLuMessageModel* pCreateMessage(const QString& text);
    void addMessage(QLuMessageModel* pMessage);
    void removeMessage(QLuMessageModel* pMessage);
    const QList<QLuMessageModel*>& messages() const { return m_Messages; }

    enMsgType_t enGetMsgType() const { return m_enType; }
    QLuMessageDefController* pGetDefController() { return &m_Controller; }

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;

    enModelKind_t enGetModelKind() const override { return enModelKindMessageDef; }
    const bool* pGetFeatureTable() const override;
    u8_t u8GetFreigabeMode() const override { return 0; }
    GuiId_t GetGuiId() const override { return m_GuiId; }
    FunctionCode_t GetFunctionCode() const override { return m_FunctionCode; }
    GuiId_t GetParentGuiId() const override { return m_ParentGuiId; }
    u8_t GetGuiPos() const override { return m_GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_ParentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_GuiPos = pos; }

public slots:
    void closeMessage();

signals:
    void sigClosedMessage(QLuMsg::enClosingType_t closing, QLuMsg::enMsgType_t type);

private:
    // The configured text when there is one, else the text of its built-in key.
    QVariant& textOrKey(const QString& text, int key, QVariant& v, Selector_t sel) const;
    static void readSettingsOnce();

    u16_t m_FunctionCode;
    GuiId_t m_GuiId;
    GuiId_t m_ParentGuiId;
    u8_t m_GuiPos;
    QLuMessageDefController m_Controller;
    IconId_t m_Icon;
    QString m_strTitle;
    QString m_strText;
    QString m_strOkText;
    QString m_strEscText;
    int m_iTitleKey;
    int m_iTextKey;
    int m_iOkKey;
    int m_iEscKey;
    u8_t m_u8SoundIndex;
    int m_iSoundDuration;
    bool m_boInvers;
    bool m_boFollow;
    enMsgType_t m_enType;
    bool m_boSoundOn;
    bool m_boActive;
    int m_iMinDisplayTime;
    bool m_boCloseOnTimeout;
    bool m_boShowDateTime;
    QList<QLuMessageModel*> m_Messages;
};

// One appearance of a message definition, listed by the model handler while it is shown
// or waits for the screen.
class QLuMessageModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    QLuMessageModel(QLuModelHandler* pHandler, QLuMessageDefModel* pDef);
    ~QLuMessageModel() override;

    QLuMessageDefModel* pGetMessageDefModel() const { return m_pMessageDefModel; }
    QLuMessageController* pGetMessageController() const { return m_pController; }
    QLuMsg::enMsgType_t enGetMsgType() const;
    // The rank among waiting messages: alarm above warning above note above the rest.
    QLuMsg::enMsgType_t enGetSeverity() const;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;

    enModelKind_t enGetModelKind() const override { return enModelKindMessage; }
    const bool* pGetFeatureTable() const override;
    u8_t u8GetFreigabeMode() const override { return 0; }

private:
    QLuMessageController* m_pController;
    QLuMessageDefModel* m_pMessageDefModel;
    QDateTime m_CreationTime;
    bool m_boCloseOnTimeout;
};

// A shown message whose text the caller gives; it replaces the definition's text as a whole.
class QLuVarTextMessageModel : public QLuMessageModel
{
    Q_OBJECT
public:
    QLuVarTextMessageModel(QLuModelHandler* pHandler, QLuMessageDefModel* pDef, const QString& text);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;

private:
    QString m_strText;
};

#endif
