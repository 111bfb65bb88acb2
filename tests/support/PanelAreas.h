#ifndef PANELAREAS_H
#define PANELAREAS_H

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// The areas in which the program shows its views, as the view handler lays out its tree
// from its settings group ViewHandler (the built-in sizes where the test's settings file is
// silent), at a stretch factor: a view test draws a view at the size of the area the program
// gives it, and a picture of any other size shows no screen of the panel.
enum class enPanelArea_t {
    Screen, // the root window: screen savers, the whole screen
    StatusLine, // view 8
    TitleLine, // view 9
    Function, // the function stack 10 below the status and the title line: the lists
    MainMenu, // view 14
    MainSelected, // view 15, the line of the selected main-menu entry
    Dialog, // the dialog stack 27
    Message, // the message stack 11
    // The geometry choices of the list stack 20, in which a list's current entry shows its
    // view over the list's free row: beside the scroll bar or without one, a row lower or not.
    List2Scroll,
    List3Scroll,
    List2NoScroll, // the one the program starts with
    List3NoScroll
};

// Where the area lies in the view that holds it (the status line in the whole screen; the
// title line, the function area and the message below the status line; the main menu, its
// selected entry and the dialog area in the function area; a list's entry in the list).
QRect panelRect(enPanelArea_t area, int stretch = 1);
QSize panelArea(enPanelArea_t area, int stretch = 1);

struct sPanelAreaSize_t
{
    QString name;
    QSize size;
};

// Every area at stretch factors 1 and 2, named "<area> x<stretch>".
QList<sPanelAreaSize_t> panelAreaSizes();

#endif
