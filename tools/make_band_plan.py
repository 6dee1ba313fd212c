#!/usr/bin/env python3
"""Write data/BandPlan.txt: the US amateur frequency privileges by licence
class, split into CW and phone segments.

Usage: tools/make_band_plan.py [output path]

Sources: the licence-class privileges of the US amateur rules (47 CFR
97.301 and 97.305, as in force since the 60 m channel change of March 2012)
and, where a class may use every mode, the split of the public US band plan
between the CW/data end and the phone end of the band.

Layout: the effective date as the first value, then one row per line:
"band","class","mode",low,high with the band in metres as the program writes
band codes, the class letter (N Novice, T Technician, P Tech +, G General,
A Advanced, E Extra, O the whole band, first row of each band's block),
"CW" or "PH", and the segment edges in MHz. Quoted comma-separated values,
numbers in shortest form, every line ended by CR LF.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "data", "BandPlan.txt")

EFFECTIVE = "March 5, 2012"

# band: (low, high, [(classes, mode, low, high), ...])
PLAN = [
    ("160", 1.8, 2.0, [
        ("GAE", "CW", 1.8, 1.843),
        ("GAE", "PH", 1.843, 2.0),
    ]),
    ("80", 3.5, 4.0, [
        ("NTP", "CW", 3.525, 3.6),
        ("G", "CW", 3.525, 3.6), ("G", "PH", 3.8, 4.0),
        ("A", "CW", 3.525, 3.6), ("A", "PH", 3.7, 4.0),
        ("E", "CW", 3.5, 3.6), ("E", "PH", 3.6, 4.0),
    ]),
    # Five channels of 2.8 kHz, upper sideband, centred on 5332, 5348,
    # 5358.5, 5373 and 5405 kHz.
    ("60", 5.3306, 5.4064, [
        ("GAE", "PH", 5.3306, 5.3334),
        ("GAE", "PH", 5.3466, 5.3494),
        ("GAE", "PH", 5.3571, 5.3599),
        ("GAE", "PH", 5.3716, 5.3744),
        ("GAE", "PH", 5.4036, 5.4064),
    ]),
    ("40", 7.0, 7.3, [
        ("NTP", "CW", 7.025, 7.125),
        ("G", "CW", 7.025, 7.125), ("G", "PH", 7.175, 7.3),
        ("A", "CW", 7.025, 7.125), ("A", "PH", 7.125, 7.3),
        ("E", "CW", 7.0, 7.125), ("E", "PH", 7.125, 7.3),
    ]),
    ("30", 10.1, 10.15, [
        ("GAE", "CW", 10.1, 10.15),
    ]),
    ("20", 14.0, 14.35, [
        ("G", "CW", 14.025, 14.15), ("G", "PH", 14.225, 14.35),
        ("A", "CW", 14.025, 14.15), ("A", "PH", 14.175, 14.35),
        ("E", "CW", 14.0, 14.15), ("E", "PH", 14.15, 14.35),
    ]),
    ("17", 18.068, 18.168, [
        ("GAE", "CW", 18.068, 18.11),
        ("GAE", "PH", 18.11, 18.168),
    ]),
    ("15", 21.0, 21.45, [
        ("NTP", "CW", 21.025, 21.2),
        ("G", "CW", 21.025, 21.2), ("G", "PH", 21.275, 21.45),
        ("A", "CW", 21.025, 21.2), ("A", "PH", 21.225, 21.45),
        ("E", "CW", 21.0, 21.2), ("E", "PH", 21.2, 21.45),
    ]),
    ("12", 24.89, 24.99, [
        ("GAE", "CW", 24.89, 24.93),
        ("GAE", "PH", 24.93, 24.99),
    ]),
    ("10", 28.0, 29.7, [
        ("NTP", "CW", 28.0, 28.3), ("NTP", "PH", 28.3, 28.5),
        ("GAE", "CW", 28.0, 28.3), ("GAE", "PH", 28.3, 29.7),
    ]),
    ("6", 50.0, 54.0, [
        ("TPGAE", "CW", 50.0, 50.1),
        ("TPGAE", "PH", 50.1, 54.0),
    ]),
    ("2", 144.0, 148.0, [
        ("TPGAE", "CW", 144.0, 144.1),
        ("TPGAE", "PH", 144.1, 148.0),
    ]),
]

CLASS_ORDER = "NTPGAE"


def number(value):
    text = repr(float(value))
    if text.endswith(".0"):
        text = text[:-2]
    if text.startswith("0."):
        text = text[1:]
    return text


def rows():
    for band, low, high, segments in PLAN:
        yield (band, "O", "PH", low, high)
        for cls in CLASS_ORDER:
            for classes, mode, lo, hi in segments:
                if cls in classes:
                    yield (band, cls, mode, lo, hi)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    lines = ['"%s"' % EFFECTIVE]
    for band, cls, mode, lo, hi in rows():
        lines.append('"%s","%s","%s",%s,%s' % (band, cls, mode, number(lo), number(hi)))
    if len(lines) - 1 > 200:
        sys.exit("more than 200 rows")
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    print("%s: %d rows" % (out, len(lines) - 1))


if __name__ == "__main__":
    main()
