#!/usr/bin/env python3
"""Write the county map of Kestmark: data/CountyMapKM.png and data/CountyMapKM.txt.

Usage: tools/make_county_map.py [county table] [output folder]
       (defaults: data/county2.txt and data/)

The map is a 531 by 451 picture in two colours: every county is a white
area bounded by black lines, the land outside the state is white too.  The
counties are the cells of a jittered 8 by 7 lattice (two cells of the east
column form one county, so there are 55), with a wavy river on the east
border.  Each county of county2.txt (the KM rows) gets one cell; the
assignment is shuffled with a fixed seed, so the output is deterministic.

CountyMapKM.png: 1-bit greyscale PNG, 1 = white.
CountyMapKM.txt: one row per county, in the order of county2.txt:
   "<county name>",<x>,<y>
x and y are the pixel of the county's label centre, which lies well inside
the county's white area.  Quoted values, bare numbers, CR LF after every
line.

The script checks what it writes: every county is one connected white
area (edges count, corners do not), no white area lies apart from the
counties and the land outside, and every label centre has at least three
white pixels of its own county on every side.
"""

import os
import random
import struct
import sys
import zlib
from collections import deque

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "data")

WIDTH, HEIGHT = 531, 451
PARTY_STATE = "KM"
COLS, ROWS = 8, 7
LEFT, RIGHT, TOP, BOTTOM = 12.0, 500.0, 40.0, 438.0
SEED = 20260912
# The two cells (row, column) that make one county.
MERGED = ((3, 7), (4, 7))
MARGIN = 3  # white pixels of its own county around every label centre


def read_counties(path):
    names = []
    with open(path, "rb") as f:
        for raw in f.read().decode("ascii").split("\r\n"):
            if not raw:
                continue
            first = raw.split('","')[0].lstrip('"')
            if first.startswith(PARTY_STATE):
                names.append(first[len(PARTY_STATE):])
    return names


def lattice(rng):
    """Lattice points P[r][c] with jitter; the outer edges stay on the outline."""
    cw = (RIGHT - LEFT) / COLS
    ch = (BOTTOM - TOP) / ROWS
    pts = []
    for r in range(ROWS + 1):
        row = []
        for c in range(COLS + 1):
            x = LEFT + c * cw
            y = TOP + r * ch
            if 0 < r < ROWS:
                y += rng.uniform(-0.2, 0.2) * ch
            if 0 < c < COLS:
                x += rng.uniform(-0.2, 0.2) * cw
            elif c == 0:
                x += rng.uniform(0, 6)
            else:
                x += rng.uniform(0, 22)
            row.append((x, y))
        pts.append(row)
    return pts


def river(rng, pts):
    """Points between the east lattice points: the river's bends."""
    bends = []
    for r in range(ROWS):
        (xa, ya), (xb, yb) = pts[r][COLS], pts[r + 1][COLS]
        bends.append([((xa + xb) / 2 + rng.uniform(-6, 6), ya + (yb - ya) * t)
                      for t in (0.33, 0.66)])
    return bends


def cell_polygon(pts, bends, r, c):
    poly = [pts[r][c], pts[r][c + 1]]
    if c == COLS - 1:
        poly += bends[r]
    poly += [pts[r + 1][c + 1], pts[r + 1][c]]
    return poly


def inside(poly, x, y):
    hit = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
    return hit


