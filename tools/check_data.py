#!/usr/bin/env python3
"""Check the shipped data files in data/.

Usage: tools/check_data.py [data folder]

Reads every file the way the program reads its quoted comma-separated
files (value by value; a quoted value runs to the next double quote, any
other value to the next comma or line end) and checks:
  - bytes: ASCII, every line ended by CR LF, no bare CR or LF;
  - value counts per row and the row limits of the loaders;
  - numbers in shortest form (".5", "-.25", no trailing zeros);
  - county2.txt: 55 KM rows in name order, abbreviations usable;
  - states.txt: 50 distinct codes with KM, positions in range;
  - arrlpre2.txt: prefixes sorted, names within 30 characters, the
    fixed names, and that both call lookups of the program find the right
    country for every prefix and for a set of sample calls;
  - ADIFCnt.txt: a 16-bit number for every country name of arrlpre2.txt.
Exits with status 1 and a list of faults when anything is wrong.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "data")

faults = []


def fault(msg):
    faults.append(msg)


NUM_RE = re.compile(r"^-?(0|[1-9][0-9]*)?(\.[0-9]*[1-9])?$")


def shortest_number(text):
    """True when text is a number written in the program's shortest form."""
    if text in ("", "-", "-0") or not NUM_RE.match(text):
        return False
    if text.startswith("-") and text[1:] in ("", "0"):
        return False
    if "." in text and text.split(".")[0].lstrip("-") == "0":
        return False  # leading zero before the point
    if text.lstrip("-").startswith("0") and text.lstrip("-") != "0":
        return False
    return True


def read_lines(path):
    """Return the file as a list of lines (without CR LF), after checking
    the line ends and the character set."""
    with open(path, "rb") as f:
        raw = f.read()
    name = os.path.basename(path)
    try:
        text = raw.decode("ascii")
    except UnicodeDecodeError:
        fault("%s: not plain ASCII" % name)
        text = raw.decode("latin-1")
    if not text.endswith("\r\n"):
        fault("%s: last line not ended by CR LF" % name)
    body = text[:-2] if text.endswith("\r\n") else text
    lines = body.split("\r\n")
    for i, ln in enumerate(lines, 1):
        if "\r" in ln or "\n" in ln:
            fault("%s line %d: stray CR or LF" % (name, i))
    return lines


def split_values(line, where):
    """Split one line into (kind, text) values: kind 'q' for quoted text,
    'b' for a bare value."""
    vals = []
    i, n = 0, len(line)
    while True:
        while i < n and line[i] == " ":
            i += 1
        if i < n and line[i] == '"':
            j = line.find('"', i + 1)
            if j < 0:
                fault("%s: unterminated quote" % where)
                return vals
            vals.append(("q", line[i + 1:j]))
            i = j + 1
            while i < n and line[i] == " ":
                i += 1
            if i < n and line[i] != ",":
                fault("%s: text after closing quote" % where)
                return vals
        else:
            j = line.find(",", i)
            j = n if j < 0 else j
            vals.append(("b", line[i:j]))
            i = j
        if i >= n:
            return vals
        i += 1  # the comma


def read_table(path, kinds):
    """Read a file whose every line is one row of len(kinds) values."""
    name = os.path.basename(path)
    rows = []
    for ln_no, line in enumerate(read_lines(path), 1):
        where = "%s line %d" % (name, ln_no)
        vals = split_values(line, where)
        if len(vals) != len(kinds):
            fault("%s: %d values, expected %d" % (where, len(vals), len(kinds)))
            continue
        row = []
        for (k, v), want in zip(vals, kinds):
            if want == "t":
                if k != "q":
                    fault("%s: text value %r not quoted" % (where, v))
                row.append(v)
            else:
                if k != "b" or not shortest_number(v):
                    fault("%s: number %r not in shortest form" % (where, v))
                    row.append(None)
                    continue
                x = float(v)
                if want == "i" and x != int(x):
                    fault("%s: %r is not a whole number" % (where, v))
                row.append(x)
        rows.append(row)
    return rows


# ---------------------------------------------------------------- county2
def check_counties(path):
    rows = read_table(path, "tt")
    kept = [(r[0][2:], r[1]) for r in rows if r[0][:2] == "KM"]
    if len(kept) != len(rows):
        fault("county2.txt: rows of other states")
    if len(kept) != 55:
        fault("county2.txt: %d counties, expected 55" % len(kept))
    names = [n for n, _ in kept]
    abbrs = [a for _, a in kept]
    if names != sorted(names):
        fault("county2.txt: not in alphabetical order of name")
    if "Red Oak" not in names:
        fault("county2.txt: no Red Oak")
    if len({n.upper() for n in names}) != len(names):
        fault("county2.txt: duplicate county names")
    if len(set(abbrs)) != len(abbrs):
        fault("county2.txt: duplicate abbreviations")
    for n, a in kept:
        if not 1 <= len(n) <= 20:
            fault("county2.txt: name length %r" % n)
        if not re.match(r"^[A-Z][A-Za-z]*( [A-Z][A-Za-z]*)*$", n):
            fault("county2.txt: name not in title case: %r" % n)
        if not re.match(r"^[A-Z]{2,4}$", a):
            fault("county2.txt: abbreviation %r not 2 to 4 capitals" % a)
        for other in names:
            if other.upper() == a.upper():
                fault("county2.txt: abbreviation %s is a county name" % a)
    # an abbreviation turns into its county, whatever case it is typed in
    table = kept
    for n, a in kept:
        hit = next((cn for cn, ca in table if ca == a.lower().upper()), "")
        if hit != n:
            fault("county2.txt: %s does not look up %s" % (a, n))
    return len(kept)


