#ifndef LUGENERICFOCUSSUBCONTROLLER_H
#define LUGENERICFOCUSSUBCONTROLLER_H

#include <QList>

#include "mvc/sub/LuSubController.h"
#include "util/LuPixTypes.h"

// A row of one to five function icons (the generic focus dialog). Turning moves the focus
// from icon to icon; releasing the knob reports the focused entry to the master (key
// 12805) and, by the entry, opens one of the master's pages or leaves the dialog.
class QLuGenericFocusSubController : public QLuSubController
{
    Q_OBJECT
public:
    // Entry keys besides the keys of the master's pages.
    enum : int { cEntryReportOnly = -1, cEntryLeave = -2 };

    QLuGenericFocusSubController(QObject* master, int parentKey, int valueKey);
    ~QLuGenericFocusSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    void activate() override;

    void addElement(int textKey, enPix_t icon, int entryKey);
    void clearElements();

private:
    struct sEntry_t
    {
        int iKey;
        int iTextKey;
        int iIcon;
    };

    void leave();
    void chooseEntry();

    u8_t m_u8Cursor;
    QList<sEntry_t> m_entries;
};

#endif
