#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop metadata: the AppStream file passes the validator's pedantic checks and names the
# menu entry, icon, release, homepage, developer and captioned screenshots of this program; the menu entry template validates; the licence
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
check "the homepage" grep -q '<url type="homepage">https://' "$metainfo"
check "the developer" grep -q '<developer_name>.' "$metainfo"
check "the content rating" grep -q '<content_rating type="oars-1.1"' "$metainfo"
check "one default screenshot" test "$(grep -c '<screenshot type="default">' "$metainfo")" -eq 1
shots=$(grep -c '<screenshot[ >]' "$metainfo")
check "every screenshot has a caption, also in Russian" \
    test "$(grep -c '<caption>.' "$metainfo")" -eq "$shots" -a "$(grep -c '<caption xml:lang="ru">.' "$metainfo")" -eq "$shots"
for image in $(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$metainfo"); do
    check "the screenshot $image is one of docs/screenshots" test -f "$src/docs/screenshots/$(basename "$image")"
done
check "Russian name, summary and description" \
    test "$(grep -c 'xml:lang="ru"' "$metainfo")" -ge 3

sed "s|@EXEC@|\"/opt/tillmark/tillmark\"|; s|@PATH@|/opt/tillmark|" "$template" >"$work/$id.desktop"
out=$(desktop-file-validate "$work/$id.desktop" 2>&1) || true
check "desktop-file-validate says nothing (it said: $out)" test -z "$out"
check "the menu entry's icon is the id" grep -qx "Icon=$id" "$template"

check "LICENSE is the GPL version 3" grep -q '^ *GNU GENERAL PUBLIC LICENSE$' "$src/LICENSE"
check "LICENSE version 3" grep -q '^ *Version 3, 29 June 2007$' "$src/LICENSE"
check "the README names the licence" grep -q 'GPL-3.0-or-later' "$src/README.md"
spdx_missing=$(cd "$src" && find core ui tests bench fuzz tools scripts cmake CMakeLists.txt -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.py' -o -name CMakeLists.txt \
    -o -name '*.cmake' \) | while IFS= read -r f; do
    head -n 2 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later$' || echo "$f"
done)
check "each source file names the licence in an SPDX line: $spdx_missing" test -z "$spdx_missing"
check "debian/copyright names the licence" \
    grep -q '^License: GPL-3+$' "$src/debian/copyright"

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
