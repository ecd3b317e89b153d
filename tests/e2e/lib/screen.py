#!/usr/bin/env python3
"""Reads the screen memory Xvfb keeps with -fbdir (an XWD file) for the end-to-end scripts:

  find REF.png X,Y,W ... SCREEN
                           where the strips (REF's row Y from X, W pixels wide; opaque pixels
                           of a picture the program saved) are on the screen: prints the screen
                           position of REF's top left, from the first strip found
  changed BEFORE AFTER X,Y,W,H [X,Y,W,H ...]
                           the box of pixels that differ between two saved screens inside the
                           first rectangle, leaving out the others: prints "x y w h", or nothing
  same BEFORE AFTER X,Y ...
                           how many of the points have (nearly) the same colour on both screens
  save SCREEN OUT.png [X,Y,W,H]
                           the screen, or a part of it, as a PNG picture
  backdrop OUT.png W,H     a desktop picture of that size, its colours changing across and
                           down, nothing in it black
"""
import struct
import sys
import zlib


def read_screen(path):
    data = open(path, 'rb').read()
    head = struct.unpack('>25I', data[:100])
    header, width, height, line, colours = head[0], head[4], head[5], head[12], head[19]
    if head[11] != 32:
        sys.exit('screen.py: the screen memory has %d bits a pixel, not 32' % head[11])
    offset = header + 12 * colours
    return data, offset, width, height, line


def screen_row_rgb(screen, y):
    data, offset, width, _, line = screen
    row = data[offset + y * line: offset + y * line + 4 * width]
    out = bytearray(3 * width)
    out[0::3] = row[2::4]
    out[1::3] = row[1::4]
    out[2::3] = row[0::4]
    return bytes(out)


def read_png_rows(path, last_row):
    """Rows 0..last_row of an 8-bit RGB or RGBA PNG, as lists of (r, g, b, a) byte strings."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('screen.py: %s is not a PNG picture' % path)
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour_type = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour_type not in (2, 6) or body[12] != 0:
                sys.exit('screen.py: %s is not an 8-bit RGB(A) PNG picture' % path)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    channels = 4 if colour_type == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(min(last_row + 1, height)):
        kind = raw[y * (stride + 1)]
        cur = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = cur[i - channels] if i >= channels else 0
            up = previous[i]
            if kind == 1:
                cur[i] = (cur[i] + left) & 255
            elif kind == 2:
                cur[i] = (cur[i] + up) & 255
            elif kind == 3:
                cur[i] = (cur[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                corner = previous[i - channels] if i >= channels else 0
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                cur[i] = (cur[i] + best) & 255
        rows.append((bytes(cur), channels))
        previous = cur
    return rows


def numbers(text):
    return [int(v) for v in text.split(',')]


def find(ref, strips, screen_path):
    specs = [numbers(s) for s in strips]
    rows = read_png_rows(ref, max(s[1] for s in specs))
    screen = read_screen(screen_path)
    screen_rows = [screen_row_rgb(screen, y) for y in range(screen[3])]
    for x, y, w in specs:
        row, channels = rows[y]
        pixels = [row[(x + i) * channels:(x + i) * channels + 3] for i in range(w)]
        if channels == 4 and any(row[(x + i) * 4 + 3] != 255 for i in range(w)):
            continue
        # A strip of few colours could match anywhere.
        if len(set(pixels)) < 16:
            sys.exit('screen.py: the strip %d,%d,%d of %s has too few colours' % (x, y, w, ref))
        pattern = b''.join(pixels)
        for sy, line in enumerate(screen_rows):
            at = line.find(pattern)
            while at >= 0 and at % 3 != 0:
                at = line.find(pattern, at + 1)
            if at >= 0:
                print(at // 3 - x, sy - y)
                return 0
    return 1


def changed(before_path, after_path, within, excluded):
    before, after = read_screen(before_path), read_screen(after_path)
    wx, wy, ww, wh = numbers(within)
    boxes = [numbers(e) for e in excluded]
    x0 = y0 = 1 << 30
    x1 = y1 = -1
    for y in range(max(wy, 0), min(wy + wh, before[3])):
        a, b = screen_row_rgb(before, y), screen_row_rgb(after, y)
        if a == b:
            continue
        for x in range(max(wx, 0), min(wx + ww, before[2])):
            if a[3 * x:3 * x + 3] == b[3 * x:3 * x + 3]:
                continue
            if any(bx <= x < bx + bw and by <= y < by + bh for bx, by, bw, bh in boxes):
                continue
            x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
    if x1 >= 0:
        print(x0, y0, x1 - x0 + 1, y1 - y0 + 1)
    return 0


def same(before_path, after_path, points):
    before, after = read_screen(before_path), read_screen(after_path)
    count = 0
    for x, y in (numbers(p) for p in points):
        a, b = screen_row_rgb(before, y), screen_row_rgb(after, y)
        # Within a few steps a channel: a compositor may dither its background, or shade it
        # faintly around a window.
        count += all(abs(p - q) <= 6 for p, q in zip(a[3 * x:3 * x + 3], b[3 * x:3 * x + 3]))
    print(count)
    return 0


def save(screen_path, out, box):
    screen = read_screen(screen_path)
    x, y, w, h = numbers(box) if box else (0, 0, screen[2], screen[3])
    # Cut to the screen.
    x, y = max(x, 0), max(y, 0)
    w, h = min(w, screen[2] - x), min(h, screen[3] - y)
    write_png(out, w, h, [screen_row_rgb(screen, row)[3 * x:3 * (x + w)] for row in range(y, y + h)])
    return 0


def write_png(out, w, h, rgb_rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    raw = b''.join(b'\0' + row for row in rgb_rows)
    with open(out, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def backdrop(out, w, h):
    """Red grows across, green down, blue stays: no pixel is black."""
    red = bytes(40 + x * 120 // w for x in range(w))
    rows = []
    for y in range(h):
        row = bytearray(3 * w)
        row[0::3] = red
        row[1::3] = bytes([90 + y * 100 // h]) * w
        row[2::3] = bytes([140]) * w
        rows.append(bytes(row))
    write_png(out, w, h, rows)
    return 0


def main(argv):
    if len(argv) >= 4 and argv[1] == 'find':
        return find(argv[2], argv[3:-1], argv[-1])
    if len(argv) >= 5 and argv[1] == 'changed':
        return changed(argv[2], argv[3], argv[4], argv[5:])
    if len(argv) >= 4 and argv[1] == 'same':
        return same(argv[2], argv[3], argv[4:])
    if len(argv) in (4, 5) and argv[1] == 'save':
        return save(argv[2], argv[3], argv[4] if len(argv) == 5 else None)
    if len(argv) == 4 and argv[1] == 'backdrop':
        w, h = numbers(argv[3])
        return backdrop(argv[2], w, h)
    sys.exit(__doc__)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
