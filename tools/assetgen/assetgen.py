#!/usr/bin/env python3
"""Draws every picture and clip of Vantorel: icons 30-35, bitmaps 5, 6, 7, 40-47, 51
and the clips 1.avi-6.avi.

    python3 assetgen.py OUTDIR           write the files
    python3 assetgen.py --check OUTDIR   re-read them and check formats and frame marks

Standard library only, no clock, no randomness: every run writes the same bytes.
Coordinates are top-down pixels; a pixel (x, y) covers [x, x+1) x [y, y+1).
"""

import math
import os
import struct
import sys

# ---------------------------------------------------------------- shapes

class Shape:
    """A point set given by a membership test and a bounding box (x0, y0, x1, y1)."""
    __slots__ = ('test', 'box')

    def __init__(self, test, box):
        self.test = test
        self.box = box

    def __or__(self, other):
        a, b = self.test, other.test
        return Shape(lambda x, y: a(x, y) or b(x, y),
                     (min(self.box[0], other.box[0]), min(self.box[1], other.box[1]),
                      max(self.box[2], other.box[2]), max(self.box[3], other.box[3])))

    def __and__(self, other):
        a, b = self.test, other.test
        return Shape(lambda x, y: a(x, y) and b(x, y),
                     (max(self.box[0], other.box[0]), max(self.box[1], other.box[1]),
                      min(self.box[2], other.box[2]), min(self.box[3], other.box[3])))

    def __sub__(self, other):
        a, b = self.test, other.test
        return Shape(lambda x, y: a(x, y) and not b(x, y), self.box)


def union(shapes):
    result = shapes[0]
    for s in shapes[1:]:
        result = result | s
    return result


def disc(cx, cy, r):
    rr = r * r
    return Shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= rr,
                 (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(angle), math.sin(angle)

    def test(x, y):
        dx, dy = x - cx, y - cy
        u = dx * c + dy * s
        v = -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    r = max(rx, ry)
    return Shape(test, (cx - r, cy - r, cx + r, cy + r))


def rect(x0, y0, x1, y1):
    return Shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1))


def poly(points):
    pts = list(points)
    n = len(pts)

    def test(x, y):
        inside = False
        j = n - 1
        for k in range(n):
            xk, yk = pts[k]
            xj, yj = pts[j]
            if (yk > y) != (yj > y) and x < (xj - xk) * (y - yk) / (yj - yk) + xk:
                inside = not inside
            j = k
        return inside
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(test, (min(xs), min(ys), max(xs), max(ys)))


def stroke(x0, y0, x1, y1, width, round_caps=False):
    """A straight stroke; square caps reach width/2 past both ends."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1e-9
    ux, uy = dx / length, dy / length
    h = width / 2.0

    def test(x, y):
        px, py = x - x0, y - y0
        t = px * ux + py * uy
        d = abs(-px * uy + py * ux)
        if round_caps:
            if t < 0:
                return px * px + py * py <= h * h
            if t > length:
                return (x - x1) ** 2 + (y - y1) ** 2 <= h * h
            return d <= h
        return -h <= t <= length + h and d <= h
    return Shape(test, (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h))


def transformed(shape, fwd, inv):
    """shape moved by the point map fwd; inv is its inverse."""
    x0, y0, x1, y1 = shape.box
    corners = [fwd(x0, y0), fwd(x1, y0), fwd(x0, y1), fwd(x1, y1)]
    test = shape.test
    return Shape(lambda x, y: test(*inv(x, y)),
                 (min(c[0] for c in corners), min(c[1] for c in corners),
                  max(c[0] for c in corners), max(c[1] for c in corners)))


def placed(shape, ox, oy, scale):
    """shape drawn in unit coordinates, put at (ox, oy) magnified by scale."""
    return transformed(shape, lambda x, y: (ox + x * scale, oy + y * scale),
                       lambda x, y: ((x - ox) / scale, (y - oy) / scale))


def rotated(shape, cx, cy, angle):
    c, s = math.cos(angle), math.sin(angle)
    return transformed(shape,
                       lambda x, y: (cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c),
                       lambda x, y: (cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c))


# ---------------------------------------------------------------- canvases

class Canvas:
    """Pixels top-down; a value is a palette index, a grey level or an RGB tuple.
    None marks a transparent pixel of an icon."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [fill] * (w * h)

    def span(self, box):
        x0, y0, x1, y1 = box
        return (max(0, int(math.floor(x0))), max(0, int(math.floor(y0))),
                min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1))

    def paint(self, shape, value):
        """Hard-edged: a pixel takes value when its centre is in shape.
        value may be a function of the pixel centre."""
        x0, y0, x1, y1 = self.span(shape.box)
        test, w, px = shape.test, self.w, self.px
        fn = value if callable(value) else None
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * w
            for x in range(x0, x1):
                if test(x + 0.5, cy):
                    px[row + x] = fn(x + 0.5, cy) if fn else value

    def paint_grey(self, shape, level, ss=4):
        """Anti-aliased for grey canvases: blends by the covered share of the pixel."""
        x0, y0, x1, y1 = self.span(shape.box)
        test, w, px = shape.test, self.w, self.px
        fn = level if callable(level) else None
        offs = [(k + 0.5) / ss for k in range(ss)]
        total = ss * ss
        for y in range(y0, y1):
            row = y * w
            for x in range(x0, x1):
                n = 0
                for oy in offs:
                    for ox in offs:
                        if test(x + ox, y + oy):
                            n += 1
                if n:
                    lv = fn(x + 0.5, y + 0.5) if fn else level
                    old = px[row + x]
                    px[row + x] = int(round(old + (lv - old) * n / total))

    def outline(self, value):
        """Gives value to every transparent pixel next to an opaque one."""
        w, h, src = self.w, self.h, list(self.px)
        for y in range(h):
            for x in range(w):
                if src[y * w + x] is not None:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < w and 0 <= ny < h and src[ny * w + nx] is not None:
                        self.px[y * w + x] = value
                        break

    def rows(self):
        return [self.px[y * self.w:(y + 1) * self.w] for y in range(self.h)]


