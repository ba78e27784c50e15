#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what install-user.sh installed: the program, the menu entry, the icons, the AppStream
# metadata, the launcher, and the folders the install made when they are left empty. The player's
# "Prices.old" and "notes" stay in ~/.local/share/tillmark unless PURGE=1, which also removes the
# rescue copies in ~/.local/state/tillmark/rescue. Runs from anywhere, also from the program
# directory it removes.
set -euo pipefail
id=org.tillmark.Tillmark
data=${XDG_DATA_HOME:-$HOME/.local/share}
dest=$data/tillmark
bin=$HOME/.local/bin
state=${XDG_STATE_HOME:-$HOME/.local/state}/tillmark
folders_list=.install-user-folders

made=()
[ -f "$dest/$folders_list" ] && mapfile -t made <"$dest/$folders_list"

rm -f "$data/applications/$id.desktop" "$data/applications/tillmark.desktop" "$data/metainfo/$id.metainfo.xml"
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" 2>/dev/null || true
if command -v xdg-icon-resource >/dev/null; then
    for icon in "$data"/icons/hicolor/*/apps/"$id".png; do
        [ -e "$icon" ] || continue
        size=${icon%/apps/*}
        size=${size##*/}
        xdg-icon-resource uninstall --noupdate --mode user --context apps --size "${size%%x*}" "$id" || true
    done
fi
for icon in "$data"/icons/hicolor/*/apps/"$id".png "$data"/icons/hicolor/*/apps/"$id".svg \
    "$data"/icons/hicolor/*/apps/tillmark.png; do
    [ -e "$icon" ] && rm -f "$icon"
done
# A cache of the user's icons, where there is one, must not list the icons that went.
if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -f -t "$data/icons/hicolor" 2>/dev/null || true
fi
# Only our own launcher: a link to the installed program.
if [ -L "$bin/tillmark" ] && [ "$(readlink "$bin/tillmark")" = "$dest/tillmark" ]; then
    rm -f "$bin/tillmark"
fi

if [ -d "$dest" ]; then
    if [ "${PURGE:-0}" = 1 ]; then
        rm -rf "${dest:?}"
    else
        # The list of the install's folders stays with the kept files, for a later PURGE=1.
        find "$dest" -mindepth 1 -maxdepth 1 ! -name Prices.old ! -name notes ! -name "$folders_list" \
            -exec rm -rf {} +
        if [ -e "$dest/Prices.old" ] || [ -e "$dest/notes" ]; then
            echo "Kept your prices and notes in $dest (PURGE=1 removes them)"
        else
            rm -f "$dest/$folders_list"
            rmdir "$dest" 2>/dev/null || true
        fi
    fi
fi
if [ "${PURGE:-0}" = 1 ]; then
    rm -rf "${state:?}/rescue"
    rmdir "$state" 2>/dev/null || true
fi

# The folders the install made, children first, each only when nothing else is in it; the
# ~/.icons link that xdg-icon-resource may have made, only while it still points there.
for ((i = ${#made[@]} - 1; i >= 0; i--)); do
    d=${made[i]}
    if [ "$d" = "$HOME/.icons" ]; then
        [ -L "$d" ] && [ "$(readlink "$d")" = .local/share/icons ] && [ ! -e "$d/" ] && rm -f "$d"
        continue
    fi
    # The desktop's caches of a folder the install made, left alone in it, list nothing but ours.
    if [ -d "$d" ] && [ ! -L "$d" ] &&
        [ -z "$(find "$d" -mindepth 1 ! -name icon-theme.cache ! -name mimeinfo.cache -print -quit)" ]; then
        rm -f "$d/icon-theme.cache" "$d/mimeinfo.cache"
    fi
    [ -d "$d" ] && [ ! -L "$d" ] && rmdir "$d" 2>/dev/null || true
done
echo "Uninstalled Tillmark"