# ----------------------------------------------------------------- states
def check_states(path):
    rows = read_table(path, "tnn")
    if len(rows) != 50:
        fault("states.txt: %d rows, expected 50" % len(rows))
    codes = [r[0] for r in rows]
    if len(set(codes)) != len(codes):
        fault("states.txt: duplicate codes")
    if "KM" not in codes:
        fault("states.txt: no KM row")
    for code, lat, lon in rows:
        if not re.match(r"^[A-Z]{2}$", code):
            fault("states.txt: bad code %r" % code)
        # the whole of the 50 states lies north of 18 N and west of Greenwich
        if lat is None or lon is None or not (18 < lat < 72 and 60 < lon < 180):
            fault("states.txt: %s position out of range" % code)
    return len(rows)


# --------------------------------------------------------------- prefixes
class CountryTable:
    def __init__(self, rows):
        self.count = len(rows)
        # row 0 and rows above the count are empty, as in the program
        self.prefix = [""] + [r[0] for r in rows] + [""] * (10001 - len(rows))
        self.name = [""] + [r[1] for r in rows] + [""] * (10001 - len(rows))


def first(s):
    return s[:1]


def location_part(call):
    p = call.find("/") + 1
    if p > 0:
        r = len(call) - p
        if r < len(call) / 2 and r > 1:
            return call[-r:]
    return call


def lookup_window(t, call):
    """Prefix lookup of the in-state window (case ignored).  Returns
    (best row, name)."""
    lc = location_part(call).upper()
    if not lc:
        return 0, ""
    c = max(ord(lc[0]), 65)
    start = int(((c - 64) / 26) * t.count)
    while True:
        if first(t.prefix[start]).upper() != lc[0]:
            break
        start -= 5
        if start < 1:
            start = 1
        if not start > 1:
            break
    step, last = 1, t.count
    if first(t.prefix[start]).upper() > lc[0]:
        step, last = -1, 1
    best, blen, name = 0, 0, ""
    i = start
    while (i <= last) if step > 0 else (i >= last):
        p = t.prefix[i].upper()
        if p and lc.startswith(p) and len(p) > blen:
            best, blen, name = i, len(p), t.name[i]
        f = first(p)
        if step > 0 and f > lc[0]:
            break
        if step < 0 and f < lc[0]:
            break
        i += step
    return best, name


def lookup_spot(t, call):
    """Country lookup of spotted calls (exact comparisons)."""
    lc = location_part(call)
    if not lc:
        return ""
    c = max(ord(lc[0]), 65)
    start = int((c - 64) / 26 * t.count)
    if start > 10000:
        return ""
    while True:
        if first(t.prefix[start]) != lc[0]:
            break
        start -= 5
        if start < 1:
            start = 1
        if not start > 1:
            break
    step, last = 1, t.count
    if first(t.prefix[start]) > lc[0]:
        step, last = -1, 1
    best, blen, result = 0, 0, ""
    i = start
    while (i <= last) if step > 0 else (i >= last):
        p = t.prefix[i]
        if p and lc.startswith(p) and len(p) > blen:
            best, blen, result = i, len(p), t.name[i]
        f = first(p)
        if step > 0 and f > lc[0]:
            break
        if step < 0 and f < lc[0]:
            break
        i += step
    if best > 0 and lc.startswith("KG4") and len(lc) > 5:
        result = "USA"
    return result


SAMPLES = {
    "K1ABC": "USA", "W1AW": "USA", "N2XYZ": "USA", "AA1A": "USA",
    "AB2CD": "USA", "AK0X": "USA", "WB9XYZ": "USA", "KM0KM": "USA",
    "AL7X": "Alaska", "KL7ABC": "Alaska", "NL7A": "Alaska", "WL7XY": "Alaska",
    "KH6ABC": "Hawaii", "AH6A": "Hawaii", "NH6X": "Hawaii", "WH6ABC": "Hawaii",
    "VE3ABC": "Canada", "VA7XY": "Canada", "VO1AA": "Canada", "VY2ZM": "Canada",
    "W1AW/VE3": "Canada", "W1AW/KH6": "Hawaii", "KH6/W1AW": "Hawaii",
    "K1ABC/4": "USA", "KG4AB": "Guantanamo Bay", "KP4ABC": "Puerto Rico",
    "KH2XX": "Guam", "G4ABC": "England", "DL1ABC": "Germany", "JA1XYZ": "Japan",
    "4X1AB": "Israel", "9A1A": "Croatia", "3D2AB": "Fiji", "ZL1AB": "New Zealand",
    "VK2ABC": "Australia", "1A0KM": "Sov Mil Order of Malta", "UA1ABC": "European Russia",
    "UA9ABC": "Asiatic Russia", "IT9ABC": "Italy", "4U1UN": "United Nations HQ",
    "ZS6ABC": "South Africa", "PY2ABC": "Brazil", "LU1ABC": "Argentina",
    "XE1ABC": "Mexico", "TI2ABC": "Costa Rica", "EA8ABC": "Canary Islands",
}


