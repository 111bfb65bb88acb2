#ifndef LUSYSKEYS_H
#define LUSYSKEYS_H

// Value keys of 30000 and up: any model, controller or view may read or write them,
// and the system model answers them.
enum enSysKey_t : int
{
    enSysKeyFirst = 30000,
    enSysKeyLayout = 30001,
    enSysKeyColor = 30002,
    enSysKeyAbbrevMark = 30003,
    enSysKeyDialogMark = 30004,
    enSysKeyFont = 30010,
    enSysKeyFontSize1 = 30011,
    enSysKeyFontSize2 = 30012,
    enSysKeyFontSize3 = 30013,
    enSysKeyFontSize4 = 30014,
    enSysKeyStretchFactor = 30020,
    enSysKeyLanguage = 30070,
    enSysKeyPinLogout = 31001,
    enSysKeyPrimaryGuiId = 32000
};

#endif
