#!/usr/bin/env python3
"""Write data/ADIFCnt.txt, the DXCC entity number of each country name.

Usage: tools/make_adif_countries.py [path/to/cty.csv] [output file]
Default input: /usr/share/hamradio-files/cty.csv (Debian "hamradio-files"),
whose third column is the DXCC entity number.

One row per DXCC country, rows in alphabetical order of name:
  "country",number
The names are spelled exactly as in data/arrlpre2.txt (same renaming).
Countries that the prefix table cannot reach, because they are known only
by single call signs (Conway Reef, Bouvet, ...), are listed as well, so a
name typed by hand still exports with its number.  CR LF after every line.
"""

import os
import sys

import ctylib

MAX_ROWS = 1000


def main(argv):
    src = argv[1] if len(argv) > 1 else ctylib.DEFAULT_CTY_CSV
    out = argv[2] if len(argv) > 2 else os.path.join(ctylib.DATA_DIR, "ADIFCnt.txt")
    ents = ctylib.read_entities(src)
    names = ctylib.country_names(ents)
    used = {r[1] for r in ctylib.prefix_rows(ents)}
    missing = used - set(names.values())
    if missing:
        raise SystemExit("prefix table names without a number: %r" % sorted(missing))
    rows = sorted(((n, num) for num, n in names.items()), key=lambda t: (t[0].upper(), t[0]))
    if len(rows) > MAX_ROWS:
        raise SystemExit("too many rows: %d" % len(rows))
    for n, num in rows:
        if not 0 < num <= 32767:
            raise SystemExit("DXCC number out of range: %r %d" % (n, num))
    ctylib.write_rows(out, [[ctylib.quote(n), str(num)] for n, num in rows])
    print("%s: %d rows" % (out, len(rows)))


if __name__ == "__main__":
    main(sys.argv)
