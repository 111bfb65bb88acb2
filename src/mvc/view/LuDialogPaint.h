#ifndef LUDIALOGPAINT_H
#define LUDIALOGPAINT_H

#include <QString>

#include "util/LuBasicTypes.h"

class QLuBasicFocusView;
class QLuBasicView;
class QLuLogger;
class QLuPainter;

// What the media dialogs of the dialog stack draw alike.
namespace LuDialogPaint {
// An unscaled layout value times the view's stretch factor.
int iStretched(const QLuBasicView& view, u8_t u8Unscaled);
// Background, then the text font (size 3) and the title and status lines; returns the
// text line's height.
int iDrawFrame(QLuBasicFocusView& view, QLuPainter& painter, QLuLogger& logger);
// One line of text across the view, centred, in the view's text colour.
void drawTextLine(QLuBasicView& view, QLuPainter& painter, QLuLogger& logger, const char* pszName, int top, int height,
                  const QString& text);
}

#endif
