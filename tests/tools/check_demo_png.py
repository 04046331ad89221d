#!/usr/bin/env python3
"""Checks the demo's editor picture: a PNG file (signature, IHDR first) of the given size, whose
chunks all carry the right CRC and whose pixels inflate to width x height rows."""
import struct
import sys
import zlib


def main(path, width, height):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return f"{path}: not a PNG file"
    at, chunks, pixels = 8, [], b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            return f"{path}: bad CRC in {kind!r}"
        chunks.append((kind, body))
        if kind == b"IDAT":
            pixels += body
        at += 12 + length
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        return f"{path}: no IHDR first or no IEND last"
    w, h, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
    if (w, h) != (width, height):
        return f"{path}: {w} x {h}, not {width} x {height}"
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None:
        return f"{path}: depth {depth}, colour type {colour}"
    if len(zlib.decompress(pixels)) != height * (1 + width * channels):
        return f"{path}: the pixel data is not {height} rows"
    print(f"{path}: PNG {w} x {h}")
    return None


if __name__ == "__main__":
    error = main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
    if error:
        sys.exit(error)
