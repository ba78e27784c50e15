#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user meets it: built twice from the same tree in different folders
# (byte-identical), lintian without an error or a warning, apt-get install of the file without
# the network, pulling no build tool on a system that has nothing, the files in their places,
# /usr/bin/tillmark started by a throw-away user under Xvfb showing its window and ending cleanly
# on SIGTERM with the player's files in that user's data folder, and apt-get purge leaving
# nothing of it under /usr. It installs into the system, so it runs only as root, and it is
# skipped (status 77) where the package's build dependencies or the tools are missing; under CI
# a skip is a failure.
# Usage: tst_deb.sh SOURCE_DIR
set -euo pipefail
src=$(realpath "$1")
skip() {
    echo "SKIP: $*"
    if [ "${CI:-}" = true ]; then exit 1; fi
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "the package is installed into the system, which needs root"
for tool in dpkg-buildpackage dh lintian apt-get xvfb-run xauth xdotool useradd setpriv \
    desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh test)"
done
(cd "$src" && dpkg-checkbuilddeps) >/dev/null 2>&1 ||
    skip "the package's build dependencies are missing (scripts/install-deps.sh deb)"
if dpkg-query -W -f='${Status}' tillmark 2>/dev/null | grep -q ' installed$'; then
    [ "${CI:-}" = true ] || skip "tillmark is installed on this system; the test would remove it"
    apt-get purge -y tillmark >/dev/null
fi

work=$(mktemp -d)
chmod 755 "$work"
user=tmdeb$$
installed=0
cleanup() {
    [ "$installed" = 1 ] && apt-get purge -y tillmark >/dev/null 2>&1
    id "$user" >/dev/null 2>&1 && userdel "$user" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fails=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then :; else echo "FAIL: $what" >&2; fails=$((fails + 1)); fi
}

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
deb=tillmark_${version}_amd64.deb
dbgsym=tillmark-dbgsym_${version}_amd64.deb
export JOBS=${JOBS:-6}
"$src/scripts/build-deb.sh" "$work/one" "$work/build-one" >/dev/null
"$src/scripts/build-deb.sh" "$work/two" "$work/another-build-folder" >/dev/null
rm -rf "$work/build-one" "$work/another-build-folder"
check "two builds in different folders give the same $deb" cmp "$work/one/$deb" "$work/two/$deb"
check "and the same $dbgsym" cmp "$work/one/$dbgsym" "$work/two/$dbgsym"
pkg=$work/one/$deb
check "no build folder is named inside the package" \
    bash -c '! dpkg-deb --fsys-tarfile "$1" | tar -xOf - | grep -aq -e "$2" -e "obj-x86_64-linux-gnu"' _ "$pkg" "$work"

# lintian warns of its own run as root, so it runs as nobody.
chmod 755 "$work/one"
lint=$(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent \
    lintian --fail-on error,warning "$pkg" "$work/one/$dbgsym" 2>&1) && rc=0 || rc=$?
check "lintian reports no error and no warning (it said: $lint)" test "$rc" -eq 0

# On a system with nothing installed, apt would pull only run-time packages.
if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
    empty=$work/empty-status
    : >"$empty"
    pulled=$(apt-get -s -o Dir::State::status="$empty" install "$pkg" 2>&1 | sed -n 's/^Inst \([^ ]*\).*/\1/p')
    check "apt resolves the package on an empty system" grep -qx tillmark <<<"$pulled"
    build_tools=$(grep -E -e '-dev$' -e '^(g\+\+|gcc|cpp|cmake|ninja-build|make|debhelper|dpkg-dev|pkg-config|pkgconf)(-[0-9]+)?$' <<<"$pulled" || true)
    check "an install on an empty system pulls no build tool: $build_tools" test -z "$build_tools"
else
    echo "note: no package lists (apt-get update), the install on an empty system is not simulated"
fi

