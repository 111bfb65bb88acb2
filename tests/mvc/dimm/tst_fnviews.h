// Drawing the page a function's controller is on, in a view of the kind the program shows it
// in, for the function tests that leave pictures of their pages for the reviewers
// (TAVERO_VIEW_PNG_DIR, see renderView).
#ifndef TST_FNVIEWS_H
#define TST_FNVIEWS_H

#include <QImage>
#include <QSize>

#include "mvc/basic/LuBasicController.h"
#include "mvc/view/LuBasicView.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"

namespace FnTest {

// The program's list and dialog areas.
inline const QSize cListPageSize(320, 198);
inline const QSize cDialogPageSize(306, 112);

// The view is linked for the one paint only, so that it may outlive the controller or not.
// The paint record's pixmap parts come back in pix.
inline QImage drawPage(QLuBasicView& view, QLuBasicController* pController, const QString& pngName,
                       const QSize& size = cDialogPageSize, QHash<QString, sDrawnPix_t>* pPix = nullptr)
{
    view.resize(size);
    view.setController(pController);
    const qint64 mark = LogCapture::mark();
    const QImage image = renderView(view, pngName);
    if (pPix)
        *pPix = drawnPixmaps(mark);
    view.setController(nullptr);
    return image;
}

} // namespace FnTest

#endif