# ---------------------------------------------------------------- file formats

# The standard 16-colour VGA palette, RGB.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

GREYS = [(k, k, k) for k in range(256)]


def pack_row(row, bpp):
    if bpp == 8:
        data = bytes(row)
    elif bpp == 4:
        padded = list(row) + [0] * (len(row) % 2)
        data = bytes((padded[k] << 4) | padded[k + 1] for k in range(0, len(padded), 2))
    elif bpp == 1:
        padded = list(row) + [0] * (-len(row) % 8)
        data = bytes(sum(padded[k + b] << (7 - b) for b in range(8)) for k in range(0, len(padded), 8))
    else:
        raise ValueError(bpp)
    return data + b'\0' * (-len(data) % 4)


def pack_pixels(rows, bpp):
    # DIB rows are stored bottom-up.
    return b''.join(pack_row(r, bpp) for r in reversed(rows))


def info_header(w, h, bpp, size_image, colours):
    return struct.pack('<IiiHHIIiiII', 40, w, h, 1, bpp, 0, size_image, 0, 0, colours, 0)


def palette_bytes(palette):
    return b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in palette)


def bmp_file(rows, bpp, palette):
    h, w = len(rows), len(rows[0])
    pixels = pack_pixels(rows, bpp)
    header = info_header(w, h, bpp, len(pixels), len(palette)) + palette_bytes(palette)
    offset = 14 + len(header)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + pixels


def ico_file(canvas):
    """One 32 x 32, 16-colour image; transparent (None) pixels are black with the mask bit set."""
    w, h = canvas.w, canvas.h
    rows = canvas.rows()
    xor = pack_pixels([[BLACK if v is None else v for v in r] for r in rows], 4)
    mask = pack_pixels([[1 if v is None else 0 for v in r] for r in rows], 1)
    # The height of an icon's DIB counts the colour image and the mask together.
    image = info_header(w, 2 * h, 4, len(xor) + len(mask), 0) + palette_bytes(VGA) + xor + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', w, h, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def fourcc(s):
    return s.encode('ascii')


def chunk(cc, data):
    return fourcc(cc) + struct.pack('<I', len(data)) + data + b'\0' * (len(data) % 2)


def riff_list(kind, cc, body):
    return fourcc(kind) + struct.pack('<I', len(body) + 4) + fourcc(cc) + body


AVIF_HASINDEX = 0x10
AVIIF_KEYFRAME = 0x10


def avi_file(frames, w, h, palette, fps):
    """Uncompressed 8-bit palettized video, one stream, every frame a key frame."""
    datas = [pack_pixels(f, 8) for f in frames]
    frame_size = len(datas[0])
    n = len(frames)
    avih = struct.pack('<IIIIIIIIII4I', 1000000 // fps, frame_size * fps, 0, AVIF_HASINDEX,
                       n, 0, 1, frame_size, w, h, 0, 0, 0, 0)
    strh = (fourcc('vids') + fourcc('DIB ')
            + struct.pack('<IHHIIIIIIIIhhhh', 0, 0, 0, 0, 1, fps, 0, n, frame_size,
                          0xFFFFFFFF, 0, 0, 0, w, h))
    strf = info_header(w, h, 8, frame_size, len(palette)) + palette_bytes(palette)
    hdrl = riff_list('LIST', 'hdrl', chunk('avih', avih)
                     + riff_list('LIST', 'strl', chunk('strh', strh) + chunk('strf', strf)))
    movi_body = b''
    index = b''
    for data in datas:
        # idx1 offsets count from the 'movi' type code.
        index += fourcc('00db') + struct.pack('<III', AVIIF_KEYFRAME, 4 + len(movi_body), len(data))
        movi_body += chunk('00db', data)
    movi = riff_list('LIST', 'movi', movi_body)
    return riff_list('RIFF', 'AVI ', hdrl + movi + chunk('idx1', index))


# ---------------------------------------------------------------- clip palette and marks