def check_prefixes(path):
    rows = read_table(path, "tttnnnnn")
    if not 0 < len(rows) <= 10000:
        fault("arrlpre2.txt: %d rows, expected 1 to 10000" % len(rows))
    prefixes = [r[0] for r in rows]
    if prefixes != sorted(prefixes) or [p.upper() for p in prefixes] != prefixes:
        fault("arrlpre2.txt: prefixes not upper case in ascending order")
    if len(set(prefixes)) != len(prefixes):
        fault("arrlpre2.txt: duplicate prefixes")
    names = set()
    for p, name, cont, lon, lat, cq, itu, utc in rows:
        if not re.match(r"^[A-Z0-9]+$", p):
            fault("arrlpre2.txt: odd prefix %r" % p)
        if not 2 < len(name) <= 30 or any(ch in name for ch in "\"',"):
            fault("arrlpre2.txt: bad country name %r" % name)
        if cont not in ("AF", "AN", "AS", "EU", "NA", "OC", "SA"):
            fault("arrlpre2.txt: %s continent %r" % (p, cont))
        if lon is None or lat is None or not (-180 <= lon <= 180 and -90 <= lat <= 90):
            fault("arrlpre2.txt: %s position" % p)
        if cq is None or itu is None or not (1 <= cq <= 40 and 1 <= itu <= 90):
            fault("arrlpre2.txt: %s zones" % p)
        if utc is None or not -14 <= utc <= 12:
            fault("arrlpre2.txt: %s UTC offset" % p)
        names.add(name)
    for n in ("USA", "Canada", "Alaska", "Hawaii"):
        if n not in names:
            fault("arrlpre2.txt: no %s" % n)
    by_prefix = {r[0]: r for r in rows}
    # longitudes positive west: the USA row lies west of Greenwich
    if by_prefix.get("K") and not by_prefix["K"][3] > 0:
        fault("arrlpre2.txt: USA longitude not positive west")

    t = CountryTable(rows)
    # every prefix typed on its own must find its own row in both lookups
    for i, p in enumerate(prefixes, 1):
        best, _ = lookup_window(t, p)
        if best != i:
            fault("arrlpre2.txt: window lookup of %s finds row %d, not %d" % (p, best, i))
        if lookup_spot(t, p) != t.name[i] and not (p.startswith("KG4") and len(p) > 5):
            fault("arrlpre2.txt: spot lookup of %s finds %r" % (p, lookup_spot(t, p)))
    for call, want in SAMPLES.items():
        _, got = lookup_window(t, call)
        got_spot = lookup_spot(t, call)
        if got != want or got_spot != want:
            fault("arrlpre2.txt: %s gives %r / %r, expected %r" % (call, got, got_spot, want))
    if lookup_spot(t, "KG4ABC") != "USA":
        fault("arrlpre2.txt: KG4ABC does not give USA")
    return len(rows), names


# ---------------------------------------------------------------- ADIFCnt
def check_adif(path, names):
    rows = read_table(path, "ti")
    if not 0 < len(rows) <= 1000:
        fault("ADIFCnt.txt: %d rows, expected 1 to 1000" % len(rows))
    table = {}
    for n, num in rows:
        if n in table:
            fault("ADIFCnt.txt: %r twice" % n)
        if num is None or not 0 < num <= 32767:
            fault("ADIFCnt.txt: %r number out of range" % n)
        table.setdefault(n, num)
    for n in sorted(names):
        if n not in table:
            fault("ADIFCnt.txt: no number for %r" % n)
    for n, num in (("USA", 291), ("Canada", 1), ("Alaska", 6), ("Hawaii", 110)):
        if table.get(n) != num:
            fault("ADIFCnt.txt: %s is %r, expected %d" % (n, table.get(n), num))
    return len(rows)


def main(argv):
    data = argv[1] if len(argv) > 1 else DATA
    nc = check_counties(os.path.join(data, "county2.txt"))
    ns = check_states(os.path.join(data, "states.txt"))
    npx, names = check_prefixes(os.path.join(data, "arrlpre2.txt"))
    na = check_adif(os.path.join(data, "ADIFCnt.txt"), names)
    print("county2.txt %d rows, states.txt %d rows, arrlpre2.txt %d rows "
          "(%d countries), ADIFCnt.txt %d rows" % (nc, ns, npx, len(names), na))
    if faults:
        for f in faults:
            print("FAULT:", f)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