# Here every run-time package is there already (the build needs them), so apt installs the file
# alone and fetches nothing.
cd "$work/one"
would=$(apt-get -s install "./$deb" 2>&1 | sed -n 's/^Inst \([^ ]*\).*/\1/p' | tr '\n' ' ')
check "apt-get would install the file alone (it would install: $would)" test "$would" = "tillmark "
[ "$would" = "tillmark " ] && DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb" >"$work/apt.log" 2>&1
cd "$work"
dpkg-query -W -f='${Status}' tillmark 2>/dev/null | grep -q ' installed$' && installed=1
check "the package is installed" test "$installed" = 1

check "/usr/bin/tillmark links to the program" \
    test "$(readlink -f /usr/bin/tillmark)" = /usr/lib/tillmark/tillmark
for f in /usr/lib/tillmark/libtillmark-sound.so /usr/share/tillmark/Data.kvt \
    /usr/share/tillmark/Beep.wav /usr/share/tillmark/Prices.old \
    /usr/share/applications/org.tillmark.Tillmark.desktop \
    /usr/share/metainfo/org.tillmark.Tillmark.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/org.tillmark.Tillmark.png \
    /usr/share/icons/hicolor/scalable/apps/org.tillmark.Tillmark.svg \
    /usr/share/man/man1/tillmark.1.gz /usr/share/doc/tillmark/copyright; do
    check "$f is installed" test -f "$f"
done
out=$(desktop-file-validate /usr/share/applications/org.tillmark.Tillmark.desktop 2>&1) || true
check "the installed menu entry validates (it said: $out)" test -z "$out"
check "the installed menu entry starts tillmark from the PATH" \
    grep -qx 'Exec=tillmark' /usr/share/applications/org.tillmark.Tillmark.desktop
check "the installed metadata validates" \
    bash -c 'appstreamcli validate --no-net /usr/share/metainfo/org.tillmark.Tillmark.metainfo.xml >/dev/null 2>&1'
check "tillmark --version from the PATH" \
    test "$(env -u DISPLAY -u WAYLAND_DISPLAY PATH=/usr/bin:/bin tillmark --version | head -n 1)" = "Tillmark ${version%.*}"

# A user who never ran it: the window comes up, SIGTERM closes it cleanly, the player's files go
# to the user's data folder and nothing is written beside the program.
home=$work/home
mkdir -p "$home/run"
useradd --no-create-home --home-dir "$home" --shell /bin/sh --user-group "$user"
chown -R "$user:$user" "$home"
chmod 700 "$home/run"
touch "$work/before-start"
cat >"$home/start.sh" <<'EOF'
#!/bin/sh
# Under xvfb-run: start the program, wait for its main window, stop it with SIGTERM.
/usr/bin/tillmark >"$HOME/stdout" 2>"$HOME/stderr" &
pid=$!
i=0
while [ $i -lt 150 ]; do
    if xdotool search --onlyvisible --name 'Грядия - Рентабельность поля' >/dev/null 2>&1; then
        echo shown >"$HOME/window"
        break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.2
    i=$((i + 1))
done
sleep 1
kill -TERM $pid 2>/dev/null
wait $pid
echo $? >"$HOME/status"
EOF
chmod 755 "$home/start.sh"
timeout 120 setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$home/run" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tillmark-tests \
    xvfb-run -a -s '-screen 0 1280x1024x24' "$home/start.sh" >/dev/null 2>&1 || true
check "the main window came up for another user ($(cat "$home/stderr" 2>/dev/null))" \
    test "$(cat "$home/window" 2>/dev/null)" = shown
check "SIGTERM ended the program with status 0" test "$(cat "$home/status" 2>/dev/null)" = 0
check "the player's prices are in the user's data folder" \
    test -f "$home/.local/share/tillmark/Prices.old"
check "nothing was written beside the program" \
    test -z "$(find /usr/lib/tillmark /usr/share/tillmark -newer "$work/before-start")"
check "the package's files are as installed" dpkg --verify tillmark

apt-get purge -y tillmark >/dev/null 2>&1 && installed=0
check "apt-get purge removes the package" \
    bash -c '! dpkg-query -W -f="\${Status}" tillmark 2>/dev/null | grep -q " installed$"'
left=$(find /usr -path '*tillmark*' 2>/dev/null || true)
check "nothing of the package is left under /usr: $left" test -z "$left"

[ "$fails" -eq 0 ] && echo "PASS: Debian package" || exit 1