CLIP_WIDTH, CLIP_HEIGHT, CLIP_FRAMES, CLIP_FPS = 120, 90, 32, 10
BAR_HEIGHT = 6
MARK_TOP = 80
MARK_CELLS, MARK_CELL_WIDTH = 8, 15
CLIP_COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 0, 255), (0, 255, 255)]

# A 6 x 6 x 6 colour cube (it holds black, white and the six bar colours exactly) and 40 greys.
CUBE = [0, 51, 102, 153, 204, 255]
CLIP_PALETTE = ([(r, g, b) for r in CUBE for g in CUBE for b in CUBE]
                + [(v, v, v) for v in (int(round(k * 255 / 41)) for k in range(1, 41))])
_nearest = {}


def clip_index(rgb):
    k = _nearest.get(rgb)
    if k is None:
        k = min(range(len(CLIP_PALETTE)),
                key=lambda i: sum((a - b) ** 2 for a, b in zip(CLIP_PALETTE[i], rgb)))
        _nearest[rgb] = k
    return k


def draw_marks(canvas, clip, frame):
    bar = CLIP_COLOURS[clip - 1]
    for y in range(BAR_HEIGHT):
        canvas.px[y * CLIP_WIDTH:(y + 1) * CLIP_WIDTH] = [bar] * CLIP_WIDTH
    for b in range(MARK_CELLS):
        colour = (255, 255, 255) if frame >> b & 1 else (0, 0, 0)
        for y in range(MARK_TOP, CLIP_HEIGHT):
            row = y * CLIP_WIDTH + b * MARK_CELL_WIDTH
            canvas.px[row:row + MARK_CELL_WIDTH] = [colour] * MARK_CELL_WIDTH


def clip_frame(canvas):
    return [[clip_index(v) for v in r] for r in canvas.rows()]


def shade(rgb, f):
    return tuple(max(0, min(255, int(round(c * f)))) for c in rgb)


# ---------------------------------------------------------------- motifs shared by icons and clips

def chevron(x, y, size, thick):
    """A right-pointing chevron, its left tips at x, from y to y + size."""
    half = size / 2.0
    return poly([(x, y), (x + thick, y), (x + thick + half, y + half), (x + thick, y + size),
                 (x, y + size), (x + half, y + half)])


LIGHTNING = [(0.60, 0.00), (0.22, 0.55), (0.46, 0.55), (0.28, 1.00),
             (0.78, 0.38), (0.53, 0.38), (0.74, 0.00)]


def lightning(ox, oy, scale):
    return poly([(ox + x * scale, oy + y * scale) for x, y in LIGHTNING])


def moai(canvas, ox, oy, s, body, light, dark):
    """A stone face 32 units high; unit = s pixels."""
    def P(points):
        return poly([(ox + x * s, oy + y * s) for x, y in points])

    def R(x0, y0, x1, y1):
        return rect(ox + x0 * s, oy + y0 * s, ox + x1 * s, oy + y1 * s)
    canvas.paint(P([(9, 4), (12, 2), (21, 2), (24, 5), (24, 27), (21, 31), (11, 31), (8, 27), (8, 6)]), body)
    canvas.paint(R(6, 10, 9, 21) | R(23, 10, 26, 21), body)
    canvas.paint(R(7, 12, 8, 19) | R(24, 12, 25, 19), dark)
    canvas.paint(R(9, 8, 23, 10), light)
    canvas.paint(R(10, 10, 15, 13) | R(17, 10, 22, 13), dark)
    canvas.paint(P([(15, 10), (17, 10), (19.5, 21), (12.5, 21)]), light)
    canvas.paint(R(13, 21, 19, 22), dark)
    canvas.paint(R(12, 24, 20, 25), light)
    canvas.paint(R(12, 25, 20, 26), dark)
    canvas.paint(R(11, 29, 21, 30), light)


# Capital letters as strokes in a unit box.
LETTERS = {
    'Т': [(0.0, 0.0, 1.0, 0.0), (0.5, 0.0, 0.5, 1.0)],
    'И': [(0.0, 0.0, 0.0, 1.0), (1.0, 0.0, 1.0, 1.0), (0.0, 1.0, 1.0, 0.0)],
    'К': [(0.0, 0.0, 0.0, 1.0), (0.0, 0.55, 1.0, 0.0), (0.3, 0.42, 1.0, 1.0)],
}


def letter(ch, x, y, w, h, width):
    """ch with its strokes' outer edges in the box x..x+w, y..y+h."""
    m = width / 2.0
    sx, sy = w - width, h - width
    return union([stroke(x + m + a * sx, y + m + b * sy, x + m + c * sx, y + m + d * sy, width)
                  for a, b, c, d in LETTERS[ch]])


def yin_yang_side(cx, cy, r, angle):
    """(light part, dark part, eye in the light part, eye in the dark part), turned by angle."""
    big = disc(cx, cy, r)
    upper = disc(cx, cy - r / 2.0, r / 2.0)
    lower = disc(cx, cy + r / 2.0, r / 2.0)
    light = (big & rect(cx - r, cy - r, cx, cy + r) | upper) - lower
    light_eye = disc(cx, cy - r / 2.0, r / 6.0)
    dark_eye = disc(cx, cy + r / 2.0, r / 6.0)
    return [rotated(s, cx, cy, angle) for s in (big, light, light_eye, dark_eye)]


