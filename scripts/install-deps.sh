#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that one purpose needs, and nothing when they are all there (no
# network then):
#   build  building the program and running it (make run, make package): the compiler, the
#          Build-Depends of debian/control, and what the program needs at run time beyond its
#          libraries
#   test   build, and what the suite needs (make test): a display, a session bus, the metadata
#          validators, the Debian package's build and lintian
#   bench  build, and Google Benchmark with a display and the start-up script's tools (make bench)
#   deb    build, and debhelper (make deb)
# TILLMARK_EXTRA_PACKAGES adds more, separated by blanks.
# Usage: scripts/install-deps.sh [build|test|bench|deb]
set -euo pipefail
purpose=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)

# The package build's Build-Depends, one name a line, without versions; debhelper-compat is
# debhelper's, which only the package build needs.
build_depends() {
    awk 'f && /^[^ \t]/ { f = 0 }
         /^Build-Depends:/ { f = 1; sub(/^Build-Depends:/, "") }
         f { print }' "$src/debian/control" |
        tr ',' '\n' | sed 's/([^)]*)//g; s/\[[^]]*\]//g; s/^[[:space:]]*//; s/[[:space:]]*$//' |
        grep -v -e '^$' -e '^debhelper-compat$'
}

mapfile -t packages < <(build_depends)
# The compiler and make, which Build-Depends leaves to build-essential; the xcb platform plugin
# and Qt's own Russian texts, which the program needs at run time.
packages+=(g++ make qt6-qpa-plugins qt6-translations-l10n)
display=(xvfb xauth)
case $purpose in
    build) ;;
    deb) packages+=(debhelper dpkg-dev) ;;
    bench) packages+=(libbenchmark-dev time python3 fonts-dejavu-core "${display[@]}") ;;
    test)
        packages+=(
            "${display[@]}" xdotool xclip imagemagick fonts-dejavu-core
            # the notification tests' private session bus; the time-zone tests' zones
            dbus-daemon tzdata
            # checks of the AppStream metadata and the menu entry (validators, a launch through
            # GLib), the per-user install's desktop tools, the archive's split of the debug
            # symbols
            appstream desktop-file-utils xdg-utils libglib2.0-bin binutils
            # the Debian package's build, check, install and purge
            debhelper dpkg-dev lintian
        )
        ;;
    *)
        echo "usage: install-deps.sh [build|test|bench|deb]" >&2
        exit 2
        ;;
esac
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