def rasterise(polys, owner):
    """Region number of every pixel: the county of its cell, or -1 outside."""
    cw = (RIGHT - LEFT) / COLS
    ch = (BOTTOM - TOP) / ROWS
    grid = [[-1] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        py = y + 0.5
        r0 = int((py - TOP) // ch)
        for x in range(WIDTH):
            px = x + 0.5
            c0 = int((px - LEFT) // cw)
            for r in (r0, r0 - 1, r0 + 1):
                if not 0 <= r < ROWS:
                    continue
                found = False
                for c in (c0, c0 - 1, c0 + 1):
                    if 0 <= c < COLS and inside(polys[r][c], px, py):
                        grid[y][x] = owner[(r, c)]
                        found = True
                        break
                if found:
                    break
    return grid


def borders(grid):
    """True for white: a pixel is black when an edge neighbour lies in another region."""
    white = [[True] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            g = grid[y][x]
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                n = grid[ny][nx] if 0 <= nx < WIDTH and 0 <= ny < HEIGHT else -1
                if n != g:
                    white[y][x] = False
                    break
    return white


def components(white):
    """Edge-connected white areas: a list of pixel lists."""
    seen = [[False] * WIDTH for _ in range(HEIGHT)]
    areas = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if not white[y][x] or seen[y][x]:
                continue
            area = []
            seen[y][x] = True
            todo = deque([(x, y)])
            while todo:
                px, py = todo.popleft()
                area.append((px, py))
                for nx, ny in ((px - 1, py), (px + 1, py), (px, py - 1), (px, py + 1)):
                    if 0 <= nx < WIDTH and 0 <= ny < HEIGHT and white[ny][nx] and not seen[ny][nx]:
                        seen[ny][nx] = True
                        todo.append((nx, ny))
            areas.append(area)
    return areas


def label_centre(area, grid, white, region):
    cx = round(sum(p[0] for p in area) / len(area))
    cy = round(sum(p[1] for p in area) / len(area))

    def clear(x, y):
        for yy in range(y - MARGIN, y + MARGIN + 1):
            for xx in range(x - MARGIN, x + MARGIN + 1):
                if not (0 <= xx < WIDTH and 0 <= yy < HEIGHT) or not white[yy][xx] or grid[yy][xx] != region:
                    return False
        return True

    if clear(cx, cy):
        return cx, cy
    # Otherwise the clear pixel of the county nearest to its centroid.
    best = min((p for p in area if clear(*p)), key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2, default=None)
    if best is None:
        sys.exit("make_county_map: county %d has no room for its label" % region)
    return best


def png(white):
    raw = bytearray()
    for row in white:
        raw.append(0)  # no filter
        byte = 0
        for i, w in enumerate(row):
            byte = (byte << 1) | (1 if w else 0)
            if i % 8 == 7:
                raw.append(byte)
                byte = 0
        if WIDTH % 8:
            raw.append(byte << (8 - WIDTH % 8))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 1, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    table = sys.argv[1] if len(sys.argv) > 1 else os.path.join(DATA, "county2.txt")
    out = sys.argv[2] if len(sys.argv) > 2 else DATA
    names = read_counties(table)
    cells = [(r, c) for r in range(ROWS) for c in range(COLS) if (r, c) != MERGED[1]]
    if len(names) != len(cells):
        sys.exit("make_county_map: %d counties in %s, the map has %d" % (len(names), table, len(cells)))

    rng = random.Random(SEED)
    pts = lattice(rng)
    bends = river(rng, pts)
    polys = [[cell_polygon(pts, bends, r, c) for c in range(COLS)] for r in range(ROWS)]
    order = list(range(len(cells)))
    rng.shuffle(order)
    owner = {cell: order[i] for i, cell in enumerate(cells)}
    owner[MERGED[1]] = owner[MERGED[0]]

    grid = rasterise(polys, owner)
    white = borders(grid)

    per_region = {}
    for area in components(white):
        x, y = area[0]
        per_region.setdefault(grid[y][x], []).append(area)
    faults = []
    for region in range(len(names)):
        if len(per_region.get(region, [])) != 1:
            faults.append("%s has %d white areas" % (names[region], len(per_region.get(region, []))))
    outside = per_region.get(-1, [])
    if len(outside) != 1 or (0, 0) not in outside[0]:
        faults.append("the land outside the state is not one white area")
    if faults:
        sys.exit("make_county_map: " + "; ".join(faults))

    rows = []
    for region, name in enumerate(names):
        x, y = label_centre(per_region[region][0], grid, white, region)
        rows.append('"%s",%d,%d\r\n' % (name, x, y))

    with open(os.path.join(out, "CountyMapKM.png"), "wb") as f:
        f.write(png(white))
    with open(os.path.join(out, "CountyMapKM.txt"), "wb") as f:
        f.write("".join(rows).encode("ascii"))


if __name__ == "__main__":
    main()
