#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the program for the current user: the program directory under ~/.local/share/tillmark
# (keeping the player's "Prices.old" and "notes"), a menu entry, icons, the AppStream metadata and
# a launcher ~/.local/bin/tillmark. The folders it makes are listed in the program directory, so
# that uninstall-user.sh removes those that are left empty.
# Usage: install-user.sh [ARCHIVE|DIRECTORY] (the package archive, or its unpacked folder; by
# default the folder this script lies in, as in the unpacked archive)
set -euo pipefail
id=org.tillmark.Tillmark
here=$(cd "$(dirname "$(realpath "$0")")" && pwd)
source=${1:-$here}
data=${XDG_DATA_HOME:-$HOME/.local/share}
dest=$data/tillmark
bin=$HOME/.local/bin
folders_list=.install-user-folders

case $dest in
    *$'\n'*) echo "install-user: cannot install into a path with a line break: $dest" >&2; exit 1 ;;
esac
for tool in desktop-file-install:desktop-file-utils xdg-icon-resource:xdg-utils; do
    command -v "${tool%%:*}" >/dev/null || {
        echo "install-user: ${tool%%:*} is missing (Debian package ${tool#*:})" >&2
        exit 1
    }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -d "$source" ]; then
    src=$(cd "$source" && pwd)
else
    tar -xzf "$source" -C "$tmp"
    src=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
fi
[ -x "$src/tillmark" ] || { echo "install-user: no program in $source" >&2; exit 1; }

# mkdir -p that remembers each folder it makes, parents first.
made=()
makedir() {
    local d=$1 new=()
    while [ ! -d "$d" ]; do
        new=("$d" ${new[@]+"${new[@]}"})
        d=$(dirname "$d")
    done
    [ ${#new[@]} -eq 0 ] && return 0
    mkdir -p "$1"
    made+=("${new[@]}")
}

makedir "$dest"
if [ "$src" != "$dest" ]; then
    for f in "$src"/* "$src"/.[!.]*; do
        [ -e "$f" ] || continue
        name=$(basename "$f")
        case $name in
            Prices.old|notes) [ -e "$dest/$name" ] && continue ;;
            "$folders_list"|tillmark.lock) continue ;;
        esac
        rm -rf "${dest:?}/$name"
        cp -a "$f" "$dest/$name"
    done
fi

# Exec is one argument in double quotes, with ", `, $ and \ escaped and % doubled;
# desktop-file-install escapes every value's backslashes on top of that.
arg=$dest/tillmark
arg=${arg//\\/\\\\}
arg=${arg//\"/\\\"}
arg=${arg//\`/\\\`}
arg=${arg//\$/\\\$}
arg=${arg//%/%%}
makedir "$data/applications"
cp "$src/$id.desktop.in" "$tmp/$id.desktop"
# Its arguments are read in the locale's character set: the path's own bytes are UTF-8 ones.
LC_ALL=C.UTF-8 desktop-file-install --dir="$data/applications" --rebuild-mime-info-cache \
    --set-key=Exec --set-value="\"$arg\"" --set-key=Path --set-value="$dest" "$tmp/$id.desktop"

# xdg-icon-resource makes the size folders itself; making them first lists them.
dot_icons_before=$([ -e "$HOME/.icons" ] || [ -L "$HOME/.icons" ] && echo yes || echo no)
for png in "$src"/icons/tillmark-*.png; do
    size=$(basename "$png" .png)
    size=${size#tillmark-}
    makedir "$data/icons/hicolor/${size}x${size}/apps"
    xdg-icon-resource install --noupdate --novendor --mode user --context apps --size "$size" \
        "$png" "$id"
done
# The scalable icon is no size xdg-icon-resource knows.
makedir "$data/icons/hicolor/scalable/apps"
cp "$src/icons/tillmark.svg" "$data/icons/hicolor/scalable/apps/$id.svg"
# A cache of the user's icons, where there is one, must list the new ones (xdg-icon-resource's
# own forceupdate breaks on a blank in the path).
if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -f -t "$data/icons/hicolor" 2>/dev/null || true
fi
# Without gtk-update-icon-cache, xdg-icon-resource links ~/.icons to the user's icons for old GTK.
[ "$dot_icons_before" = no ] && [ -L "$HOME/.icons" ] && made+=("$HOME/.icons")

makedir "$data/metainfo"
cp "$src/$id.metainfo.xml" "$data/metainfo/$id.metainfo.xml"

# Entries of versions that named the menu entry and the icon "tillmark".
rm -f "$data/applications/tillmark.desktop"
for old in "$data"/icons/hicolor/*/apps/tillmark.png; do
    [ -e "$old" ] && rm -f "$old"
done

# The launcher: a symlink, so the program still finds its files beside the real executable. A
# file of the user's own by that name is left alone.
makedir "$bin"
if [ -e "$bin/tillmark" ] && [ ! -L "$bin/tillmark" ]; then
    echo "install-user: $bin/tillmark exists and is not a link; no launcher installed" >&2
else
    ln -sfn "$dest/tillmark" "$bin/tillmark"
fi

# Added to what an earlier install made, each folder once.
{
    if [ -f "$dest/$folders_list" ]; then cat "$dest/$folders_list"; fi
    if [ ${#made[@]} -gt 0 ]; then printf '%s\n' "${made[@]}"; fi
} | awk '!seen[$0]++' >"$tmp/folders"
cp "$tmp/folders" "$dest/$folders_list"

echo "Installed into $dest; the menu entry is $data/applications/$id.desktop"
case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "Add $bin to PATH to start it as tillmark" ;;
esac
