#!/bin/sh
# Installs what is missing, builds and starts the display program.
# Without a display it runs on Qt's offscreen platform; set QT_QPA_PLATFORM=vnc to watch it
# with a VNC viewer on port 5900. Settings, persistent data and log files go to build/run/:
# a new settings file there points every file of the program at that folder, so that
# nothing is written to the panel's own folders (/cfg, /var/run) on a developer machine,
# and setting the date or time moves only the program's clock, not the machine's. The new
# settings file starts built-in configuration 1, the whole panel without a bus access unit.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVERO_BUILD_TESTS=OFF >/dev/null
cmake --build build
RUN="$(pwd)/build/run"
mkdir -p "$RUN"
if [ ! -f "$RUN/Tavero.ini" ]; then
    cat >"$RUN/Tavero.ini" <<INI
[Application]
boStaticConfig=true
u8ConfigNo=1
strPresistentPath=$RUN
strProgressBarFile=$RUN/progressbar

[LogHandler]
strLogFileName=$RUN/log.lst
INI
fi
# On every run, also in a settings file from before the setting existed: the program would
# write its default (true) back and then set the machine's clock.
if grep -q '^boSetSystemClock=' "$RUN/Tavero.ini"; then
    sed -i 's/^boSetSystemClock=.*/boSetSystemClock=false/' "$RUN/Tavero.ini"
else
    printf '\n[DateTime]\nboSetSystemClock=false\n' >>"$RUN/Tavero.ini"
fi
if [ -z "$QT_QPA_PLATFORM" ]; then
    if [ -n "$DISPLAY" ]; then QT_QPA_PLATFORM=xcb; else QT_QPA_PLATFORM=offscreen; fi
    export QT_QPA_PLATFORM
fi
exec build/src/Tavero -P"$RUN" "$@"
