/*
 * Gives a grouping area a name and a view number, and paints its background only if the
 * constructor was told to. The number is enViewNone until setView is called.
 */
#include "mvc/handler/LuHelperView.h"

#include "util/LuLog.h"

QLuHelperView::QLuHelperView(QWidget* parent, const QString& name, bool paintBackground)
    : QLuBackgroundView(parent, Qt::WindowFlags())
    , m_enView(enViewNone)
    , m_strName(name.toLocal8Bit())
    , m_boPaintBackground(paintBackground)
{ }

QLuHelperView::~QLuHelperView() = default;

enView_t QLuHelperView::enGetView() const
{
    return m_enView;
}

const char* QLuHelperView::pszGetViewName() const
{
    return m_strName.constData();
}

void QLuHelperView::doPaint()
{
    if (!m_boPaintBackground)
        return;
    QLuLogger logger(LU_POS, enLogItemView, enLogModeExtraVerbose);
    paintBackground(logger);
}
