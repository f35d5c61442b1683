#!/usr/bin/env python3
"""Screen frames between the lossless PNG kept in the sources and the BMP a test reads.

    python3 frame.py bmp IN.png OUT.bmp    PNG (8-bit RGB or RGBA) -> 24-bit bottom-up BMP
    python3 frame.py png IN.bmp OUT.png    24- or 32-bit BI_RGB BMP -> 8-bit RGB PNG

Standard library only. Both directions keep every pixel exactly.
"""

import struct
import sys
import zlib

PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


def read_bmp(path):
    with open(path, 'rb') as fh:
        data = fh.read()
    if data[:2] != b'BM':
        raise ValueError('%s: not a BMP' % path)
    offset, = struct.unpack_from('<I', data, 10)
    size, w, h, planes, bpp, compression = struct.unpack_from('<IiiHHI', data, 14)
    if bpp not in (24, 32) or compression != 0:
        raise ValueError('%s: only 24- and 32-bit BI_RGB' % path)
    top_down = h < 0
    h = abs(h)
    stride = (w * bpp // 8 + 3) & ~3
    rows = []
    for y in range(h):
        start = offset + (y if top_down else h - 1 - y) * stride
        row = bytearray()
        for x in range(w):
            b, g, r = data[start + x * bpp // 8:start + x * bpp // 8 + 3]
            row += bytes((r, g, b))
        rows.append(bytes(row))
    return w, h, rows


def write_bmp(path, w, h, rows):
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for x in range(w):
            r, g, b = row[3 * x:3 * x + 3]
            line += bytes((b, g, r))
        body += line + b'\0' * (stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, 'wb') as fh:
        fh.write(header + info + body)


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, w, h, rows):
    raw = bytearray()
    previous = bytes(3 * w)
    for row in rows:
        # "Up" filtering: the frame is mostly flat areas and straight edges
        raw.append(2)
        raw += bytes((a - b) & 0xFF for a, b in zip(row, previous))
        previous = row
    with open(path, 'wb') as fh:
        fh.write(PNG_SIGNATURE + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                 + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    with open(path, 'rb') as fh:
        data = fh.read()
    if data[:8] != PNG_SIGNATURE:
        raise ValueError('%s: not a PNG' % path)
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, = struct.unpack_from('>I', data, pos)
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError('%s: only 8-bit RGB or RGBA, not interlaced' % path)
    n = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = n * w
    rows, previous = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - n] if i >= n else 0
            up = previous[i]
            corner = previous[i - n] if i >= n else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, corner)) & 0xFF
        previous = line
        rows.append(bytes(b for i, b in enumerate(line) if i % n < 3))
    return w, h, rows


def main(argv):
    if len(argv) == 4 and argv[1] == 'bmp':
        write_bmp(argv[3], *read_png(argv[2]))
        return 0
    if len(argv) == 4 and argv[1] == 'png':
        write_png(argv[3], *read_bmp(argv[2]))
        return 0
    print('usage: frame.py bmp IN.png OUT.bmp | png IN.bmp OUT.png', file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
