#!/usr/bin/env bash
# Removes what install-user.sh installed: the program, the menu entry, the icons, the AppStream
# metadata and the launcher. The player's "Prices.old" and "notes" stay in ~/.local/share/tillmark
# unless PURGE=1.
set -euo pipefail
id=org.tillmark.Tillmark
data=${XDG_DATA_HOME:-$HOME/.local/share}
dest=$data/tillmark
bin=$HOME/.local/bin

rm -f "$data/applications/$id.desktop" "$data/applications/tillmark.desktop" "$data/metainfo/$id.metainfo.xml"
for icon in "$data"/icons/hicolor/*/apps/"$id".png "$data"/icons/hicolor/*/apps/"$id".svg \
    "$data"/icons/hicolor/*/apps/tillmark.png; do
    [ -e "$icon" ] && rm -f "$icon"
done
# Only our own launcher: a link to the installed program.
if [ -L "$bin/tillmark" ] && [ "$(readlink "$bin/tillmark")" = "$dest/tillmark" ]; then
    rm -f "$bin/tillmark"
fi

if [ -d "$dest" ]; then
    if [ "${PURGE:-0}" = 1 ]; then
        rm -rf "${dest:?}"
    else
        find "$dest" -mindepth 1 -maxdepth 1 ! -name Prices.old ! -name notes -exec rm -rf {} +
        rmdir "$dest" 2>/dev/null || echo "Kept your prices and notes in $dest (PURGE=1 removes them)"
    fi
fi
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" 2>/dev/null || true
# A cache of the user's icons, where there is one, must not hide the icons that changed.
if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
fi
echo "Uninstalled Tillmark"
