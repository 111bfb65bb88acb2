#ifndef LULISTMENUMODEL_H
#define LULISTMENUMODEL_H

#include <QString>

#include "mvc/list/LuListElement.h"
#include "mvc/list/LuListMenuController.h"

class QLuConfigBuilder;

// Model of a menu list: an entry of the menu tree whose children are further entries,
// ordered by position. It is the zoomed list itself and the base of the circle main menu,
// the generic list and the direct list. A list comes from a list configuration block
// (AppId 0xC019) or is built by the program for its own menus.
class QLuListMenuModel : public QLuListModel
{
    Q_OBJECT
public:
    enum enListType_tag {
        enListTypeCircle = 0,
        enListTypeGeneric = 1,
        enListTypeZoomed = 2,
        enListTypeDirect = 3,
        enListTypeLastValid = 3,
        enListTypeWrong = 4
    };
    Q_ENUM(enListType_tag)

    enum : FunctionCode_t { cAppIdList = 0xC019 };

    // The ListMenuModel group.
    struct sStaticConfig_t
    {
        bool boIgnoreListElemCount;
        bool boPreLoadCircleIcons;
    };

    // A built-in list.
    QLuListMenuModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, const QString& title,
                     u16_t languageId, IconId_t icon, bool boPin, enListType_tag type, enColorScheme_t scheme);
    // A list from a configuration block; an empty block leaves the controller to the derived class.
    QLuListMenuModel(QObject* parent, const QByteArray& config, u16_t channel, FunctionCode_t expectedAppId);
    ~QLuListMenuModel() override;

    // Settings group (read once, on the first construction).
    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

    // A zoomed list from the block, the model handler as parent.
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    // The entry at that place in the order of the configured positions.
    QLuBasicModel* pGetChildByPos(u8_t pos) const override;
    enModelKind_t enGetModelKind() const override;
    u8_t u8GetColorScheme() const override;
    void doInit() override;
    void doCheckConfig() override;
    void doPreRun() override;
    u8_t u8GetFreigabeMode() const override;
    bool boIsAuthorised() const override;
    bool boIsPinProtected() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }
    // Reads a list configuration block into the model; reading never stops at a bad field.
    virtual bool initConfig(const QByteArray& config, u16_t channel, FunctionCode_t expectedAppId, bool boLog);

    // The list configuration block.
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& config, FunctionCode_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t pos, IconId_t icon, const QString& title,
                                    u16_t languageId, u8_t pinBits, u8_t listType, u8_t elementCount,
                                    enColorScheme_t scheme);
    static size_t GetConfigSize() { return 20; }
    // The creator and the update function of the model handler.
    static QLuBasicModel* pGetListInstance(const QByteArray& config, u16_t channel);
    static QLuBasicModel* pUpdateModel(const QByteArray& config, u16_t channel);
    // "de_DE" <-> 0x2A52 (Qt 4.4 numbering); 0 when the text names no locale.
    static u16_t u16GetLanguageCountryID(const QString& language);
    static QString strGetLanguageText(u16_t languageId);
    static enListType_tag enGetListTypeFromConfig(const QByteArray& config);
    static GuiId_t u16GetGuiIdFromConfig(const QByteArray& config);

    const char* pszGetListTypeName() const;
    enListType_tag enGetListType() const { return m_enListType; }
    IconId_t GetIcon() const { return m_icon; }
    u8_t u8GetElementCount() const { return m_u8ElementCount; }
    const QString& strGetTitle() const { return m_strTitle; }
    const QString& strGetLanguage() const { return m_strLanguage; }
    int iGetTitleKey() const { return m_iTitleKey; }

private:
    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    QLuListMenuController m_controller;
    IconId_t m_icon;
    u8_t m_u8ElementCount;
    QString m_strTitle;
    QString m_strLanguage;
    enListType_tag m_enListType;
    bool m_boPin;
    enColorScheme_t m_enColorScheme;
    int m_iTitleKey;
    // Built-in lists carry no configured element count, so the check leaves them alone.
    bool m_boElementCountConfigured;

    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;
};

#endif
