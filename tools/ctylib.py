"""Shared helpers for the data-file generators.

Reads the public country table cty.csv (Debian package "hamradio-files",
installed at /usr/share/hamradio-files/cty.csv) and turns it into the
entities and prefix rows that pallistor ships.

cty.csv has one line per entity:
  primary prefix, name, DXCC number, continent, CQ zone, ITU zone,
  latitude (north positive), longitude (west positive),
  hours to add to local time for UTC, alias list ending in ";"
The alias list is blank separated.  "=CALL" marks a single call sign, any
other entry is a prefix.  An alias may carry zone overrides: "(n)" for the
CQ zone and "[n]" for the ITU zone.  A primary prefix starting with "*"
marks a region counted on its own only for a European award (Sicily,
European Turkey, ...); its DXCC number is that of the parent country.
"""

import csv
import os
import re
from decimal import Decimal

DEFAULT_CTY_CSV = "/usr/share/hamradio-files/cty.csv"

REPO_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_DIR = os.path.join(REPO_DIR, "data")

MAX_NAME = 30

# Names the program itself tests for, or names that do not suit the log:
# too long for the country field, or holding a quote that the entry fields
# drop as it is typed.
NAME_OVERRIDES = {
    "United States": "USA",
    "Fed. Rep. of Germany": "Germany",
    "Cote d'Ivoire": "Ivory Coast",
    "Tristan da Cunha & Gough Islands": "Tristan da Cunha & Gough Is.",
}

# Names the logging windows and the ADIF export compare with exactly.
REQUIRED_NAMES = {"USA": 291, "Canada": 1, "Alaska": 6, "Hawaii": 110}

_ALIAS_RE = re.compile(r"^([A-Z0-9/]+)((?:\(\d+\)|\[\d+\])*)$")
_PLAIN_PREFIX_RE = re.compile(r"^[A-Z0-9]+$")


def fmt_num(text):
    """Shortest decimal form: point as separator, no trailing zeros,
    no leading zero before the point (".5", "-.25"), "0" for zero."""
    d = Decimal(text)
    if d == 0:
        return "0"
    s = format(d, "f")
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s.startswith("0."):
        s = s[1:]
    elif s.startswith("-0."):
        s = "-" + s[2:]
    return s


def quote(text):
    if '"' in text:
        raise ValueError("double quote inside a quoted value: %r" % text)
    return '"' + text + '"'


def write_rows(path, rows):
    """Write rows of already encoded values, comma separated, CR LF after
    every line (the last one included), plain ASCII."""
    data = "".join(",".join(r) + "\r\n" for r in rows)
    data.encode("ascii")
    with open(path, "wb") as f:
        f.write(data.encode("ascii"))


def display_name(raw):
    name = NAME_OVERRIDES.get(raw, raw)
    if len(name) > MAX_NAME:
        raise ValueError("country name longer than %d: %r" % (MAX_NAME, name))
    if len(name) <= 2:
        # two characters or fewer would read as a state or province code
        raise ValueError("country name too short: %r" % name)
    if any(ch in name for ch in "\"',"):
        raise ValueError("quote or comma in country name: %r" % name)
    return name


class Entity:
    __slots__ = ("primary", "raw_name", "dxcc", "continent", "cq", "itu",
                 "lat", "lon", "utc_add", "aliases", "regional")

    def __init__(self, rec):
        (primary, self.raw_name, dxcc, self.continent, self.cq, self.itu,
         self.lat, self.lon, self.utc_add, aliases) = rec
        self.regional = primary.startswith("*")
        self.primary = primary.lstrip("*")
        self.dxcc = int(dxcc)
        self.aliases = aliases.strip().rstrip(";").split()


def read_entities(path=DEFAULT_CTY_CSV):
    with open(path, newline="", encoding="latin-1") as f:
        recs = [r for r in csv.reader(f) if r]
    ents = []
    for r in recs:
        if len(r) != 10:
            raise ValueError("cty.csv line with %d fields: %r" % (len(r), r[:3]))
        ents.append(Entity(r))
    return ents


def country_names(ents):
    """Map DXCC number -> shipped country name, from the entities that
    stand for a whole DXCC country (not the award-only regions)."""
    names = {}
    for e in ents:
        if e.regional:
            continue
        if e.dxcc in names:
            raise ValueError("two countries with DXCC %d" % e.dxcc)
        names[e.dxcc] = display_name(e.raw_name)
    if len(set(names.values())) != len(names):
        raise ValueError("country names are not unique")
    for n, num in REQUIRED_NAMES.items():
        if names.get(num) != n:
            raise ValueError("expected %r for DXCC %d, got %r"
                             % (n, num, names.get(num)))
    return names


def prefix_rows(ents):
    """Return the prefix rows as tuples
    (prefix, name, continent, lon, lat, cq, itu, utc_add), numbers as the
    text of cty.csv, sorted by prefix.

    Single call signs ("=CALL") are left out: the table matches prefixes
    only.  A region counted only for the European award takes the name of
    its DXCC country but keeps its own continent, zones and position.  A
    country listed by single calls only gets one row for its primary prefix
    when that is a plain prefix (4U1U, 4U1I, ...)."""
    names = country_names(ents)
    rows = {}
    for e in ents:
        name = names[e.dxcc]
        found = []
        for a in e.aliases:
            if a.startswith("="):
                continue
            m = _ALIAS_RE.match(a)
            if not m:
                raise ValueError("unknown alias form %r (%s)" % (a, e.raw_name))
            pfx, over = m.group(1), m.group(2)
            if not _PLAIN_PREFIX_RE.match(pfx):
                raise ValueError("prefix with odd characters %r" % pfx)
            cq, itu = e.cq, e.itu
            mc = re.search(r"\((\d+)\)", over)
            mi = re.search(r"\[(\d+)\]", over)
            if mc:
                cq = mc.group(1)
            if mi:
                itu = mi.group(1)
            found.append((pfx, cq, itu))
        if not found and _PLAIN_PREFIX_RE.match(e.primary):
            found.append((e.primary, e.cq, e.itu))
        for pfx, cq, itu in found:
            row = (pfx, name, e.continent, e.lon, e.lat, cq, itu, e.utc_add)
            old = rows.get(pfx)
            if old is not None and old != row:
                raise ValueError("prefix %s given twice: %r / %r" % (pfx, old, row))
            rows[pfx] = row
    return [rows[p] for p in sorted(rows)]
