#!/usr/bin/env bash
# Installs the program for the current user: the program directory under ~/.local/share/tillmark
# (keeping the player's "Prices.old" and "notes"), a menu entry, icons, the AppStream metadata and
# a launcher ~/.local/bin/tillmark.
# Usage: scripts/install-user.sh ARCHIVE|DIRECTORY (the package archive, or its unpacked folder)
set -euo pipefail
id=org.tillmark.Tillmark
source=${1:?usage: install-user.sh ARCHIVE|DIRECTORY}
data=${XDG_DATA_HOME:-$HOME/.local/share}
dest=$data/tillmark
bin=$HOME/.local/bin

case $dest in
    *$'\n'*) echo "install-user: cannot install into a path with a line break: $dest" >&2; exit 1 ;;
esac

if [ -d "$source" ]; then
    src=$source
else
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    tar -xzf "$source" -C "$tmp"
    src=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
fi
[ -x "$src/tillmark" ] || { echo "install-user: no program in $source" >&2; exit 1; }

mkdir -p "$dest"
for f in "$src"/*; do
    name=$(basename "$f")
    case $name in
        Prices.old|notes) [ -e "$dest/$name" ] && continue ;;
    esac
    rm -rf "${dest:?}/$name"
    cp -a "$f" "$dest/$name"
done

# Desktop Entry values: Exec is one argument in double quotes, with ", `, $ and \ escaped and % doubled;
# on top of that every value escapes its backslashes. Path is a plain string.
string_escape() { local s=${1//\\/\\\\}; printf '%s' "$s"; }
arg=$dest/tillmark
arg=${arg//\\/\\\\}
arg=${arg//\"/\\\"}
arg=${arg//\`/\\\`}
arg=${arg//\$/\\\$}
arg=${arg//%/%%}
exec_value=$(string_escape "\"$arg\"")
path_value=$(string_escape "$dest")
mkdir -p "$data/applications"
while IFS= read -r line || [ -n "$line" ]; do
    line=${line//@EXEC@/"$exec_value"}
    line=${line//@PATH@/"$path_value"}
    printf '%s\n' "$line"
done <"$src/$id.desktop.in" >"$data/applications/$id.desktop"

for png in "$src"/icons/tillmark-*.png; do
    size=$(basename "$png" .png)
    size=${size#tillmark-}
    mkdir -p "$data/icons/hicolor/${size}x${size}/apps"
    cp "$png" "$data/icons/hicolor/${size}x${size}/apps/$id.png"
done
mkdir -p "$data/icons/hicolor/scalable/apps"
cp "$src/icons/tillmark.svg" "$data/icons/hicolor/scalable/apps/$id.svg"

mkdir -p "$data/metainfo"
cp "$src/$id.metainfo.xml" "$data/metainfo/$id.metainfo.xml"

# Entries of versions that named the menu entry and the icon "tillmark".
rm -f "$data/applications/tillmark.desktop"
for old in "$data"/icons/hicolor/*/apps/tillmark.png; do
    [ -e "$old" ] && rm -f "$old"
done

# The launcher: a symlink, so the program still finds its files beside the real executable. A
# file of the user's own by that name is left alone.
mkdir -p "$bin"
if [ -e "$bin/tillmark" ] && [ ! -L "$bin/tillmark" ]; then
    echo "install-user: $bin/tillmark exists and is not a link; no launcher installed" >&2
else
    ln -sfn "$dest/tillmark" "$bin/tillmark"
fi

command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" 2>/dev/null || true
# A cache of the user's icons, where there is one, must not hide the icons that changed.
if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
fi
echo "Installed into $dest; the menu entry is $data/applications/$id.desktop"
case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "Add $bin to PATH to start it as tillmark" ;;
esac
