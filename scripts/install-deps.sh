#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tillmark need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

packages=(
    g++ cmake ninja-build make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqcustomplot-dev libgl-dev
    libbenchmark-dev
    xvfb xauth xdotool xclip imagemagick fonts-dejavu-core
    # the notification tests' private session bus; Qt's own Russian texts; the time-zone tests'
    # zones
    dbus-daemon qt6-translations-l10n tzdata
    # checks of the AppStream metadata and the menu entry (validators, a launch through GLib),
    # the package's split of the debug symbols
    appstream desktop-file-utils libglib2.0-bin binutils
)
if [ "${TILLMARK_EXTRA_PACKAGES:-}" != "" ]; then
    read -r -a extra <<<"$TILLMARK_EXTRA_PACKAGES"
    packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
