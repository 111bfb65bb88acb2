/*
 * Works out where each panel area lies from the view handler's configured sizes, then multiplies
 * the result by a stretch factor. panelRect() does the work, panelArea() keeps only its size, and
 * panelAreaSizes() runs a table of areas through it at both factors. The config is read anew on
 * each call; only the table of names is kept.
 */
#include "support/PanelAreas.h"

#include "mvc/handler/LuViewHandler.h"

QRect panelRect(enPanelArea_t area, int stretch)
{
    QLuViewHandler::readSettingsOnce();
    const QLuViewHandler::sStaticConfig_t& c = QLuViewHandler::config();
    const int W = c.u16WindowSize_x;
    const int H = c.u16WindowSize_y;
    const int S = c.u16StatusLineHeight;
    const int T = c.u16TitleLineHeight;
    const int M = c.u16MainSelectedHeight;
    // As the view handler divides the screen: the status line over the main stack, the
    // title line over the function area, the main menu over the selected entry.
    const int F = H - S - T;
    // Stays an empty rectangle for a value outside the enum. With H = 480, S = 30, T = 40 and M =
    // 60, F is 410: the main menu takes 350 rows and the selected entry starts at y = 350.
    QRect rect;
    switch (area) {
    case enPanelArea_t::Screen:
        rect = QRect(0, 0, W, H);
        break;
    case enPanelArea_t::StatusLine:
        rect = QRect(0, 0, W, S);
        break;
    case enPanelArea_t::TitleLine:
        rect = QRect(0, 0, W, T);
        break;
    case enPanelArea_t::Function:
        rect = QRect(0, T, W, F);
        break;
    case enPanelArea_t::MainMenu:
        rect = QRect(0, 0, W, F - M);
        break;
    case enPanelArea_t::MainSelected:
        rect = QRect(0, F - M, W, M);
        break;
    case enPanelArea_t::Dialog:
        rect = c.geomDialog;
        break;
    case enPanelArea_t::Message:
        rect = c.geomMessage;
        break;
    case enPanelArea_t::List2Scroll:
        rect = c.geomList2Scroll;
        break;
    case enPanelArea_t::List3Scroll:
        rect = c.geomList3Scroll;
        break;
    case enPanelArea_t::List2NoScroll:
        rect = c.geomList2NoScroll;
        break;
    case enPanelArea_t::List3NoScroll:
        rect = c.geomList3NoScroll;
        break;
    }
    // Scales position and size, not the corners: QRect's right and bottom edges are inclusive, so
    // doubling them would lose a pixel.
    return QRect(rect.topLeft() * stretch, rect.size() * stretch);
}

QSize panelArea(enPanelArea_t area, int stretch)
{
    return panelRect(area, stretch).size();
}

QList<sPanelAreaSize_t> panelAreaSizes()
{
    // A new area needs a row here as well as a case in panelRect(), or the tests that run over
    // this list miss it.
    static const QList<std::pair<enPanelArea_t, const char*>> s_areas{
        {enPanelArea_t::Screen, "screen"},
        {enPanelArea_t::StatusLine, "status line"},
        {enPanelArea_t::TitleLine, "title line"},
        {enPanelArea_t::Function, "function area"},
        {enPanelArea_t::MainMenu, "main menu"},
        {enPanelArea_t::MainSelected, "selected main-menu entry"},
        {enPanelArea_t::Dialog, "dialog area"},
        {enPanelArea_t::Message, "message"},
        {enPanelArea_t::List2Scroll, "list entry beside the scroll bar"},
        {enPanelArea_t::List3Scroll, "list entry beside the scroll bar, a row lower"},
        {enPanelArea_t::List2NoScroll, "list entry"},
        {enPanelArea_t::List3NoScroll, "list entry, a row lower"}};
    QList<sPanelAreaSize_t> sizes;
    // All areas at factor 1 come first, then all at factor 2.
    for (int stretch : {1, 2})
        for (const auto& [area, name] : s_areas)
            sizes.append({QStringLiteral("%1 x%2").arg(QLatin1String(name)).arg(stretch), panelArea(area, stretch)});
    return sizes;
}