def flag_colour(u, v, width, height, stripes, canton_w, canton_h, star_step, colours, star_size=1.0):
    """Colour of a striped flag with stars at flag coordinates (u, v); colours =
    (stripe a, stripe b, canton, star)."""
    if u < canton_w and v < canton_h:
        cu = (u % star_step) / star_step
        cv = (v % star_step) / star_step
        row = int(v // star_step)
        if row % 2:
            cu = ((u + star_step / 2.0) % star_step) / star_step
        half = star_size / star_step / 2.0
        if abs(cu - 0.5) <= half and abs(cv - 0.5) <= half:
            return colours[3]
        return colours[2]
    return colours[0] if int(v * stripes / height) % 2 == 0 else colours[1]


def waving_flag(canvas, left, top, width, height, amp, waves, phase, stripes, canton_w,
                canton_h, star_step, colours, dim, star_size=1.0):
    """A flag hanging from its left edge, rippling; dim(colour) darkens the falling slopes."""
    def offset(u):
        # the hoist stays put, the fly ripples more
        return amp * (0.25 + 0.75 * u / width) * math.sin(2 * math.pi * waves * u / width - phase)

    def slope(u):
        return offset(u + 0.5) - offset(u - 0.5)
    w = canvas.w
    for x in range(max(0, int(left)), min(canvas.w, int(left + width))):
        u = x + 0.5 - left
        dy = offset(u)
        falling = slope(u) > 0.25
        for y in range(max(0, int(top - amp - 1)), min(canvas.h, int(top + height + amp + 2))):
            v = y + 0.5 - top - dy
            if 0 <= v < height:
                c = flag_colour(u, v, width, height, stripes, canton_w, canton_h, star_step,
                                colours, star_size)
                canvas.px[y * w + x] = dim(c) if falling else c


# ---------------------------------------------------------------- icons

def icon30():
    c = Canvas(32, 32)
    c.paint(rect(1, 1, 31, 31), WHITE)
    c.paint(rect(3, 3, 29, 29), BLACK)
    inner = rect(4, 4, 28, 28)
    for k, colour in enumerate((GREY, WHITE, GREY)):
        c.paint(chevron(4 + 8 * k, 6, 20, 3) & inner, colour)
    return c


def icon31():
    c = Canvas(32, 32, BLACK)
    bolt = lightning(0, 0, 32)
    c.paint(lightning(1, 1, 32), NAVY)
    c.paint(bolt, BLUE)
    return c


def icon32():
    c = Canvas(32, 32)
    moai(c, 0, 0, 1, GREY, SILVER, BLACK)
    c.outline(BLACK)
    return c


def icon33():
    c = Canvas(32, 32, BLACK)
    for k, ch in enumerate('ТИК'):
        c.paint(letter(ch, 2 + 10 * k, 5, 8, 13, 2), WHITE)
    c.paint(rect(2, 22, 30, 26), WHITE)
    return c


def icon34():
    c = Canvas(32, 32)
    big, light, light_eye, dark_eye = yin_yang_side(16, 16, 14.5, 0.0)
    c.paint(big, BLACK)
    c.paint(light, WHITE)
    c.paint(light_eye, RED)
    c.paint(dark_eye, WHITE)
    c.outline(BLACK)
    return c


def icon35():
    c = Canvas(32, 32)
    dim = {RED: MAROON, WHITE: SILVER, NAVY: BLUE}
    waving_flag(c, 2, 7, 28, 18, 2.0, 1.0, 0.0, 7, 13, 10, 3, (RED, WHITE, NAVY, WHITE),
                lambda v: dim.get(v, v))
    return c


ICONS = {30: icon30, 31: icon31, 32: icon32, 33: icon33, 34: icon34, 35: icon35}

# ---------------------------------------------------------------- bitmaps 5, 6, 7, 51

def bitmap5():
    # eight vertical stripes, 4 pixels wide each
    order = [RED, YELLOW, BLUE, LIME, MAROON, CYAN, PURPLE, WHITE]
    return [[order[x // 4] for x in range(32)] for _ in range(32)]


# The check pictures are stored at the size the menu loads them at: a solid square stretched
# from 16 x 16 is the same picture, but the stretch at load cost the start of the program more
# than the rest of its menu set-up.
CHECK_SIZE = 64


def solid(colour, size=CHECK_SIZE):
    return [[colour] * size for _ in range(size)]


def bitmap51():
    c = Canvas(48, 15, RED)
    # 901: disc
    c.paint(disc(8, 7.5, 6.2), GREY)
    c.paint(disc(7, 6.5, 4.6), SILVER)
    c.paint(disc(6, 5, 1.5), WHITE)
    # 902: irregular blob
    blob = poly([(18, 5), (21, 2), (24, 3), (27, 1), (30, 4), (29, 8), (31, 12), (26, 14),
                 (23, 11), (19, 13), (17, 9)])
    c.paint(blob, GREY)
    c.paint(poly([(20, 5), (22, 4), (25, 5), (27, 3), (28, 6), (27, 9), (23, 8), (20, 9)]), SILVER)
    # 903: small green figure in a blue cap with a red hockey stick, on grey
    c.paint(rect(32, 0, 48, 15), SILVER)
    c.paint(stroke(41.5, 6.5, 44.5, 12.5, 1.2), RED)
    c.paint(rect(43, 12, 47, 14), RED)
    c.paint(rect(37, 1, 42, 3) | rect(41, 2, 44, 3), BLUE)
    c.paint(rect(38, 3, 41, 6), LIME)
    c.paint(rect(37, 6, 42, 10), GREEN)
    c.paint(rect(42, 6, 43, 8), LIME)
    c.paint(rect(36, 7, 37, 9), LIME)
    c.paint(rect(37, 10, 39, 14) | rect(40, 10, 42, 14), GREEN)
    c.paint(rect(36, 13, 39, 14) | rect(40, 13, 43, 14), BLACK)
    return c.rows()

# ---------------------------------------------------------------- bitmaps 40-47 (grey)

def grey_canvas():
    return Canvas(64, 64, 0)


def billiard_ball():
    c = grey_canvas()
    lx, ly, lz = -0.45, -0.55, 0.70
    norm = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / norm, ly / norm, lz / norm

    def lit(x, y):
        dx, dy = (x - 32) / 28.0, (y - 32) / 28.0
        dz = math.sqrt(max(0.0, 1 - dx * dx - dy * dy))
        d = max(0.0, dx * lx + dy * ly + dz * lz)
        return min(255, 40 + 110 * d + 120 * d ** 24)
    c.paint_grey(disc(32, 32, 28), lit)
    c.paint_grey(ellipse(28, 27, 12, 11), 245)
    c.paint_grey(ellipse(28, 22.5, 4.2, 3.6) - ellipse(28, 22.5, 2.0, 1.6), 10)
    c.paint_grey(ellipse(28, 31, 5.0, 4.4) - ellipse(28, 31, 2.6, 2.1), 10)
    c.paint_grey(disc(19, 16, 2.5), 255)
    return c


def card_spade():
    c = grey_canvas()
    body = (disc(21, 35, 11) | disc(43, 35, 11)
            | poly([(32, 5), (10.8, 32.5), (32, 42), (53.2, 32.5)]))
    stem = poly([(32, 36), (36, 52), (44, 58), (20, 58), (28, 52)])
    c.paint_grey(body | stem, lambda x, y: 235 - (y - 5) * 1.2)
    c.paint_grey(ellipse(23, 27, 3, 5, -0.7), 255)
    return c


def ankh():
    c = grey_canvas()
    loop = ellipse(32, 17, 11, 13) - ellipse(32, 17.5, 5, 8)
    bar = poly([(10, 28), (54, 28), (54, 37), (10, 37)])
    stem = poly([(28, 30), (36, 30), (39, 61), (25, 61)])
    c.paint_grey(loop | bar | stem, lambda x, y: 215 - abs(x - 32) * 1.5)
    return c


def alien_head():
    c = grey_canvas()
    head = ellipse(32, 25, 23, 21) | poly([(10, 30), (54, 30), (40, 54), (32, 60), (24, 54)])
    c.paint_grey(head, lambda x, y: 190 - math.hypot(x - 26, y - 18) * 1.6)
    c.paint_grey(ellipse(21, 35, 9.5, 4.8, 0.55), 0)
    c.paint_grey(ellipse(43, 35, 9.5, 4.8, -0.55), 0)
    c.paint_grey(disc(19, 33.5, 1.4) | disc(41, 33.5, 1.4), 230)
    c.paint_grey(disc(30, 46, 0.9) | disc(34, 46, 0.9), 40)
    c.paint_grey(stroke(28.5, 52, 35.5, 52, 1.2), 50)
    return c


def flat_flag():
    c = grey_canvas()
    c.paint_grey(rect(6, 14, 58, 26), 245)
    c.paint_grey(rect(6, 26, 58, 38), 165)
    c.paint_grey(rect(6, 38, 58, 50), 95)
    c.paint_grey(disc(32, 32, 8) - disc(32, 32, 5), 255)
    return c


def flag_on_pole():
    c = grey_canvas()
    c.paint_grey(rect(9, 6, 13, 63), 150)
    c.paint_grey(disc(11, 5, 3.2), 220)
    waving = Canvas(64, 64, None)
    waving_flag(waving, 13, 10, 47, 28, 4.0, 1.3, 0.6, 1, 0, 0, 1,
                (225, 225, 225, 225), lambda v: 150)
    c.px = [o if v is None else v for o, v in zip(c.px, waving.px)]
    return c


def anchor():
    c = grey_canvas()
    ring = disc(32, 8, 5.5) - disc(32, 8, 2.8)
    stock = rect(17, 15, 47, 20)
    shank = rect(29.5, 13, 34.5, 54)
    arms = (disc(32, 32, 25) - disc(32, 32, 20)) & rect(0, 36, 64, 64)
    flukes = poly([(3, 28), (15, 37), (7, 43)]) | poly([(61, 28), (49, 37), (57, 43)])
    crown = poly([(26, 55), (38, 55), (32, 61)])
    c.paint_grey(ring | stock | shank | arms | flukes | crown, lambda x, y: 200 - abs(x - 32) * 0.8)
    return c


def axe():
    # drawn upright, then leant to the right
    c = grey_canvas()
    turn = 0.38
    handle = rotated(stroke(34, 61, 34, 12, 5.5, True), 32, 34, turn)
    edge = disc(44, 18, 34)
    blade = poly([(31, 12), (15, 5), (10, 5), (11, 33), (15, 33), (31, 23)]) & edge
    head = rect(30, 10, 41, 24)
    c.paint_grey(handle, lambda x, y: 105 + (60 - y) * 0.5)
    c.paint_grey(rotated(blade | head, 32, 34, turn), lambda x, y: 140 + (34 - x) * 2.0)
    c.paint_grey(rotated(blade - disc(44, 18, 31), 32, 34, turn), 250)
    c.paint_grey(rotated(disc(36, 17, 1.6), 32, 34, turn), 60)
    return c


GREY_PICTURES = [billiard_ball, card_spade, ankh, alien_head, flat_flag, flag_on_pole, anchor, axe]

# ---------------------------------------------------------------- clips

SKY = (153, 204, 255)


def clip1(c, f):
    # chevrons marching through a white frame
    c.paint(rect(0, BAR_HEIGHT, 120, MARK_TOP), (51, 51, 51))
    c.paint(rect(6, 10, 114, 76), (255, 255, 255))
    c.paint(rect(10, 14, 110, 72), (0, 0, 0))
    inner = rect(12, 16, 108, 70)
    shift = f * 40.0 / CLIP_FRAMES
    for k in range(-2, 6):
        colour = (153, 153, 153) if k % 2 == 0 else (255, 255, 255)
        c.paint(chevron(-10 + 20 * k + shift, 18, 50, 8) & inner, colour)


def clip2(c, f):
    # lightning striking across the dark
    flash = f % 8 in (0, 1)
    c.paint(rect(0, BAR_HEIGHT, 120, MARK_TOP), (0, 0, 51) if flash else (0, 0, 0))
    x = 8 + (f * 11) % 56
    bolt_colour = (102, 153, 255) if flash else (0, 0, 255)
    c.paint(lightning(x + 2, 10, 68), (0, 0, 102))
    c.paint(lightning(x, 8, 68), bolt_colour)
    for k in range(5):
        a = 2 * math.pi * (k / 5.0 + f / 16.0)
        c.paint(disc(x + 19 + 9 * math.cos(a), 76 + 3 * math.sin(a), 1.3), (0, 255, 255))


def clip3(c, f):
    # the stone face looks out to sea while a battleship sails by
    c.paint(rect(0, BAR_HEIGHT, 120, 56), SKY)
    c.paint(rect(0, 56, 120, MARK_TOP), (0, 51, 153))
    for k in range(-1, 9):
        x = k * 16 + (f * 16.0 / CLIP_FRAMES)
        c.paint(ellipse(x, 60 + (k % 2) * 8, 5, 1.2), (102, 153, 204))
    c.paint(ellipse(18, 80, 30, 14), (102, 102, 51))
    sx = -30 + f * 150.0 / CLIP_FRAMES
    c.paint(poly([(sx, 50), (sx + 34, 50), (sx + 30, 57), (sx + 4, 57)]), (51, 51, 51))
    c.paint(rect(sx + 8, 44, sx + 26, 50), (102, 102, 102))
    c.paint(rect(sx + 12, 37, sx + 15, 44) | rect(sx + 19, 37, sx + 22, 44), (51, 51, 51))
    c.paint(stroke(sx + 26, 47, sx + 36, 45, 1.2), (51, 51, 51))
    c.paint(disc(sx + 9 - (f % 4), 33 - (f % 4), 2.5 + (f % 4) * 0.5), (153, 153, 153))
    moai(c, 6, 20, 1.75, (128, 128, 128), (204, 204, 204), (51, 51, 51))


def clip4(c, f):
    # the three letters run past over a growing bar
    c.paint(rect(0, BAR_HEIGHT, 120, MARK_TOP), (0, 0, 0))
    span = 128.0
    x0 = 20 - f * span / CLIP_FRAMES
    for base in (x0, x0 + span):
        for k, ch in enumerate('ТИК'):
            c.paint(letter(ch, base + 28 * k, 16, 22, 34, 5), (255, 255, 255))
    c.paint(rect(5, 60, 5 + 110.0 * (f + 1) / CLIP_FRAMES, 72), (255, 255, 255))


def clip5(c, f):
    # the sign turns once round over the clip, bobbing
    c.paint(rect(0, BAR_HEIGHT, 120, MARK_TOP), (51, 51, 102))
    cy = 43 + 3 * math.sin(2 * math.pi * f / 16.0)
    big, light, light_eye, dark_eye = yin_yang_side(60, cy, 30, 2 * math.pi * f / CLIP_FRAMES)
    c.paint(disc(60, cy, 32), (0, 0, 0))
    c.paint(big, (0, 0, 0))
    c.paint(light, (255, 255, 255))
    c.paint(light_eye, (255, 0, 0))
    c.paint(dark_eye, (255, 255, 255))


def clip6(c, f):
    # the striped flag ripples on its pole
    c.paint(rect(0, BAR_HEIGHT, 120, MARK_TOP), SKY)
    c.paint(rect(12, 10, 16, 80), (102, 51, 0))
    c.paint(disc(14, 10, 3), (255, 204, 0))
    colours = ((204, 0, 0), (255, 255, 255), (0, 0, 153), (255, 255, 255))
    waving_flag(c, 16, 15, 96, 42, 5.0, 1.5, 2 * math.pi * f / CLIP_FRAMES, 7, 42, 24, 6,
                colours, lambda v: shade(v, 0.72), 2.0)


CLIPS = [clip1, clip2, clip3, clip4, clip5, clip6]


def clip_frames(clip):
    frames = []
    for f in range(CLIP_FRAMES):
        c = Canvas(CLIP_WIDTH, CLIP_HEIGHT, (0, 0, 0))
        CLIPS[clip - 1](c, f)
        draw_marks(c, clip, f)
        frames.append(clip_frame(c))
    return frames

# ---------------------------------------------------------------- output

def outputs():
    """(relative path, bytes) of every file, in a fixed order."""
    for n, draw in ICONS.items():
        yield 'icon%d.ico' % n, ico_file(draw())
    yield 'bitmap5.bmp', bmp_file(bitmap5(), 4, VGA)
    yield 'bitmap6.bmp', bmp_file(solid(LIME), 4, VGA)
    yield 'bitmap7.bmp', bmp_file(solid(RED), 4, VGA)
    for k, draw in enumerate(GREY_PICTURES):
        yield 'bitmap%d.bmp' % (40 + k), bmp_file(draw().rows(), 8, GREYS)
    yield 'bitmap51.bmp', bmp_file(bitmap51(), 4, VGA)
    for n in range(1, 7):
        yield 'clips/%d.avi' % n, avi_file(clip_frames(n), CLIP_WIDTH, CLIP_HEIGHT, CLIP_PALETTE, CLIP_FPS)


def write_all(outdir):
    os.makedirs(os.path.join(outdir, 'clips'), exist_ok=True)
    for name, data in outputs():
        path = os.path.join(outdir, name)
        tmp = path + '.tmp'
        with open(tmp, 'wb') as fh:
            fh.write(data)
        os.replace(tmp, path)

# ---------------------------------------------------------------- check

EXPECTED_BMP = {5: (32, 32, 4), 6: (CHECK_SIZE, CHECK_SIZE, 4), 7: (CHECK_SIZE, CHECK_SIZE, 4), 51: (48, 15, 4)}
EXPECTED_BMP.update({n: (64, 64, 8) for n in range(40, 48)})


def riff_chunks(data, start, end):
    """(fourcc, list type or None, data start, data size) of the chunks in data[start:end]."""
    pos = start
    while pos + 8 <= end:
        cc = data[pos:pos + 4].decode('latin-1')
        size = struct.unpack_from('<I', data, pos + 4)[0]
        kind = data[pos + 8:pos + 12].decode('latin-1') if cc in ('RIFF', 'LIST') else None
        yield cc, kind, pos + 8, size
        pos += 8 + size + (size & 1)


def check_avi(data, clip):
    problems = []
    if data[:4] != b'RIFF' or data[8:12] != b'AVI ' or struct.unpack_from('<I', data, 4)[0] + 8 != len(data):
        return ['not a RIFF AVI']
    top = {(cc, kind): (start, size) for cc, kind, start, size in riff_chunks(data, 12, len(data))}
    hs, hsize = top[('LIST', 'hdrl')]
    hdrl = {(cc, kind): (start, size) for cc, kind, start, size in riff_chunks(data, hs + 4, hs + hsize)}
    a = struct.unpack_from('<IIIIIIIIII', data, hdrl[('avih', None)][0])
    if (a[0], a[4], a[6], a[8], a[9]) != (1000000 // CLIP_FPS, CLIP_FRAMES, 1, CLIP_WIDTH, CLIP_HEIGHT):
        problems.append('avih %r' % (a,))
    ss, ssize = hdrl[('LIST', 'strl')]
    strl = {cc: (start, size) for cc, kind, start, size in riff_chunks(data, ss + 4, ss + ssize)}
    strh = data[strl['strh'][0]:strl['strh'][0] + 56]
    if strh[:4] != b'vids' or struct.unpack_from('<II', strh, 20) != (1, CLIP_FPS):
        problems.append('strh')
    fs = strl['strf'][0]
    bih = struct.unpack_from('<IiiHHIIiiII', data, fs)
    if bih[1:6] != (CLIP_WIDTH, CLIP_HEIGHT, 1, 8, 0):
        problems.append('strf %r' % (bih,))
    colours = [tuple(data[fs + 40 + 4 * k + j] for j in (2, 1, 0)) for k in range(256)]
    ms, msize = top[('LIST', 'movi')]
    frames = [(start, size) for cc, kind, start, size in riff_chunks(data, ms + 4, ms + msize) if cc == '00db']
    if len(frames) != CLIP_FRAMES:
        problems.append('%d frames' % len(frames))
    xs, xsize = top[('idx1', None)]
    for k in range(xsize // 16):
        cc, flags, off, size = struct.unpack_from('<4sIII', data, xs + 16 * k)
        if cc != b'00db' or data[ms + off:ms + off + 4] != b'00db' or (ms + off + 8, size) != frames[k]:
            problems.append('idx1 entry %d' % k)
    stride = CLIP_WIDTH
    for n, (start, size) in enumerate(frames):
        def pixel(x, y):
            return colours[data[start + (CLIP_HEIGHT - 1 - y) * stride + x]]
        value = 0
        for b in range(MARK_CELLS):
            for x in range(b * MARK_CELL_WIDTH, (b + 1) * MARK_CELL_WIDTH):
                for y in range(MARK_TOP, CLIP_HEIGHT):
                    if pixel(x, y) != pixel(b * MARK_CELL_WIDTH, MARK_TOP):
                        problems.append('frame %d cell %d not solid' % (n, b))
            cell = pixel(b * MARK_CELL_WIDTH + MARK_CELL_WIDTH // 2, MARK_TOP + 5)
            if cell == (255, 255, 255):
                value |= 1 << b
            elif cell != (0, 0, 0):
                problems.append('frame %d cell %d colour %r' % (n, b, cell))
        if value != n:
            problems.append('frame %d reads %d' % (n, value))
        if any(pixel(x, y) != CLIP_COLOURS[clip - 1] for x in range(CLIP_WIDTH) for y in range(BAR_HEIGHT)):
            problems.append('frame %d bar' % n)
    return problems


def check_all(outdir):
    problems = []
    for name, _ in ((n, None) for n in expected_names()):
        path = os.path.join(outdir, name)
        try:
            with open(path, 'rb') as fh:
                data = fh.read()
        except OSError as e:
            problems.append('%s: %s' % (name, e))
            continue
        if name.endswith('.bmp'):
            n = int(name[6:-4])
            bih = struct.unpack_from('<IiiHHIIiiII', data, 14)
            offset = struct.unpack_from('<I', data, 10)[0]
            w, h, bpp = EXPECTED_BMP[n]
            if data[:2] != b'BM' or (bih[1], bih[2], bih[4], bih[5]) != (w, h, bpp, 0) \
                    or offset != 14 + 40 + 4 * (1 << bpp) \
                    or len(data) != offset + len(pack_row([0] * w, bpp)) * h:
                problems.append('%s: header %r' % (name, bih))
        elif name.endswith('.ico'):
            reserved, kind, count = struct.unpack_from('<HHH', data, 0)
            w, h, ncol, _, planes, bpp, size, offset = struct.unpack_from('<BBBBHHII', data, 6)
            bih = struct.unpack_from('<IiiHHIIiiII', data, offset)
            if (reserved, kind, count, w, h, ncol, bpp, offset + size) != (0, 1, 1, 32, 32, 16, 4, len(data)) \
                    or (bih[1], bih[2], bih[4]) != (32, 64, 4) or size != 40 + 64 + 512 + 128:
                problems.append('%s: header' % name)
        else:
            problems += ['%s: %s' % (name, p) for p in check_avi(data, int(name[6:-4]))]
    pictures = []
    for n in range(40, 48):
        with open(os.path.join(outdir, 'bitmap%d.bmp' % n), 'rb') as fh:
            pictures.append(fh.read()[14 + 40 + 1024:])
    for a in range(8):
        for b in range(a + 1, 8):
            differ = sum(1 for p, q in zip(pictures[a], pictures[b]) if abs(p - q) > 64)
            if differ < 200:
                problems.append('bitmaps %d and %d look alike (%d pixels differ)' % (40 + a, 40 + b, differ))
    return problems


def expected_names():
    return (['icon%d.ico' % n for n in range(30, 36)]
            + ['bitmap%d.bmp' % n for n in (5, 6, 7, 40, 41, 42, 43, 44, 45, 46, 47, 51)]
            + ['clips/%d.avi' % n for n in range(1, 7)])


def main(argv):
    if len(argv) == 3 and argv[1] == '--check':
        problems = check_all(argv[2])
        for p in problems:
            print('assetgen check: ' + p, file=sys.stderr)
        return 1 if problems else 0
    if len(argv) != 2 or argv[1].startswith('-'):
        print('usage: assetgen.py [--check] OUTDIR', file=sys.stderr)
        return 2
    write_all(argv[1])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
