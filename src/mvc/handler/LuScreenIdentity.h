#ifndef LUSCREENIDENTITY_H
#define LUSCREENIDENTITY_H

#include <QString>

class QLuBasicModel;
class QLuBasicView;
class QLuViewHandler;

// How log records name what the screen shows, so that a record of a focus change and one of a
// screen grab name the same model alike.

// The title a model shows: its controller's, else its own, else "unknown".
QString strShownTitle(const QLuBasicModel* pModel);

// Class name, title and GUI id: "QLuJalousieModel 'Jalousie rechts', Id: 5".
QString strModelIdentity(const QLuBasicModel* pModel, const QString& title);

// A view's name and the model of its controller, the name alone when it has none:
// "GenericFocusDlgView: QLuJalousieModel 'Jalousie rechts', Id: 5".
QString strShownIdentity(const QLuBasicView* pView);

// The view in front of the screen, the view handler's focus view, as strShownIdentity names it;
// "none" before any.
QString strFocusIdentity(const QLuViewHandler* pViews);

#endif
