# SPDX-License-Identifier: GPL-3.0-or-later
"""PNG encoding shared by the picture scripts: 8-bit RGBA, no filter, zlib level 9, so the same
pixels always give the same bytes."""
import struct
import zlib


def encode_rgba(width, height, rows):
    """rows: height rows of width * 4 bytes (red, green, blue, alpha)."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        raw += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
