#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a staged package directory with its own install-user.sh, for a user whose home folder
# has blanks and characters the menu entry must quote, then upgrades it and uninstalls it: the
# menu entry validates and launches the program in its own folder, the icons, the metadata and
# the launcher are in place, the player's prices and notes survive an upgrade and an uninstall,
# and PURGE=1 removes them and the rescue copies, leaving the home folder as it was.
# Usage: tst_install.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
id=org.tillmark.Tillmark
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then :; else echo "FAIL: $what" >&2; fails=$((fails + 1)); fi
}

stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null
for f in install-user.sh uninstall-user.sh; do
    check "the package carries $f" test -x "$stage/$f"
done
pictures=$(grep -o 'docs/screenshots/[^)]*\.png' "$src/README.md" | sort -u)
check "the README names its pictures" test -n "$pictures"
for f in $pictures; do
    check "the package carries the README's $f" cmp -s "$src/$f" "$stage/$f"
done

export HOME="$work/home of \"Ёлка\" \$x \`y\` \\z"
unset XDG_DATA_HOME
mkdir -p "$HOME"
data=$HOME/.local/share
dest=$data/tillmark
desktop=$data/applications/$id.desktop

# An earlier version's menu entry and icon, and unrelated entries that must stay.
mkdir -p "$data/applications" "$data/icons/hicolor/48x48/apps"
touch "$data/applications/tillmark.desktop" "$data/icons/hicolor/48x48/apps/tillmark.png"
touch "$data/applications/other.desktop" "$data/icons/hicolor/48x48/apps/other.png"

# Run from the unpacked folder, as a player would.
(cd / && "$stage/install-user.sh" >/dev/null)

check "the program directory holds the package" \
    cmp -s "$stage/tillmark" "$dest/tillmark"
for f in Data.kvt Prices.old Beep.wav README.md LICENSE $id.desktop.in $id.metainfo.xml; do
    check "$f in the program directory" test -f "$dest/$f"
done
out=$(desktop-file-validate "$desktop" 2>&1) || true
check "desktop-file-validate says nothing (it said: $out)" test -z "$out"
check "the menu entry is filled in" bash -c '! grep -q "@[A-Z]*@" "$1"' _ "$desktop"
check "Exec quotes the program's path" \
    grep -qxF 'Exec="'"$work"'/home of \\"Ёлка\\" \\$x \\`y\\` \\\\z/.local/share/tillmark/tillmark"' "$desktop"
check "Path names the program directory unquoted" \
    grep -qxF "Path=${dest//\\/\\\\}" "$desktop"
for key in 'Name\[ru\]=.' 'Comment\[ru\]=.' "Icon=$id\$" 'Categories=Game;$'; do
    check "$key in the menu entry" grep -q "^$key" "$desktop"
done
for size in 16 22 24 32 48 64 128 256; do
    icon=$data/icons/hicolor/${size}x${size}/apps/$id.png
    check "a ${size}px icon" test -f "$icon"
    check "the ${size}px icon is ${size}px" \
        test "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | xargs)" = "$size $size"
done
check "a scalable icon" grep -q '<svg' "$data/icons/hicolor/scalable/apps/$id.svg"
check "the metadata" cmp -s "$src/packaging/$id.metainfo.xml" "$data/metainfo/$id.metainfo.xml"
check "the old menu entry is gone" test ! -e "$data/applications/tillmark.desktop"
check "the old icon is gone" test ! -e "$data/icons/hicolor/48x48/apps/tillmark.png"
check "the launcher links to the program" test "$(readlink "$HOME/.local/bin/tillmark")" = "$dest/tillmark"
check "the launcher answers --version" \
    test "$(env -u DISPLAY -u WAYLAND_DISPLAY "$HOME/.local/bin/tillmark" --version | head -n 1)" = "Tillmark 0.5"

# The menu entry as a desktop launches it (GLib's own Exec parsing): a stand-in program records
# where it runs.
if command -v gio >/dev/null; then
    cp "$dest/tillmark" "$work/real-tillmark"
    printf '#!/bin/sh\npwd >"$(dirname "$0")/launched"\n' >"$dest/tillmark"
    chmod +x "$dest/tillmark"
    (cd / && gio launch "$desktop" 2>"$work/gio.err") || true
    for _ in $(seq 50); do [ -s "$dest/launched" ] && break; sleep 0.1; done
    check "the menu entry starts the program in its folder ($(cat "$work/gio.err"))" \
        test "$(cat "$dest/launched" 2>/dev/null)" = "$dest"
    rm -f "$dest/launched"
    cp "$work/real-tillmark" "$dest/tillmark"
fi

# An upgrade keeps the player's prices and notes and replaces the rest.
printf 'мои цены\r\n' >"$dest/Prices.old"
mkdir -p "$dest/notes"
printf 'заметка\r\n' >"$dest/notes/note.not"
printf 'old\r\n' >"$dest/Data.kvt"
"$src/scripts/install-user.sh" "$stage" >/dev/null
check "an upgrade keeps Prices.old" grep -q 'мои цены' "$dest/Prices.old"
check "an upgrade keeps notes" test -f "$dest/notes/note.not"
check "an upgrade replaces Data.kvt" cmp -s "$stage/Data.kvt" "$dest/Data.kvt"

