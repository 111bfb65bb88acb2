/*
 * Fills the area of a view with the background colour. A paint opens a log record first and hands
 * it to paintBackground, which derived views can call with a record of their own log level.
 */
#include "mvc/handler/LuBackgroundView.h"

#include "qtx/LuPainter.h"
#include "util/LuLog.h"

QLuBackgroundView::QLuBackgroundView(QWidget* parent, Qt::WindowFlags flags)
    : QLuBasicView(parent, flags)
{ }

QLuBackgroundView::~QLuBackgroundView() = default;

const char* QLuBackgroundView::pszGetViewName() const
{
    return "Background";
}

void QLuBackgroundView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeVerbose);
    paintBackground(logger);
}

bool QLuBackgroundView::boNeedsController() const
{
    return false;
}

void QLuBackgroundView::paintBackground(QLuLogger& logger)
{
    QLuPainter painter(logger, this);
    painter.fillBackgroundColor(logger, geometry(), enColorTypeBackground);
}
