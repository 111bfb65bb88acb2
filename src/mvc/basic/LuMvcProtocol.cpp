/*
 * Helpers for the value protocol: text forms of addresses and selectors for log records, access to
 * the system model, and lookup of the installed services. A missing system model or missing
 * services is logged as a DEV_ERROR and then reaches the caller as an unchanged value, false or
 * null.
 */
#include "mvc/basic/LuMvcProtocol.h"

#include "core/LuMvcServices.h"
#include "mvc/basic/LuBasicModel.h"
#include "util/LuLog.h"

namespace LuMvcProtocol {
QString addressText(const void* p)
{
    // The width is a minimum: 0x1a2b gives 00001a2b, while a longer address is not cut.
    return QString::number(quintptr(p), 16).rightJustified(8, QLatin1Char('0'));
}

QString selectorText(Selector_t sel)
{
    return sel == cNoSelector ? QStringLiteral("none") : QString::number(u32_t(sel));
}

void logWrongKey(int key, const char* className, Selector_t sel)
{
    LU_LOG(enLogItemDevError, enLogModeError,
           QStringLiteral("DEV_ERROR: wrong key %1 (%2, SubSelector %3)")
               .arg(key)
               .arg(QString::fromLatin1(className), selectorText(sel)));
}

static QLuBasicModel* pSystemModel()
{
    QLuBasicModel* pSysModel = pGetSystemModel();
    Q_ASSERT(NULL != pSysModel);
    // Q_ASSERT vanishes in release builds, so null has to be handled here too.
    if (!pSysModel)
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: no system model for a system key");
    return pSysModel;
}

QVariant& systemValue(int key, QVariant& v, Selector_t sel)
{
    if (QLuBasicModel* pSysModel = pSystemModel())
        pSysModel->value(key, v, sel, true);
    return v;
}

bool systemSetVal(int key, const QVariant& v, Selector_t sel)
{
    QLuBasicModel* pSysModel = pSystemModel();
    return pSysModel && pSysModel->setVal(key, v, sel, true);
}

QLuMvcServices* pServices()
{
    QLuMvcServices* pServices = QLuMvcServices::pGet();
    if (!pServices)
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: no model handler or view handler");
    return pServices;
}
}
