#!/usr/bin/env python3
"""Write data/county2.txt and data/states.txt.

Usage: tools/make_tables.py [output folder]      (default: data/)

county2.txt: the counties of Kestmark, one row each, in alphabetical order
of name:   "KM<county name>","<abbreviation>"
The first value is the state code KM followed directly by the county name;
the loader strips the two-letter code.  Abbreviations are capitals, 2 to 4
letters, unique, never equal to a county name and never the start of
another county's name (the county field completes names as they are typed).

states.txt: the 50 state codes with latitude and longitude in degrees,
latitude positive north, longitude positive west, rows in order of code:
   "<code>",latitude,longitude
Kestmark takes the place of Iowa: code KM with Iowa's position.

Both files: text in double quotes, numbers bare in shortest form, CR LF
after every line.
"""

import os
import sys

import ctylib

PARTY_STATE = "KM"
REPLACED_STATE = "IA"

COUNTIES = [
    ("Ashbury", "ASH"),
    ("Bellhaven", "BELL"),
    ("Birch Hollow", "BIRC"),
    ("Blackwater", "BLKW"),
    ("Brannock", "BRAN"),
    ("Briar Ridge", "BRIR"),
    ("Calder", "CALD"),
    ("Carrow", "CARR"),
    ("Cedar Bluff", "CDRB"),
    ("Clearspring", "CLSP"),
    ("Copper Run", "CPRR"),
    ("Dunmore", "DUN"),
    ("Eastwold", "EAST"),
    ("Elkhorn", "ELK"),
    ("Falconer", "FALC"),
    ("Fernley", "FERN"),
    ("Foxmoor", "FOX"),
    ("Garnet", "GARN"),
    ("Glenrock", "GLEN"),
    ("Greystone", "GREY"),
    ("Hallett", "HALL"),
    ("Harrowgate", "HARR"),
    ("Hawthorne", "HAWT"),
    ("Hickory Flat", "HICK"),
    ("Ironton", "IRON"),
    ("Juniper", "JUN"),
    ("Kettle Creek", "KETT"),
    ("Lanark", "LAN"),
    ("Laurel Fork", "LAUR"),
    ("Lockhart", "LOCK"),
    ("Marlow", "MARL"),
    ("Mill Valley", "MILL"),
    ("Northfork", "NFK"),
    ("Oakvale", "OAKV"),
    ("Osprey", "OSP"),
    ("Pelham", "PEL"),
    ("Pine Knob", "PINE"),
    ("Quarry", "QUAR"),
    ("Ravenna", "RAV"),
    ("Red Oak", "RO"),
    ("Rushton", "RUSH"),
    ("Saltlick", "SALT"),
    ("Sandstone", "SAND"),
    ("Shiloh", "SHIL"),
    ("Silver Lake", "SILV"),
    ("Stony Point", "STNY"),
    ("Sugar Grove", "SUGR"),
    ("Tamarack", "TAM"),
    ("Thornbury", "THOR"),
    ("Tillman", "TILL"),
    ("Upton", "UPT"),
    ("Walnut Bend", "WALN"),
    ("Westbrook", "WEST"),
    ("Whitfield", "WHIT"),
    ("Wyndham", "WYN"),
]

# Approximate centre of each state: latitude north, longitude west.
STATES = {
    "AK": ("61.37", "152.40"), "AL": ("32.81", "86.79"),
    "AR": ("34.97", "92.37"), "AZ": ("33.73", "111.43"),
    "CA": ("36.12", "119.68"), "CO": ("39.06", "105.31"),
    "CT": ("41.60", "72.76"), "DE": ("39.32", "75.51"),
    "FL": ("27.77", "81.69"), "GA": ("33.04", "83.64"),
    "HI": ("21.09", "157.50"), "IA": ("42.01", "93.21"),
    "ID": ("44.24", "114.48"), "IL": ("40.35", "88.99"),
    "IN": ("39.85", "86.26"), "KS": ("38.53", "96.73"),
    "KY": ("37.67", "84.67"), "LA": ("31.17", "91.87"),
    "MA": ("42.23", "71.53"), "MD": ("39.06", "76.80"),
    "ME": ("44.69", "69.38"), "MI": ("43.33", "84.54"),
    "MN": ("45.69", "93.90"), "MO": ("38.46", "92.29"),
    "MS": ("32.74", "89.68"), "MT": ("46.92", "110.45"),
    "NC": ("35.63", "79.81"), "ND": ("47.53", "99.78"),
    "NE": ("41.13", "98.27"), "NH": ("43.45", "71.56"),
    "NJ": ("40.30", "74.52"), "NM": ("34.84", "106.25"),
    "NV": ("38.31", "117.06"), "NY": ("42.17", "74.95"),
    "OH": ("40.39", "82.76"), "OK": ("35.57", "96.93"),
    "OR": ("44.57", "122.07"), "PA": ("40.59", "77.21"),
    "RI": ("41.68", "71.51"), "SC": ("33.86", "80.95"),
    "SD": ("44.30", "99.44"), "TN": ("35.75", "86.69"),
    "TX": ("31.05", "97.56"), "UT": ("40.15", "111.86"),
    "VA": ("37.77", "78.17"), "VT": ("44.05", "72.71"),
    "WA": ("47.40", "121.49"), "WI": ("44.27", "89.62"),
    "WV": ("38.49", "80.95"), "WY": ("42.76", "107.30"),
}


def check_counties():
    names = [n for n, _ in COUNTIES]
    abbrs = [a for _, a in COUNTIES]
    if names != sorted(names):
        raise SystemExit("county names are not in alphabetical order")
    if len({n.upper() for n in names}) != len(names):
        raise SystemExit("county names are not unique")
    if len(set(abbrs)) != len(abbrs):
        raise SystemExit("county abbreviations are not unique")
    for n, a in COUNTIES:
        if not (1 <= len(n) <= 20) or not all(c.isalpha() or c == " " for c in n):
            raise SystemExit("bad county name %r" % n)
        if not (2 <= len(a) <= 4 and a.isalpha() and a.isupper() and a.isascii()):
            raise SystemExit("bad abbreviation %r" % a)
        for other in names:
            if other.upper() == a:
                raise SystemExit("abbreviation %s is a county name" % a)
            if other != n and other.upper().startswith(a):
                raise SystemExit("abbreviation %s starts county %s" % (a, other))


def main(argv):
    out = argv[1] if len(argv) > 1 else ctylib.DATA_DIR
    check_counties()
    ctylib.write_rows(os.path.join(out, "county2.txt"),
                      [[ctylib.quote(PARTY_STATE + n), ctylib.quote(a)] for n, a in COUNTIES])

    states = dict(STATES)
    if len(states) != 50:
        raise SystemExit("expected 50 states, have %d" % len(states))
    states[PARTY_STATE] = states.pop(REPLACED_STATE)
    rows = [[ctylib.quote(code), ctylib.fmt_num(lat), ctylib.fmt_num(lon)]
            for code, (lat, lon) in sorted(states.items())]
    ctylib.write_rows(os.path.join(out, "states.txt"), rows)
    print("county2.txt: %d rows, states.txt: %d rows" % (len(COUNTIES), len(rows)))


if __name__ == "__main__":
    main(sys.argv)
