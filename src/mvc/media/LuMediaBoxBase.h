#ifndef LUMEDIABOXBASE_H
#define LUMEDIABOXBASE_H

#include <QString>

#include "mvc/list/LuListElement.h"
#include "util/LuPixTypes.h"

class QLuConfigBuilder;
class QLuLogger;

// What the CD box, the video box and the radio share: a list entry whose knob release opens a
// menu of icons, the first of which switches the device on and off while each of the others
// opens the dialog registered under the entry's state + 1. The box keeps its state in one number:
// 0 the list entry, an entry's state while its icon is selected, that state + 1 while its
// dialog is open.
class QLuMediaBoxController : public QLuListElementController
{
    Q_OBJECT
public:
    enum : int { enStateList = 0, cButtonCount = 5 };

    // A text with its translator comment, looked up in the box's own translation context.
    struct sText_t
    {
        const char* pszSource;
        const char* pszComment;
    };

    struct sMenu_t
    {
        // By menu entry, in the order of the icons; entry 0 is the on/off switch.
        const int* piStates;
        const enPix_t* pIcons;
        int iCount;
        // The icon of the list entry.
        enPix_t listIcon;
        // By button of the media control dialog; null for a box without one.
        const enPix_t* pButtonIcons;
        const sText_t* pButtonNames;
        // The view data with which a move in the menu repaints.
        int iMoveData;
        // A right turn on the last entry repaints although nothing moves.
        bool boRepaintOnLastEntry;
        // The list entry opens the menu whatever the enable object says.
        bool boOpensWhenDisabled;
    };

    QLuMediaBoxController(QObject* parent, const sMenu_t& menu);

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int key) override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    void SetFocus(bool forward, QLuBasicModel* pFrom) override;
    bool boIsInSubState() const override;
    void setState(int key) override;

    int iGetState() const { return m_iState; }
    bool boGetIsOn() const { return m_boIsOn; }

protected:
    // The text under the icons in the current state, in the box's own translation context.
    virtual QString strFunctionText() const = 0;

private:
    bool boListEvent(QLuEvent* pEvent);
    bool boMenuEvent(QLuEvent* pEvent, int entry);
    // The menu entry of a state, -1 for a state that is none.
    int iEntryOfState(int state) const;
    // The entry a view asks for by selector; cMenu.iCount (with a log record) for none.
    int iEntryOfSelector(int key, Selector_t sel) const;
    bool boOnOffValue() const;
    void toggle();
    void show();
    void repaint(int data);

    const sMenu_t& m_menu;
    int m_iState;
    bool m_boIsOn;
};

// The model of a media box: the record of all kinds, with the enable object at index 1 and
// the on/off object at index 2; the kinds add their own data points (and the radio its
// station names to the record).
class QLuMediaBoxModel : public QLuListElementModel
{
    Q_OBJECT
public:
    enum : int { cConfigSize = 15, cTitleMax = 160 };
    enum : eDptIndex_t { cDptFreigabe = 1, cDptEinAus = 2 };

    QLuMediaBoxModel(QObject* parent, const QByteArray& config, u16_t channel);
    ~QLuMediaBoxModel() override;

    static size_t GetConfigSize();
    static QByteArray& pBuildConfig(QLuConfigBuilder& builder, QByteArray& out, u16_t appId, GuiId_t guiId,
                                    GuiId_t parentGuiId, u8_t guiPos, u8_t colorScheme, const QString& title, u8_t cfg);

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    u8_t u8GetColorScheme() const override { return u8_t(m_enColorScheme); }
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return m_functionCode; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8GuiPos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8GuiPos = pos; }

    u8_t u8GetCfg() const { return m_u8Cfg; }
    const QString& strGetTitle() const { return m_strTitle; }

protected:
    // Reads the record into the fields; what the readers find wrong they log, and the box is
    // made from what they delivered. A kind with further texts behind the title gives their
    // names and fields: their offsets follow the title's, the texts follow the title.
    void readRecord(QLuLogger& rec, FunctionCode_t appId, const QByteArray& config, u16_t channel,
                    const char* const* ppszTextNames = nullptr, QString* pTexts = nullptr, int iTextCount = 0);
    // The enable object and the on/off object.
    void createSwitchDataPoints();
    // The five button objects from first on, "Obj_Volume" behind them.
    void createButtonDataPoints(eDptIndex_t first);
    // Until a button is pressed its object holds true, the only value the buttons send.
    void setButtonsTrue(eDptIndex_t first);

private:
    FunctionCode_t m_functionCode;
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8GuiPos;
    enColorScheme_t m_enColorScheme;
    u8_t m_u8Cfg;
    QString m_strTitle;
};

#endif
