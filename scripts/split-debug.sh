#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Moves the debug symbols of an executable into a file of their own and strips the executable,
# leaving a debug link (name and checksum of that file) for gdb to find it by.
# Usage: scripts/split-debug.sh EXECUTABLE DEBUGFILE
set -euo pipefail
exe=$1
debug=$2
objcopy --only-keep-debug "$exe" "$debug"
chmod -x "$debug"
objcopy --strip-debug --strip-unneeded "$exe"
# The link names the file without its folder: gdb looks for it beside the executable.
(cd "$(dirname "$debug")" && objcopy --add-gnu-debuglink="$(basename "$debug")" "$(realpath "$exe")")
