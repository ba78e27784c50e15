#!/usr/bin/env bash
# Installs the portable archive for the current user: the program directory under
# ~/.local/share/tillmark (keeping the player's "Prices.old" and "notes"), a menu entry and an icon.
# Usage: scripts/install-user.sh ARCHIVE
set -euo pipefail
archive=$1
data=${XDG_DATA_HOME:-$HOME/.local/share}
dest=$data/tillmark
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tar -xzf "$archive" -C "$tmp"
src=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
mkdir -p "$dest"
for f in "$src"/*; do
    name=$(basename "$f")
    case $name in
        Prices.old|notes) [ -e "$dest/$name" ] && continue ;;
    esac
    rm -rf "${dest:?}/$name"
    cp -a "$f" "$dest/$name"
done

mkdir -p "$data/applications"
sed "s|@DIR@|$dest|g" "$src/tillmark.desktop.in" >"$data/applications/tillmark.desktop"
for size in 48 128 256; do
    icons="$data/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$icons"
    cp "$src/icons/tillmark-$size.png" "$icons/tillmark.png"
done
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" 2>/dev/null || true
echo "Installed into $dest; the menu entry is $data/applications/tillmark.desktop"
