#ifndef LUSTATUSBARKEYS_H
#define LUSTATUSBARKEYS_H

// The keys the status line view asks its controller, and the keys of the status symbols
// and the room temperature status that the status line controller asks in turn.
enum enStatusBarKey_t : int {
    enStatusSymbolKeyIcon = 5901,
    enStatusSymbolKeyInvert = 5902,
    enStatusSymbolKeySound = 5903,
    enStatusSymbolKeySoundIndex = 5904,
    enStatusSymbolKeySoundDuration = 5905,

    enStatusLineKeyActiveCount = 15401,
    enStatusLineKeyActiveIcon = 15402, // selector: index into the active list
    enStatusLineKeyMessageIcon = 15403,
    enStatusLineKeyRtrShown = 15404,

    enRtrStatusKeyShowTemp = 15406,
    enRtrStatusKeyShowMode = 15407,
    enRtrStatusKeyShowFan = 15408,
    enRtrStatusKeyTempText = 15409,
    enRtrStatusKeyTempColor = 15410,
    enRtrStatusKeyModeIcon = 15411,
    enRtrStatusKeyFanIcon = 15412,
    enRtrStatusKeyFanLevelText = 15413,
    enRtrStatusKeyAutoFanText = 15414
};

#endif
