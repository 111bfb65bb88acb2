/*
 * Declares the pair that operates a blind: a model built from a configuration record, and the
 * controller it holds as a member, so both live equally long. The controller keeps just a position
 * and two flags, while the name, the command texts and the data points stay with the model.
 * Changing the position is what switches between list entry and dialog. The second model differs
 * from the first only in its AppId and record size.
 */
#ifndef LUJALOUSIEMVC_H
#define LUJALOUSIEMVC_H

#include <QString>

#include "mvc/list/LuListElement.h"
#include "util/LuPixTypes.h"

class QLuConfigBuilder;
class QLuModelHandler;

// In the list the blinds show one entry; a knob release opens the dialog of their commands,
// from which the knob picks one and a knob release sends it.
class QLuJalousieController : public QLuListElementController
{
    Q_OBJECT
public:
    // Positions: 0 the entry in the list, the others the commands of the dialog.
    enum enPosition_t {
        enPosList = 0,
        enPosStop = 1,
        enPosStepUp = 2,
        enPosStepDown = 3,
        enPosMoveUp = 4,
        enPosMoveDown = 5
    };

    explicit QLuJalousieController(QObject* parent);

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int key) override;
    void doInit() override;
    enView_t enGetView() const override;
    // Puts a top-level blind on stop and any other on its list entry.
    void SetFocus(bool forward, QLuBasicModel* pFrom) override;
    bool boIsInSubState() const override;
    // The key is a position, taken over without showing a view.
    void setState(int key) override;

    int iGetPosition() const { return m_iPosition; }

private:
    QVariant& doValueDialog(int key, QVariant& v, Selector_t sel) const;
    // The commands in the order of the dialog's icons.
    const QList<int>& order() const;
    // The command at a dialog icon, enPosList when there is none.
    int iCommandAt(int key, Selector_t sel) const;
    void show();

    // An enPosition_t value that selects the view, the answers and the command to send.
    int m_iPosition;
    // Copy of the model's roller flag, taken in doInit(); it selects the shorter order().
    bool m_boRollladen;
    // Refreshed by SetFocus(). When true there is no list state to go back to.
    bool m_boTopLevel;
};

// Holds the settings and data points of one blind and answers the questions that its controller
// passes on.
class QLuJalousieModel : public QLuListElementModel
{
    Q_OBJECT
public:
    // initConfig() and pBuildConfig() branch on enAppId2 for the icon fields.
    enum : FunctionCode_t { enAppId = 0xC008, enAppId2 = 0xC013 };

    QLuJalousieModel(QLuModelHandler* parent, FunctionCode_t appId, const QByteArray& config, u16_t channel);
    ~QLuJalousieModel() override;

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
    // Counterpart of initConfig(); change the two together.
    static QByteArray* pBuildConfig(QLuConfigBuilder& builder, QByteArray* pRecord, u16_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t pos, u8_t colorScheme, const QString& title,
                                    const QString& function, const QString& moveUp, const QString& stepUp,
                                    const QString& stop, const QString& stepDown, const QString& moveDown, u8_t cfg,
                                    enPix_t functionIcon, enPix_t statusIcon);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    u8_t u8GetColorScheme() const override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    // Changes the model only; the record it was built from is not rewritten.
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

private:
    bool initConfig(FunctionCode_t appId, const QByteArray& config, u16_t channel);

    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuJalousieController m_controller;
    // Both icons come from the record for 0xC013, otherwise from the roller flag.
    IconId_t m_functionIcon;
    IconId_t m_statusIcon;
    enColorScheme_t m_enColorScheme;
    // Kept whole; type, status and Freigabe mode are masked out when asked.
    u8_t m_u8Cfg;
    // The one text kept from the record.
    QString m_strTitle;
};

// The record of 0xC013 carries the two icons.
class QLuJalousie2Model : public QLuJalousieModel
{
    Q_OBJECT
public:
    QLuJalousie2Model(QLuModelHandler* parent, FunctionCode_t appId, const QByteArray& config, u16_t channel);

    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize();
};

#endif
