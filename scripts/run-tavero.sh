#!/bin/sh
# Installs what is missing, builds and starts the display program with the knob desk beside
# it: the program's bus link on TCP at 127.0.0.1:1753, where kro1_knob_desk plays the knob
# module and a bus access unit from this terminal's keyboard and prints what the panel writes.
# Without a display it runs on Qt's offscreen platform; QT_QPA_PLATFORM=vnc:size=320x240
# serves the screen on VNC port 5900 instead. Settings, persistent data and the log file go to
# build/run/: a new settings file there points every file of the program at that folder, so
# that nothing is written to the panel's own folders (/cfg, /var/run) on a developer machine,
# and setting the date or time moves only the program's clock, not the machine's. The new
# settings file starts built-in configuration 1, the whole panel without a bus access unit.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVERO_BUILD_TESTS=OFF >/dev/null
cmake --build build
RUN="$(pwd)/build/run"
INI="$RUN/Tavero.ini"
mkdir -p "$RUN"
if [ ! -f "$INI" ]; then
    cat >"$INI" <<INI
[Application]
boStaticConfig=true
u8ConfigNo=1
strPresistentPath=$RUN
strProgressBarFile=$RUN/progressbar

[LogHandler]
u8LogChannels=1
strLogFileName=$RUN/log.lst
INI
fi

# Sets a key of a group in the settings file, adding the group or the key where missing.
set_key() {
    awk -v group="[$1]" -v key="$2" -v value="$3" '
        function add() { if (inGroup && !done) { print key "=" value; done = 1 } }
        /^\[/ { add(); inGroup = ($0 == group) }
        inGroup && index($0, key "=") == 1 { if (!done) print key "=" value; done = 1; next }
        { print }
        END { add(); if (!done) { print ""; print group; print key "=" value } }
    ' "$INI" >"$INI.new"
    mv "$INI.new" "$INI"
}
# On every run, also in a settings file from an earlier run: the program must not set the
# machine's clock (it would write its default, true, back and then do so), and its bus link
# is the desk's TCP link on the loopback address.
set_key DateTime boSetSystemClock false
set_key Application boUseI2c false
set_key CServerConnection strListenAddress 127.0.0.1
set_key CServerConnection u16TcpPort 1753

if [ -z "$QT_QPA_PLATFORM" ]; then
    if [ -n "$DISPLAY" ]; then QT_QPA_PLATFORM=xcb; else QT_QPA_PLATFORM=offscreen; fi
    export QT_QPA_PLATFORM
fi
echo "the log: $RUN/log.lst"
exec build/tools/kro1_knob_desk --port=1753 -- build/src/Tavero -P"$RUN" "$@"
