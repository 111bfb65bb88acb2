/*
 * Builds the texts that name a view or model in log records, each from the one below it: title,
 * model identity, view identity, focus identity.
 */
#include "mvc/handler/LuScreenIdentity.h"

#include "core/LuObject.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/handler/LuViewHandler.h"
#include "util/LuValueKeys.h"

QString strShownTitle(const QLuBasicModel* pModel)
{
    QVariant v;
    if (const QLuBasicController* pController = pModel->pGetController())
        pController->value(enKeyOwnTitle, v, cNoSelector, false);
    // An invalid variant marks a missing title, not an empty text: a controller that answers with
    // an empty string keeps the model from being asked.
    if (!v.isValid())
        pModel->value(enKeyOwnTitle, v, cNoSelector, false);
    return v.isValid() ? v.toString() : QStringLiteral("unknown");
}

QString strModelIdentity(const QLuBasicModel* pModel, const QString& title)
{
    // The three texts go into one arg() call, which replaces all markers in a single pass; chained
    // calls would also replace a "%3" inside a title.
    return QStringLiteral("%1 '%2', Id: %3").arg(strClassName(pModel), title, QString::number(pModel->GetGuiId()));
}

QString strShownIdentity(const QLuBasicView* pView)
{
    const QString name = QString::fromLatin1(pView->pszGetViewName());
    const QLuBasicController* pController = pView->pGetController();
    const QLuBasicModel* pModel = pController ? pController->pGetModel() : nullptr;
    return pModel ? name + QStringLiteral(": ") + strModelIdentity(pModel, strShownTitle(pModel)) : name;
}

QString strFocusIdentity(const QLuViewHandler* pViews)
{
    const enView_t id = pViews ? pViews->enGetFocusView() : enViewNone;
    // pGetView() logs an error for an id without a view, so the state before the first focus is
    // sorted out here.
    const QLuBasicView* pView = id == enViewNone ? nullptr : pViews->pGetView(id);
    return pView ? strShownIdentity(pView) : QStringLiteral("none");
}
