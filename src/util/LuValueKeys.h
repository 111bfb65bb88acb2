#ifndef LUVALUEKEYS_H
#define LUVALUEKEYS_H

// Value keys below 30000 that models, controllers, sub-controllers and views exchange across
// class boundaries. A key that only one function asks of itself stays in that function's file;
// a number that is here means the same thing to every class that answers or asks it.
enum enValueKey_t : int {
    // Identity and state of a function (answered by the base model, refined by the functions).
    enKeyTitle = 100,
    enKeyOwnTitle = 101, // the controller's title (key 100), used for log lines
    enKeyParentTitle = 102, // the title of the parent model or parent page
    enKeyIsStartModel = 103,
    enKeyIsInDirectList = 104,
    enKeyIcon = 105,
    enKeyEnableIndex = 120, // data point index of the enable object, -1 without one
    enKeyEnabled = 121,
    enKeyName = 150,
    enKeyStateMark = 151, // icon that marks a locked or PIN-protected entry
    enKeyFunctionTxt = 152, // the model's function text
    enKeyFunctionIcon = 153, // the model's function icon
    enKeyTextColor = 154, // colour type of a view's foreground
    enKeyColorScheme = 200,
    enKeyOperationMode = 500, // 0 operable, 1 switched off, 2 held back, 3 PIN locked
    enKeyOwnLeave = 702, // true: a file browser page leaves itself after a choice

    // Focus notifications to the parent's controller; the value is the child's GuiId.
    enKeyFocusSet = 800,
    enKeyFocusCleared = 801,
    enKeyFocusSuspended = 802,
    enKeyFocusResumed = 803,
    enKeyDataPointValue = 804, // selector: data point index

    // Lines of the simple list view; the selector is one of the row selectors below.
    enKeyFirstRow = 900,
    enKeyLastRow = 906,
    // Row keys of list models; the selector is one of the row selectors below.
    enKeyFirstListRow = 1000,
    enKeyLastListRow = 1255,

    // Dimmer codes shared by the dimmer and its relative dialog.
    enKeyCodeBrighter = 5110,
    enKeyCodeDarker = 5111,

    // List menus and the circle main menu; the selector of 5302 and 5303 is an entry position.
    enKeyLanguage = 5301,
    enKeyEntryIcon = 5302,
    enKeyEntryTitle = 5303,
    enKeyTitleKey = 5304, // a model handler key that gives the list's title, -1 none
    enKeyLastTurnLeft = 10102,
    enKeyCurrentRow = 10103, // row of the current entry in the list view, 1 or 2
    enKeyRotationStarts = 10201, // circle menu command, passed on as a view update
    enKeyRotationEnded = 10203,
    enKeyUpdateIcons = 10301, // view update after the focus icons changed

    // PIN entry: target model, whether the knob release is passed on, model to return to.
    enKeyPinTarget = 10406,
    enKeyPinPassRelease = 10407,
    enKeyPinReturnModel = 10408,

    // Keys that sub-controller pages ask of or write to their master.
    enKeyChosenIndex = 12001,
    enKeyMasterValues = 12002,
    enKeyMasterRows = 12003,
    enKeyElementActive = 12004, // selector: element index
    enKeyRadioSelection = 12101,
    enKeyCheckMask = 12201,
    enKeyCheckToggled = 12202,
    enKeyChosenFile = 12302,
    enKeyChosenFolder = 12303,
    enKeyStartFolder = 12304,
    enKeyTime = 12501,
    enKeyFormat = 12502,
    enKeyMasterTitle = 12503,
    enKeyMasterStatusIcon = 12504,
    enKeyMasterStatusAttr = 12505,
    enKeyEntryChosen = 12506,
    enKeyDate = 12601,
    enKeyCursor = 12805,
    enKeyFocusedIndex = 13001,
    enKeySelection = 19028,
    enKeyBoolSelection = 19029,

    // Media control dialog: the names of its five buttons (key 12901 + button), their icons and
    // icon attributes (selector: button 0 to 4), and the view's layout.
    enKeyMediaButtonName = 12901,
    enKeyMediaButtonNameLast = 12905,
    enKeyMediaButtonIcon = 15101,
    enKeyMediaButtonAttr = 15102,
    enKeyMediaIconOffsetY = 15103,
    enKeyMediaTextOffsetY = 15104,
    enKeyMediaIconInterspace = 15105,

    // Volume and relative change dialog.
    enKeyVolumeIconOffsetY = 15301,
    enKeyVolumeTextOffsetY = 15302,
    enKeyShowBottomText = 15303,
    enKeyBottomText = 15304,
    enKeyDirection = 19033, // 1 minus, 2 plus

    // Time and date dialogs.
    enKeyTimeUnit = 15801,
    enKeyTimeDigits = 15802,
    enKeyTimeHint = 15803,
    enKeyTimeAmPm = 15804,
    enKeyTimeThreeFields = 15805,
    enKeyTimeEntryCount = 15806,
    enKeyTimeEntrySize = 15807,
    enKeyTimeEntryIcon = 15808,
    enKeyDateDigits = 15901,
    enKeyDateHint = 15902,

    // Generic list rows; the selector is the view line.
    enKeyRow = 16401,

    // Focus views: scroll bar, status, title, function icons.
    enKeyWithScrollBar = 18001,
    enKeyEntriesWithoutScroll = 18002,
    enKeyStatusIcon = 18020,
    enKeyStatusIconAttr = 18021,
    enKeyStatusText = 18022,
    enKeyStatusColor = 18023,
    enKeyTitleIcon = 18040,
    enKeyTitleIconAttr = 18041,
    enKeyFocusTitle = 18042,
    enKeyTitleColor = 18043,
    enKeyFunctionText = 18060, // the text the generic focus dialog shows
    enKeyIconCount = 18062,
    enKeyIconId = 18063, // selector: icon index
    enKeyIconSize = 18064, // selector: icon index
    enKeyFrameAttr = 18065,
    enKeyFocusPos = 18066,
    enKeyTopLineColor = 18080,

    // Percent slider dialog.
    enKeyMinText = 19001,
    enKeyMaxText = 19002,
    enKeyOkText = 19003,
    enKeyPercent = 19004,

    // Row selectors (also keys of the list menu rows); 19021 takes the view line as selector.
    enKeyRowText = 19020,
    enKeyIsCursorLine = 19021,
    enKeyRowLeftIcon = 19022,
    enKeyRowLeftAttr = 19023,
    enKeyRowLeftSize = 19024,
    enKeyRowRightIcon = 19025,
    enKeyRowRightAttr = 19026,
    enKeyRowRightSize = 19027,

    enKeyChildCount = 19031,
    enKeyHasChildren = 19032,
    enKeySize = 19040, // a view's size
    enKeySaverPicFile = 19041, // the screen saver's next picture file
    enKeySaverPicImage = 19042, // the screen saver's picture on the screen
    // The countdown timer in the status line: 0 none, 1 running, 2 paused; its remaining QTime.
    enKeyTimerState = 19043,
    enKeyTimerTime = 19044,
    enKeyDialogText = 19050 // selector: a key whose text gets the dialog mark
};

#endif