# A per cent sign in the path is doubled in Exec.
(
    export HOME="$work/100% sure"
    mkdir -p "$HOME"
    "$src/scripts/install-user.sh" "$stage" >/dev/null
    entry=$HOME/.local/share/applications/$id.desktop
    check "Exec doubles a per cent sign" \
        grep -qxF "Exec=\"$work/100%% sure/.local/share/tillmark/tillmark\"" "$entry"
    check "and validates" test -z "$(desktop-file-validate "$entry" 2>&1)"
    [ "$fails" -eq 0 ]
) || fails=$((fails + 1))

# Also from the archive: the same install.
tar -czf "$work/tillmark-test.tar.gz" -C "$work" stage
"$src/scripts/install-user.sh" "$work/tillmark-test.tar.gz" >/dev/null
check "an archive installs the same program" cmp -s "$stage/tillmark" "$dest/tillmark"
check "and keeps Prices.old" grep -q 'мои цены' "$dest/Prices.old"

# Uninstall: the program, the entry, the icons, the metadata and the launcher go; the data stay.
"$src/scripts/uninstall-user.sh" >/dev/null
check "uninstall removes the menu entry" test ! -e "$desktop"
check "uninstall removes the metadata" test ! -e "$data/metainfo/$id.metainfo.xml"
check "uninstall removes every icon" test -z "$(find "$data/icons" -name "$id.*")"
check "uninstall removes the launcher" test ! -e "$HOME/.local/bin/tillmark" -a ! -L "$HOME/.local/bin/tillmark"
check "uninstall keeps only Prices.old and notes (and the list of the install's folders)" \
    test "$(cd "$dest" && ls -A | LC_ALL=C sort | tr '\n' ' ')" = ".install-user-folders Prices.old notes "
check "uninstall keeps the notes' files" test -f "$dest/notes/note.not"
check "uninstall leaves other programs' entries" \
    test -e "$data/applications/other.desktop" -a -e "$data/icons/hicolor/48x48/apps/other.png"

check "uninstall removes the launcher's folder it made" test ! -e "$HOME/.local/bin"

# A reinstall over the kept data, a launcher file of the user's own, then PURGE=1.
mkdir -p "$HOME/.local/bin"
printf 'mine\n' >"$HOME/.local/bin/tillmark"
"$src/scripts/install-user.sh" "$stage" >/dev/null 2>"$work/err"
check "a reinstall finds the kept prices" grep -q 'мои цены' "$dest/Prices.old"
check "a file of the user's own is not replaced by the launcher" grep -qx mine "$HOME/.local/bin/tillmark"
check "and the install says so" grep -q 'not a link' "$work/err"
PURGE=1 "$src/scripts/uninstall-user.sh" >/dev/null
check "PURGE=1 removes the prices and notes too" test ! -e "$dest"
check "uninstall leaves the user's own file" grep -qx mine "$HOME/.local/bin/tillmark"
"$src/scripts/uninstall-user.sh" >/dev/null
check "uninstalling again is no error" true

# XDG_DATA_HOME moves the data folder.
export XDG_DATA_HOME=$work/xdg
rm -f "$HOME/.local/bin/tillmark"
"$src/scripts/install-user.sh" "$stage" >/dev/null
check "XDG_DATA_HOME holds the program" test -x "$XDG_DATA_HOME/tillmark/tillmark"
check "and the menu entry" test -f "$XDG_DATA_HOME/applications/$id.desktop"
PURGE=1 "$src/scripts/uninstall-user.sh" >/dev/null
check "and uninstall empties it" test ! -e "$XDG_DATA_HOME/tillmark" -a ! -e "$HOME/.local/bin/tillmark"
unset XDG_DATA_HOME

# A home folder that had nothing: the installed program's own uninstall-user.sh with PURGE=1,
# after a run left a rescue copy, leaves it as it was.
(
    export HOME=$work/fresh
    mkdir -p "$HOME/.config"
    before=$(cd "$HOME" && find . | LC_ALL=C sort)
    "$stage/install-user.sh" >/dev/null
    mkdir -p "$HOME/.local/state/tillmark/rescue/2027-01-04_12-00-00"
    printf 'x\r\n' >"$HOME/.local/state/tillmark/rescue/2027-01-04_12-00-00/Prices.old"
    printf 'мои цены\r\n' >"$HOME/.local/share/tillmark/Prices.old"
    "$HOME/.local/share/tillmark/uninstall-user.sh" >/dev/null
    check "an uninstall keeps the prices" grep -q 'мои цены' "$HOME/.local/share/tillmark/Prices.old"
    check "and the rescue copies" test -f "$HOME/.local/state/tillmark/rescue/2027-01-04_12-00-00/Prices.old"
    "$stage/install-user.sh" >/dev/null
    PURGE=1 "$HOME/.local/share/tillmark/uninstall-user.sh" >/dev/null
    check "PURGE=1 removes the rescue folder" test ! -e "$HOME/.local/state/tillmark"
    # The state folder is the program's, made here by hand, and it kept ~/.local from going.
    rmdir "$HOME/.local/state" && rmdir "$HOME/.local" 2>/dev/null || true
    after=$(cd "$HOME" && find . | LC_ALL=C sort)
    check "PURGE=1 leaves the home folder as it was: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | tr '\n' ' ')" \
        test "$before" = "$after"
    [ "$fails" -eq 0 ]
) || fails=$((fails + 1))

[ "$fails" -eq 0 ] && echo "PASS: install, upgrade and uninstall" || exit 1
