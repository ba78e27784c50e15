#!/usr/bin/env bash
# The desktop metadata: the AppStream file passes the validator's pedantic checks and names the
# menu entry, icon and release of this program; the menu entry template validates; the licence
# is the GPL version 3 everywhere it is named; the icons are what scripts/make-icon.py draws.
# Usage: tst_metadata.sh SOURCE_DIR VERSION (major.minor)
set -euo pipefail
src=$(realpath "$1")
version=$2
id=org.tillmark.Tillmark
metainfo=$src/packaging/$id.metainfo.xml
template=$src/packaging/$id.desktop.in
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
check() {
    local what=$1
    shift
    if "$@"; then :; else echo "FAIL: $what" >&2; fails=$((fails + 1)); fi
}

# The validator's only remark may be the upper-case letter of the id, which the id keeps.
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) && rc=0 || rc=$?
check "appstreamcli validate passes (it said: $out)" test "$rc" -eq 0
remarks=$(grep -E '^[EWIP]: ' <<<"$out" | grep -v 'cid-contains-uppercase-letter' || true)
check "appstreamcli has no other remark: $remarks" test -z "$remarks"
check "the component id" grep -q "<id>$id</id>" "$metainfo"
check "the launchable is the menu entry" \
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
check "release $version" grep -q "<release version=\"$version\"" "$metainfo"
check "the project licence" grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo"
check "Russian name, summary and description" \
    test "$(grep -c 'xml:lang="ru"' "$metainfo")" -ge 3

sed "s|@EXEC@|\"/opt/tillmark/tillmark\"|; s|@PATH@|/opt/tillmark|" "$template" >"$work/$id.desktop"
out=$(desktop-file-validate "$work/$id.desktop" 2>&1) || true
check "desktop-file-validate says nothing (it said: $out)" test -z "$out"
check "the menu entry's icon is the id" grep -qx "Icon=$id" "$template"

check "LICENSE is the GPL version 3" grep -q '^ *GNU GENERAL PUBLIC LICENSE$' "$src/LICENSE"
check "LICENSE version 3" grep -q '^ *Version 3, 29 June 2007$' "$src/LICENSE"
check "the README names the licence" grep -q 'GPL-3.0-or-later' "$src/README.md"

if command -v python3 >/dev/null; then
    python3 "$src/scripts/make-icon.py" "$work/icons"
    # Pixels, not bytes: another zlib may compress the same pixels differently.
    same_picture() {
        python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
def pixels(path):
    data = open(path, "rb").read()
    if not data.startswith(b"\x89PNG"):
        return data
    pos, header, idat = 8, b"", b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        header = body if kind == b"IHDR" else header
        idat += body if kind == b"IDAT" else b""
        pos += 12 + length
    return header + zlib.decompress(idat)
sys.exit(pixels(sys.argv[1]) != pixels(sys.argv[2]))
PY
    }
    for f in "$work"/icons/*; do
        check "$(basename "$f") is the one make-icon.py draws" same_picture "$f" "$src/assets/icons/$(basename "$f")"
    done
    check "every icon the script draws is committed" \
        test "$(ls "$work/icons" | sort)" = "$(ls "$src/assets/icons" | sort)"
fi

[ "$fails" -eq 0 ] && echo "PASS: metadata" || exit 1
