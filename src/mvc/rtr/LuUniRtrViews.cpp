#include "mvc/rtr/LuUniRtrViews.h"

#include <QPen>

#include "qtx/LuPainter.h"
#include "util/LuLogger.h"

QLuUniRtrSetpointView::sStaticConfig_t QLuUniRtrSetpointView::s_config{};
bool QLuUniRtrSetpointView::s_boConfigRead = false;
QLuUniRtrMainView::sStaticConfig_t QLuUniRtrMainView::s_config{};
bool QLuUniRtrMainView::s_boConfigRead = false;
QLuUniRtrFanView::sStaticConfig_t QLuUniRtrFanView::s_config{};
bool QLuUniRtrFanView::s_boConfigRead = false;

QLuUniRtrSetpointView::QLuUniRtrSetpointView(QWidget* parent)
    : QLuGenericFocusDlgView(parent, enViewUniRtrSetpoint)
{
}

QLuUniRtrSetpointView::~QLuUniRtrSetpointView() = default;

enView_t QLuUniRtrSetpointView::enGetView() const
{
    return enViewUniRtrSetpoint;
}

const char* QLuUniRtrSetpointView::pszGetViewName() const
{
    return "UniRTRSetpointView";
}

void QLuUniRtrSetpointView::doPaint()
{
}

void QLuUniRtrSetpointView::readSettings()
{
}

int QLuUniRtrSetpointView::drawSetpointButton(QLuPainter& painter, QPen& pen, QLuLogger& rec,
                                              enPixAttribut_t attribut, int rest, int fh)
{
    Q_UNUSED(painter);
    Q_UNUSED(pen);
    Q_UNUSED(rec);
    Q_UNUSED(attribut);
    Q_UNUSED(rest);
    Q_UNUSED(fh);
    return 0;
}

void QLuUniRtrSetpointView::drawFunctionText(QLuPainter& painter, QPen& pen, QLuLogger& rec)
{
    Q_UNUSED(painter);
    Q_UNUSED(pen);
    Q_UNUSED(rec);
}

QLuUniRtrMainView::QLuUniRtrMainView(QWidget* parent)
    : QLuUniRtrSetpointView(parent)
{
}

QLuUniRtrMainView::~QLuUniRtrMainView() = default;

enView_t QLuUniRtrMainView::enGetView() const
{
    return enViewUniRtrMain;
}

const char* QLuUniRtrMainView::pszGetViewName() const
{
    return "UniRTRMainView";
}

void QLuUniRtrMainView::doPaint()
{
}

void QLuUniRtrMainView::readSettings()
{
}

void QLuUniRtrMainView::drawFanStatus(QLuPainter& painter, QLuLogger& rec)
{
    Q_UNUSED(painter);
    Q_UNUSED(rec);
}

QLuUniRtrFanView::QLuUniRtrFanView(QWidget* parent)
    : QLuGenericFocusDlgView(parent, enViewUniRtrFan)
{
}

QLuUniRtrFanView::~QLuUniRtrFanView() = default;

enView_t QLuUniRtrFanView::enGetView() const
{
    return enViewUniRtrFan;
}

const char* QLuUniRtrFanView::pszGetViewName() const
{
    return "UniRtrFanView";
}

void QLuUniRtrFanView::doPaint()
{
}

void QLuUniRtrFanView::readSettings()
{
}
