"""Encodes 8-bit RGBA pixels as a PNG file. Standard library only (zlib and
struct), shared by the art generators so that every picture is written the
same way."""
import struct
import zlib


def png_bytes(width, height, rows):
    """rows: one bytes object per row, top first, each width * 4 RGBA bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)  # filter type 0 on every row
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))
