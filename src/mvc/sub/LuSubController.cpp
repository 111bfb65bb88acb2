/*
 * Adds a title to the basic sub-controller and lets a page ask for the title of its parent page.
 * Values not answered here go on to the base class.
 */
#include "mvc/sub/LuSubController.h"

#include "mvc/basic/LuBasicController.h"
#include "util/LuValueKeys.h"

QLuSubController::QLuSubController(QObject* master, int parentKey, int valueKey)
    : QLuBasicSubController(master, parentKey, valueKey)
    , m_u8TitleFixed(0)
{ }

QLuSubController::~QLuSubController() = default;

QVariant& QLuSubController::doValue(int key, QVariant& v, Selector_t sel) const
{
    if (key == enKeyParentTitle) {
        // Asks through the parent's whole chain, so a title from its derived or base classes
        // counts too. Without a parent v stays unchanged.
        if (const QLuBasicSubController* pParent = pGetParentSubController())
            pParent->doValueChain(enKeyTitle, v, sel);
    }
    return v;
}

QVariant& QLuSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicSubController::doValueChain(key, v, sel);
    return v;
}

QString QLuSubController::title() const
{
    if (!m_strTitle.isEmpty())
        return m_strTitle;
    if (iGetValueKey() == cNoSubController)
        return QString();
    return value(iGetValueKey(), cNoSelector).toString();
}

void QLuSubController::setTitle(const QString& strTitle)
{
    // A fixed title ignores later calls, so it has to be set before setTitleFixed(true).
    if (m_u8TitleFixed == 0)
        m_strTitle = strTitle;
}
