#!/bin/sh
# Builds the four programs for the board (ARM Linux, an XScale/PXA board: ARMv5, Debian armel)
# on a Debian 12 machine, in build-board/, and starts the built display program once under
# qemu-user on Qt's offscreen platform, on built-in configuration 1, to show that it runs.
# Installs what it needs (as root, or through sudo): Debian's cross compiler and qemu-user, and
# the armel architecture for apt. The board's libraries, Debian's armel packages of Qt 6 and
# what they need, are unpacked into build-board/root/ rather than installed: Debian 12 cannot
# install qt6-base-dev:armel beside the machine's own qt6-base-dev (docs/board-build.md says
# why). The build uses as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says (ninja's
# own choice without it).
set -e
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

# The build machine's part: the tools, and the Qt whose moc, rcc and lrelease the build runs.
sh scripts/deps.sh
$SUDO apt-get install -y -qq g++-arm-linux-gnueabi qemu-user >/dev/null
if ! dpkg --print-foreign-architectures | grep -qx armel; then
    $SUDO dpkg --add-architecture armel
    $SUDO apt-get update -qq
fi

# The board's part: the armel packages that the build needs (those of scripts/deps.sh) and what
# they depend on, resolved by apt as for an empty armel system and unpacked. Their absolute
# links are made relative, so that they stay inside the folder.
APT="build-board/apt"
ROOT="$(pwd)/build-board/root"
mkdir -p "$APT/archives/partial"
: >"$APT/status"
apt_armel() {
    apt-get -y -qq -o Dir::State::status="$(pwd)/$APT/status" -o Dir::Cache::Archives="$(pwd)/$APT/archives" \
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1 \
        -o APT::Architecture=armel -o APT::Architectures::=armel "$@" >/dev/null
}
# The fonts too: under qemu the board's fontconfig reads the board's font folders, and the icon
# set's generator and the program draw with the display font, as on the board.
apt_armel --download-only --no-install-recommends install qt6-base-dev qt6-qpa-plugins libpng-dev liblz4-dev \
    fonts-freefont-ttf fonts-wqy-microhei fonts-materialdesignicons-webfont
apt_armel autoclean
# Unpacked anew when the packages changed (dpkg-deb keeps their files' times, so an unchanged
# package changes nothing that the build depends on).
ls "$APT/archives" | grep '\.deb$' >"$APT/unpacked.new"
if ! cmp -s "$APT/unpacked.new" "$APT/unpacked"; then
    rm -rf "$ROOT"
    mkdir -p "$ROOT"
    for deb in "$APT"/archives/*.deb; do dpkg-deb -x "$deb" "$ROOT"; done
    find "$ROOT" -type l -lname '/*' | while read -r link; do
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$ROOT$(readlink "$link")")" "$link"
    done
    # The board's fontconfig keeps its caches in the folder: in the machine's cache folders they
    # would stand for the machine's font folders of the same names.
    mkdir -p "$ROOT/var/cache/fontconfig"
    sed -i -e "s|<cachedir>/var/cache/fontconfig</cachedir>|<cachedir>$ROOT/var/cache/fontconfig</cachedir>|" \
        -e '/<cachedir prefix="xdg">/d' -e '/<cachedir>~\/.fontconfig<\/cachedir>/d' "$ROOT/etc/fonts/fonts.conf"
    mv "$APT/unpacked.new" "$APT/unpacked"
fi

cmake -S . -B build-board -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/armel-linux.cmake -DLU_BOARD_ROOT="$ROOT" \
    -DCMAKE_BUILD_TYPE=Release -DTAVERO_BUILD_TESTS=OFF
cmake --build build-board --target Tavero Ombrel kro1_lcd_init kro1_i2c_test
file build-board/src/Tavero build-board/supervisor/Ombrel build-board/tools/kro1_lcd_init \
    build-board/tools/kro1_i2c_test

# One start of the display program under qemu-user: built-in configuration 1, its files in
# build-board/run/, the log on stderr, its bus link on TCP at the loopback address, where no
# bus access unit answers. It is ended once its log has recorded the first screen.
RUN="$(pwd)/build-board/run"
mkdir -p "$RUN"
cat >"$RUN/Tavero.ini" <<INI
[Application]
boStaticConfig=true
u8ConfigNo=1
strPresistentPath=$RUN
strProgressBarFile=$RUN/progressbar
boUseI2c=false

[CServerConnection]
strListenAddress=127.0.0.1
u16TcpPort=17531

[DateTime]
boSetSystemClock=false

[LogHandler]
u8LogChannels=8
i8LogMode=4
INI
LOG="$RUN/qemu-run.log"
QT_QPA_PLATFORM=offscreen qemu-arm -L "$ROOT" build-board/src/Tavero -P"$RUN" >"$LOG" 2>&1 &
PID=$!
# The first screen is there when the first view has recorded its drawing ("View=..."); under
# qemu on a desktop machine that takes some seconds. Ten minutes without it is a failure.
waited=0
until grep -q "GUI View=" "$LOG" || ! kill -0 $PID 2>/dev/null || [ $waited -ge 600 ]; do
    sleep 1
    waited=$((waited + 1))
done
kill -TERM $PID 2>/dev/null || true
wait $PID || true
grep -E "started at|built-in configuration|configuration running successful|GUI View=|received signal" "$LOG" | cut -c1-160
if ! grep -q "GUI View=" "$LOG"; then
    echo "ERROR: the cross-built display program drew no view under qemu-user; its log: $LOG"
    exit 1
fi
echo "the cross-built display program ran under qemu-user and drew its first screen; its log: $LOG"
