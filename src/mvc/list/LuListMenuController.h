#ifndef LULISTMENUCONTROLLER_H
#define LULISTMENUCONTROLLER_H

#include "mvc/basic/LuBasicController.h"
#include "util/LuLogger.h"

// Controller of a menu list. While the user is on a list, the focused model is the list's
// current entry, not the list: turns the entry does not use arrive here and move the focus to
// the neighbouring entry. The list model itself holds the focus only while it is shown as an
// entry of its own parent; then turns, views and geometry are handed on to the parent.
// The list models hold it as a member (no QObject parent) and link it with setController.
class QLuListMenuController : public QLuBasicController
{
    Q_OBJECT
public:
    // The ListMenuController group.
    struct sStaticConfig_t
    {
        bool boIsFixedFocusPosition;
        bool boRememberLastListPosition;
    };

    explicit QLuListMenuController(QObject* parent);
    ~QLuListMenuController() override;

    // Settings group (read once, on the first construction).
    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void attachView(enView_t id) override;
    enView_t enGetView() const override;
    enView_t enGetSecondView() const override;
    // Sets the display language and, unless positions are remembered, starts at the first entry.
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    // The focus-area rectangle for the views 21 to 26.
    int iGetGeometryChoice(enView_t id) const override;
    void setState(int key) override;

    // The view that draws the list's lines; derived lists return their own.
    virtual enView_t enGetListView() const;
    // One step to the previous (-1) or next (+1) entry, without wrap-around.
    virtual void moveFocus(int step);

    u8_t u8GetFocusPos() const { return m_u8FocusPos; }
    bool boIsMovedForward() const { return m_boMovedForward; }
    int iGetStateKey() const { return m_iActiveSubKey; }

protected:
    // The list model holds the focus itself: it is shown as an entry of its parent.
    bool boListHasFocus() const;
    int iEntryCount() const;
    // The entry at pos when it can take the focus, else null. A model that holds the place of a
    // function still to come has no controller: the cursor passes over it.
    QLuBasicModel* pFocusableEntry(int pos) const;
    // The first position from pos on, walking by step, whose entry can take the focus; -1 when none.
    int iNextFocusable(int pos, int step) const;
    // Hands the view id to pController; for this controller ownView also becomes its view.
    void connectView(enView_t id, enView_t ownView, QLuBasicController* pController);
    // The trace line of a focus position taken from key 800; titleKey is the key of the list's title.
    void logChildSetFocus(enLogItem_t item, int pos, int titleKey) const;

    u8_t m_u8FocusPos;
    bool m_boMovedForward;
    int m_iActiveSubKey;

private:
    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;
};

#endif
