#!/bin/sh
# Installs what building and testing need on a Debian 12 machine (skips what is there).
set -e
PKGS="cmake ninja-build g++ clang libclang-rt-14-dev lld fonts-materialdesignicons-webfont fonts-freefont-ttf fonts-wqy-microhei qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-qpa-plugins qt6-l10n-tools qt6-tools-dev libpng-dev liblz4-dev"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
