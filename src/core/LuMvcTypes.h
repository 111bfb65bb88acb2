#ifndef LUMVCTYPES_H
#define LUMVCTYPES_H

#include "util/LuBasicTypes.h"
#include "util/LuSysKeys.h"

// Identity of a function in the menu tree, as configuration records carry it.
typedef u16_t GuiId_t;
// The application id of a configuration record.
typedef u16_t FunctionCode_t;
// The routing key of bus data points to a model.
typedef u16_t LChannel_t;
// Sub-key of the value protocol; -1 means none.
typedef int Selector_t;
// Icon id as configuration records carry it.
typedef u16_t IconId_t;

enum : int { cNoSelector = -1 };

enum enColorScheme_t {
    enColorSchemeNeutral = 0,
    enColorSchemeLight = 1,
    enColorSchemeHeating = 2,
    enColorSchemeScene = 3,
    enColorSchemeBlinds = 4
};

// View numbers of the view registry; controllers pass other registered numbers as plain casts.
enum enView_t : int {
    enViewNone = 0,
    enViewRoot = 1,
    enViewScreenSaverAnalogClock = 4,
    enViewScreenSaverDigitalClock = 5,
    enViewScreenSaverPic = 6,
    enViewStatusLine = 8,
    enViewTitleLine = 9,
    enViewMessage = 12,
    enViewPicMessage = 13,
    enViewMainMenu = 14,
    enViewMainSelected = 15,
    enViewListMenu = 16,
    enViewSimpleList = 17,
    enViewGenericList = 18,
    enViewVersionList = 19,
    enViewListStack = 20,
    enViewGenericFocus = 22,
    enViewSequenceStep = 23,
    enViewTextWertAnzeige = 24,
    enViewUniRtrMain = 25,
    enViewDialogArea = 27,
    enViewGenericFocusDlg = 30,
    enViewDimmDlg = 31,
    enViewMediaControl = 32,
    enViewMediaVolume = 33,
    enViewPinCode = 34,
    enViewDateDialog = 35,
    enViewTimeDialog = 36,
    enViewTimerDialog = 37,
    enViewUniRtrSetpoint = 38,
    enViewUniRtrFan = 39,
    // Never registered: stands for the controller's own view.
    enViewOwn = 42
};

// How a checked configuration reader compares the value read with its limit.
enum enCfgCheck_t {
    enCfgCheckEqual = 0,
    enCfgCheckGreater = 1,
    enCfgCheckGreaterEqual = 2,
    enCfgCheckLess = 3,
    enCfgCheckLessEqual = 4,
    enCfgCheckNotEqual = 5
};

#endif
