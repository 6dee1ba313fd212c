#!/usr/bin/env python3
"""Write data/arrlpre2.txt, the prefix and country table.

Usage: tools/make_prefixes.py [path/to/cty.csv] [output file]
Default input: /usr/share/hamradio-files/cty.csv (Debian "hamradio-files").

One row per prefix, rows in ascending order of prefix (character codes, so
digits before letters), eight values a row:
  "prefix","country","continent",longitude,latitude,CQ zone,ITU zone,UTC
Longitude and latitude are degrees, longitude positive west, latitude
positive north; the last value is the hours added to local time to give
UTC (5 for the eastern USA, -9 for Japan).  Text in double quotes, numbers
bare in shortest form, CR LF after every line.
"""

import os
import sys

import ctylib

MAX_ROWS = 10000


def main(argv):
    src = argv[1] if len(argv) > 1 else ctylib.DEFAULT_CTY_CSV
    out = argv[2] if len(argv) > 2 else os.path.join(ctylib.DATA_DIR, "arrlpre2.txt")
    rows = ctylib.prefix_rows(ctylib.read_entities(src))
    if len(rows) > MAX_ROWS:
        raise SystemExit("too many prefix rows: %d" % len(rows))
    encoded = []
    for pfx, name, cont, lon, lat, cq, itu, utc in rows:
        encoded.append([ctylib.quote(pfx), ctylib.quote(name), ctylib.quote(cont),
                        ctylib.fmt_num(lon), ctylib.fmt_num(lat),
                        ctylib.fmt_num(cq), ctylib.fmt_num(itu), ctylib.fmt_num(utc)])
    ctylib.write_rows(out, encoded)
    print("%s: %d rows" % (out, len(encoded)))


if __name__ == "__main__":
    main(sys.argv)
