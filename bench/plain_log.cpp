// The reviewer's program: plain C++ and the standard library, written the
// obvious way, without work the result does not need. See plain_log.h.

#include "plain_log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plain {

namespace {

// Works on ASCII only. Bytes outside a to z and A to Z pass through as they are, so other
// encodings are compared byte for byte.
char upperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// A text in capitals, in a string kept by the caller (no allocation once it
// has room).
std::string_view upperIn(std::string &scratch, std::string_view s)
{
    // The view returned points into scratch. It holds only until scratch is changed again, which
    // is how recount reuses its single key string.
    scratch.assign(s);
    for (char &c : scratch)
        c = upperChar(c);
    return scratch;
}

// Gives the same capitals as upperIn, but in a string of its own.
std::string upper(std::string_view s)
{
    std::string out;
    upperIn(out, s);
    return out;
}

bool sameNoCase(std::string_view a, std::string_view b)
{
    // Texts of different lengths differ at once. Otherwise the bytes are compared pairwise in
    // capitals.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperChar(a[i]) != upperChar(b[i]))
            return false;
    }
    return true;
}

bool endsWithNoCase(std::string_view s, std::string_view end)
{
    // For example, "W1AW/m" ends with "/M". An end longer than the text gives false before substr
    // could get a start out of range.
    return s.size() >= end.size() && sameNoCase(s.substr(s.size() - end.size()), end);
}

// Letter case ignored, as the window's sorted lists order names.
bool lessNoCase(std::string_view a, std::string_view b)
{
    // Letters are compared in lower case, so "Abc" sorts before "abd", and texts equal apart from
    // case are equivalent.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowerChar(x) < lowerChar(y); });
}

// The bytes of a text at d; the end of them. The texts are a few bytes:
// copied eight at a time and then one by one, cheaper than a call to memcpy
// for each.
inline char *put(char *d, std::string_view s)
{
    // The caller must have made room, because nothing here checks the end of the buffer.
    const char *p = s.data();
    size_t n = s.size();
    // Each full block of eight bytes goes through a fixed-size memcpy, and the last 0 to 7 bytes
    // are copied one at a time.
    for (; n >= 8; n -= 8, p += 8, d += 8)
        std::memcpy(d, p, 8);
    for (; n > 0; --n)
        *d++ = *p++;
    return d;
}
inline char *put(char *d, char c)
{
    *d = c;
    return d + 1;
}

inline char *putInteger(char *d, long long v)
{
    // Non-negative values below 1000 are written digit by digit: 7 gives "7", 42 gives "42" and
    // 305 gives "305". Anything else, negatives included, goes to std::to_chars with 24 bytes
    // allowed, which is enough for any long long.
    if (v >= 0 && v < 1000) {
        if (v >= 100)
            *d++ = char('0' + v / 100);
        if (v >= 10)
            *d++ = char('0' + v / 10 % 10);
        *d++ = char('0' + v % 10);
        return d;
    }
    return std::to_chars(d, d + 24, v).ptr;
}

// The shortest text of a number as the program's files write it: up to 15
// significant digits, "E" for the exponent, no zero before the point. At
// most 24 bytes.
char *putNumber(char *d, double v)
{
    // Zero, negative zero, the infinities and NaN all come out as "0".
    if (v == 0 || !std::isfinite(v))
        return put(d, '0');
    // Whole values smaller than 1e15 in size skip snprintf. For example, 3.0 gives "3" and -12.0
    // gives "-12".
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return putInteger(d, (long long)v);
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", v);
    std::string_view s(text);
    // The zero before the point is dropped: 0.5 gives ".5" and -0.25 gives "-.25". An exponent
    // form such as 1e-20 becomes "1E-20".
    if (s.rfind("0.", 0) == 0)
        s.remove_prefix(1);
    else if (s.rfind("-0.", 0) == 0)
        d = put(d, '-'), s.remove_prefix(2);
    for (char c : s)
        *d++ = c == 'e' ? 'E' : c;
    return d;
}

std::string numberText(double v)
{
    // The 32 bytes cover the at most 24 that putNumber writes.
    char text[32];
    return std::string(text, putNumber(text, v));
}

int number(std::string_view s, size_t at, size_t n)
{
    // The caller must keep at + n within s. A non-digit gives -1, which then fails the range
    // checks in validDate and secondsOf.
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

bool validDate(int y, int m, int d)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    // Applies the Gregorian rule: 2024 and 2000 are leap years and 1900 is not, so 1900/02/29 is
    // refused.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The size starts at 0, and the caller counts the bytes it fills in.
Bytes newBytes(size_t size) { return Bytes{std::unique_ptr<char[]>(new char[size]), 0}; }

// A file made in one buffer, written through a pointer; room is made before
// each line (the buffer grows when a guess of its size was short).
struct Filler {
    // Owns the buffer, and out.size stays 0 until finish. The bytes written so far are measured
    // from start() to the caller's pointer.
    Bytes out;
    size_t capacity;
    explicit Filler(size_t guess) : out(newBytes(guess)), capacity(guess) {}
    char *start() const { return out.data.get(); }
    // Room for `n` more bytes after `d`; where to go on writing.
    char *room(char *d, size_t n)
    {
        // When room is short, the capacity at least doubles. For example, 100 bytes with 90 used
        // and 50 asked for becomes max(200, 140) = 200. The used bytes are copied and the old
        // buffer is freed, so the caller must carry on from the pointer returned, not from d.
        const size_t used = size_t(d - out.data.get());
        if (used + n <= capacity)
            return d;
        capacity = std::max(capacity * 2, used + n);
        Bytes bigger = newBytes(capacity);
        std::memcpy(bigger.data.get(), out.data.get(), used);
        out = std::move(bigger);
        return out.data.get() + used;
    }
    Bytes finish(char *d)
    {
        // The size becomes the distance written, and the buffer is moved out, which leaves the
        // Filler empty.
        out.size = size_t(d - out.data.get());
        return std::move(out);
    }
};

} // namespace

// Whole numbers grouped by thousands: "###,##0".
std::string grouped(long long v)
{
    // Commas go in from the right. For 1234567, at = 4 gives "1234,567" and at = 1 gives
    // "1,234,567". A number of three digits or fewer gets no comma.
    std::string digits = std::to_string(v < 0 ? -v : v);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), 1, ',');
    return v < 0 ? "-" + digits : digits;
}

long long secondsOf(std::string_view d, std::string_view t)
{
    // Only the shapes "YYYY/MM/DD" and "HH:MM:SS" are taken. Any other shape, a non-digit, or an
    // impossible date or time gives -1.
    if (d.size() != 10 || d[4] != '/' || d[7] != '/' || t.size() != 8 || t[2] != ':' || t[5] != ':')
        return -1;
    const int y = number(d, 0, 4), m = number(d, 5, 2), day = number(d, 8, 2);
    const int h = number(t, 0, 2), mi = number(t, 3, 2), s = number(t, 6, 2);
    if (!validDate(y, m, day) || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return -1;
    // Computes the Gregorian day number. For 2000/01/01 this gives a = 1, yy = 6799, mm = 10 and
    // jdn = 2451545. Only differences between such values mean anything, and nowSeconds uses the
    // same formula so that the two compare.
    const long long a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    const long long jdn = day + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return jdn * 86400 + h * 3600 + mi * 60 + s;
}

// ------------------------------------------------------------------ the file

bool readFile(const std::string &path, Bytes &out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    // The buffer is sized once, from the size fstat reports when the file is opened.
    out = newBytes(size_t(st.st_size));
    // A read that returns 0 or fails ends the loop. The function still returns true, with size
    // counting only the bytes read.
    while (out.size < size_t(st.st_size)) {
        const ssize_t n = ::read(fd, out.data.get() + out.size, size_t(st.st_size) - out.size);
        if (n <= 0)
            break;
        out.size += size_t(n);
    }
    ::close(fd);
    return true;
}

bool parseLog(std::string_view data, std::vector<Contact> &log)
{
    log.clear();
    // Reserves on a guess of about 80 bytes per line.
    log.reserve(data.size() / 80 + 1);
    const char *p = data.data();
    const char *const end = p + data.size();
    while (p < end) {
        // Carriage returns, line feeds and spaces between records are skipped, so blank lines and
        // CRLF endings need no case of their own.
        if (*p == '\r' || *p == '\n' || *p == ' ') {
            ++p;
            continue;
        }
        Contact &c = log.emplace_back();
        // Every record has exactly 19 values. A missing comma, a stray byte after the last value
        // or an unclosed quote fails the whole parse, and log keeps the records read up to then.
        for (int value = 0; value < 19; ++value) {
            // quoted (nothing escaped) or bare
            const char *b = p;
            const char *e = p;
            if (p < end && *p == '"') {
                b = p + 1;
                // The value ends at the next quote, so a quoted value cannot contain a quote.
                e = static_cast<const char *>(std::memchr(b, '"', size_t(end - b)));
                if (!e)
                    return false;
                p = e + 1;
            } else {
                while (p < end && *p != ',' && *p != '\r' && *p != '\n')
                    ++p;
                e = p;
            }
            // a comma after each value but the last, the line end after that
            if (value < 18) {
                // Values 0 to 17 must each be followed by a comma. After value 18 only a line end
                // or the end of the data may follow.
                if (p == end || *p != ',')
                    return false;
                ++p;
            } else if (p < end && *p != '\r' && *p != '\n') {
                return false;
            }
            // Value 15 is the only number. An empty one leaves spare16 as built, and one that is
            // not wholly a number fails the parse. The other 18 values go to text, with values 16
            // onward shifted down one, so value 16 lands in text[15].
            if (value == 15) {
                if (b != e) {
                    const auto r = std::from_chars(b, e, c.spare16);
                    if (r.ec != std::errc() || r.ptr != e)
                        return false;
                }
            } else {
                // These views point into data rather than holding copies, so data must outlive the
                // contacts. loadLog keeps both in one Log for this reason.
                c.text[size_t(value < 15 ? value : value - 1)] = std::string_view(b, size_t(e - b));
            }
        }
    }
    return true;
}

Log loadLog(const std::string &path)
{
    Log log;
    // ok is false when the file cannot be opened or stat'd, or when its text does not parse. In
    // that case contacts may hold a partial list.
    log.ok = readFile(path, log.bytes) && parseLog(log.bytes.view(), log.contacts);
    return log;
}

size_t lineBound(const Contact &c)
{
    // Allows three bytes per field for its quotes and comma, two for the line end and 24 for the
    // number, plus the texts themselves.
    size_t size = 3 * Contact::Fields + 2 + 24;
    for (std::string_view t : c.text)
        size += t.size();
    return size;
}

char *putLine(char *d, const Contact &c)
{
    // Writes fields Call to Band quoted, each followed by a comma, then the number bare, then
    // Spare17 to Freq quoted, each after a comma. This is the order of the 19 values parseLog
    // reads.
    for (size_t f = Contact::Call; f <= Contact::Band; ++f) {
        d = put(d, '"');
        d = put(d, c.text[f]);
        d = put(d, "\",");
    }
    d = putNumber(d, c.spare16);
    for (size_t f = Contact::Spare17; f <= Contact::Freq; ++f) {
        d = put(d, ",\"");
        d = put(d, c.text[f]);
        d = put(d, '"');
    }
    return put(d, "\r\n");
}

Bytes formatLog(const std::vector<Contact> &log)
{
    // The 96 bytes per contact are only a guess, and room grows the buffer when a line does not
    // fit.
    Filler out(log.size() * 96 + 64);
    char *d = out.start();
    // room runs before putLine, so the pointer is good for the longest line lineBound allows.
    for (const Contact &c : log)
        d = putLine(out.room(d, lineBound(c)), c);
    return out.finish(d);
}

bool writeDurably(const std::string &path, std::string_view bytes)
{
    // The bytes go to path + ".new" first and replace path only by rename. A failure while writing
    // therefore leaves path as it was.
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char *p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        // write may take fewer bytes than asked, so the loop writes the rest. A result of 0 or an
        // error stops it.
        const ssize_t w = ::write(fd, p, left);
        ok = w > 0;
        if (ok) {
            p += w;
            left -= size_t(w);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    // close runs even after an earlier failure, so the descriptor is always released.
    ok = ::close(fd) == 0 && ok;
    // On any failure up to and including the rename, the temporary file is removed and false is
    // returned.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The directory is synced as well, so that the rename itself is stored. A path without a slash
    // uses the current directory. If the directory cannot be opened, false is returned even though
    // path already holds the new bytes.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return false;
    ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

// ------------------------------------------------------------------ the count

namespace {
// Two letters as a place in the state table, -1 for other texts.
int stateKey(std::string_view s)
{
    // For example, "ny" gives 13 × 26 + 24 = 362. Results run from 0 for "AA" to 675 for "ZZ".
    if (s.size() != 2)
        return -1;
    const char a = upperChar(s[0]);
    const char b = upperChar(s[1]);
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z')
        return -1;
    return (a - 'A') * 26 + (b - 'A');
}
} // namespace

void Tables::addState(const std::string &abbreviation)
{
    // Rows count from 1 in the order of the calls, and texts that give no key also take a row. A 0
    // in stateRows means no state, so the first of two equal abbreviations keeps its row.
    ++stateCount;
    const int key = stateKey(abbreviation);
    if (key >= 0 && stateRows[size_t(key)] == 0)
        stateRows[size_t(key)] = stateCount;
}

void Tables::addCounty(const std::string &name, const std::string &abbreviation)
{
    const int row = int(countyNames.size());
    countyNames.push_back(name);
    countyAbbreviations.push_back(abbreviation);
    // emplace keeps an existing entry, so a name seen again in any letter case maps to its first
    // row. firstRowOfName records that first row for every row.
    const int first = countyRows.emplace(upper(name), row).first->second;
    firstRowOfName.push_back(first);
}

void Tables::sortCounties()
{
    countyOrder.resize(countyNames.size());
    for (size_t i = 0; i < countyOrder.size(); ++i)
        countyOrder[i] = int(i);
    // The sort is stable, so rows whose names are equal apart from case stay in table order.
    std::stable_sort(countyOrder.begin(), countyOrder.end(),
                     [&](int a, int b) { return lessNoCase(countyNames[size_t(a)], countyNames[size_t(b)]); });
}

int Tables::countyRow(std::string_view name) const
{
    char text[64];
    // Names of up to 64 bytes are put in capitals on the stack and looked up without allocating.
    // Longer names go through a temporary string.
    if (name.size() > sizeof text) {
        const auto it = countyRows.find(upper(name));
        return it == countyRows.end() ? -1 : it->second;
    }
    for (size_t i = 0; i < name.size(); ++i)
        text[i] = upperChar(name[i]);
    const auto it = countyRows.find(std::string_view(text, name.size()));
    return it == countyRows.end() ? -1 : it->second;
}

// Reloads the log from path into log, replacing what it held. It counts everything in one pass
// over the contacts, then sorts the lists and derives the remaining counties, the rates, the
// newest rows and the texts of the score.
Standing recount(const std::string &path, const Tables &tables, long long nowSeconds, Log &log)
{
    // The index of a band here is also its bit in dxBands and its list in dxByBand. Band names are
    // compared without case.
    static const std::string_view Bands[7] = {"160", "80", "40", "20", "15", "10", "6"};
    log = loadLog(path);
    const std::vector<Contact> &contacts = log.contacts;
    const size_t n = contacts.size();
    Standing s;
    // Entry 0 stays unused, because stateRows numbers states from 1.
    s.states.assign(size_t(tables.stateCount + 1), 0);
    s.counties.assign(tables.countyNames.size(), 0);
    TextMap<int> otherCounties; // names in capitals of counties not in the table
    TextMap<int> dxIds;         // DX country in capitals -> its place in dxBands
    std::vector<unsigned char> dxBands; // the bands each DX country is listed on, a bit each
    std::string key;

    // callBytes is sized once to hold every call in capitals, and the views in callKeys point into
    // it.
    size_t callSize = 0;
    for (const Contact &c : contacts)
        callSize += c.call().size();
    s.callBytes.resize(callSize);
    char *callAt = s.callBytes.data();
    s.callKeys.reserve(n);
    s.countySentIds.reserve(n);
    s.firstOfCall.reserve(n);
    // nextOfCall and lastOfCall are indexed by contact number, which starts at 1, so each has n +
    // 1 entries. A 0 in nextOfCall ends a chain.
    s.nextOfCall.assign(n + 1, 0);
    std::vector<int> lastOfCall(n + 1, 0);
    Slot *slot = nullptr;
    int sent = -1;

    int number = 0;
    for (const Contact &c : contacts) {
        // number is the contact's place in the log, counted from 1, so contacts[i] has number i +
        // 1.
        ++number;
        // points and mode counts
        const bool phone = sameNoCase(c.mode(), "PH");
        const bool mobile = endsWithNoCase(c.call(), "/M") && sameNoCase(c.spc(), "KM");
        // Phone is worth 1 point and any other mode 2. A mobile call, one ending in "/M" that
        // gives "KM", adds 1, so a CW mobile contact scores 3.
        s.points += (phone ? 1 : 2) + (mobile ? 1 : 0);
        ++(phone ? s.phone : sameNoCase(c.mode(), "CW") ? s.cw : s.other);
        // states and counties worked
        if (const int state = stateKey(c.spc()); state >= 0) {
            const int row = tables.stateRows[size_t(state)];
            // A state, like a county below, counts as a multiplier only the first time it is
            // worked.
            if (row > 0 && !s.states[size_t(row)]) {
                s.states[size_t(row)] = 1;
                ++s.multipliers;
            }
        }
        if (!c.county().empty()) {
            const int row = tables.countyRow(c.county());
            if (row >= 0) {
                if (!s.counties[size_t(row)]) {
                    s.counties[size_t(row)] = 1;
                    ++s.multipliers;
                    s.countiesWorked.push_back(c.county());
                }
            } else if (otherCounties.find(upperIn(key, c.county())) == otherCounties.end()) {
                // Counties not in the table are listed once each, keyed by their name in capitals,
                // but add no multiplier.
                otherCounties.emplace(key, 0);
                s.countiesWorked.push_back(c.county());
            }
        }
        // DX countries
        const std::string_view spc = c.spc();
        // A place longer than two letters, other than these names, counts as a DX country. Each
        // such country is listed once in dxAll, whatever its band.
        if (spc.size() > 2 && !sameNoCase(spc, "Not Found") && !sameNoCase(spc, "USA")
            && !sameNoCase(spc, "Canada") && !sameNoCase(spc, "Alaska") && !sameNoCase(spc, "Hawaii")) {
            auto it = dxIds.find(upperIn(key, spc));
            if (it == dxIds.end()) {
                it = dxIds.emplace(key, int(dxBands.size())).first;
                dxBands.push_back(0);
                s.dxAll.push_back(spc);
            }
            for (size_t b = 0; b < 7; ++b) {
                if (sameNoCase(c.band(), Bands[b])) {
                    unsigned char &bands = dxBands[size_t(it->second)];
                    // Each band's list stops at 1000 names, and the band's bit lets a country
                    // enter that list only once. A band not in Bands adds nothing.
                    if (s.dxByBand[b].size() < 1000 && !(bands & (1u << b))) {
                        bands |= (unsigned char)(1u << b);
                        s.dxByBand[b].push_back(spc);
                    }
                    break;
                }
            }
        }
        // the dupe index: the call in capitals, the contacts of a call
        // chained from the first
        const std::string_view call = c.call();
        for (char ch : call)
            *callAt++ = upperChar(ch);
        const std::string_view callKey(callAt - call.size(), call.size());
        s.callKeys.push_back(callKey);
        // For example, with calls A, B, A: A gets first 1 and B gets first 2. At the third
        // contact, lastOfCall[1] is 1, so nextOfCall[1] becomes 3 and lastOfCall[1] becomes 3,
        // which gives the chain 1 → 3 → 0.
        const auto [first, added] = s.firstOfCall.emplace(callKey, number);
        if (added) {
            lastOfCall[size_t(number)] = number;
        } else {
            int &last = lastOfCall[size_t(first->second)];
            s.nextOfCall[size_t(last)] = number;
            last = number;
        }
        // the county sent by number; the same as the contact before, mostly
        if (sent < 0 || !sameNoCase(c.countySent(), s.countySentNames[size_t(sent)])) {
            // The list is searched only when the county sent differs from the one before. New
            // names are stored in capitals, and sent is the index recorded in countySentIds.
            sent = -1;
            for (size_t i = 0; i < s.countySentNames.size() && sent < 0; ++i) {
                if (sameNoCase(c.countySent(), s.countySentNames[i]))
                    sent = int(i);
            }
            if (sent < 0) {
                sent = int(s.countySentNames.size());
                s.countySentNames.push_back(upper(c.countySent()));
            }
        }
        s.countySentIds.push_back(sent);
        // the contacts of the band and mode
        if (!slot || !sameNoCase(c.band(), slot->band) || !sameNoCase(c.mode(), slot->mode)) {
            // The slot of the contact before is kept and is searched for again only when the band
            // or the mode changes.
            slot = nullptr;
            for (Slot &t : s.bandModes) {
                if (sameNoCase(c.band(), t.band) && sameNoCase(c.mode(), t.mode)) {
                    slot = &t;
                    break;
                }
            }
            if (!slot) {
                // Few bands and modes: a pointer into the vector is taken
                // again after it grows.
                s.bandModes.push_back({upper(c.band()), upper(c.mode()), {}, {}});
                slot = &s.bandModes.back();
            }
        }
        // Each slot keeps two parallel lists. The first holds a key built from the county sent and
        // the first two letters of the call in capitals, with 0 where the call is shorter. The
        // second holds the contact's number. partialLineIndexed filters on these.
        slot->leads.push_back(leadKey(sent, callKey.size() > 0 ? callKey[0] : char(0),
                                      callKey.size() > 1 ? callKey[1] : char(0)));
        slot->records.push_back(number);
    }
    std::sort(s.dxAll.begin(), s.dxAll.end(), lessNoCase);
    std::sort(s.countiesWorked.begin(), s.countiesWorked.end(), lessNoCase);
    // The first row (in the list's order) of each county worked leaves the
    // remaining list.
    std::vector<char> removed(tables.countyNames.size(), 0);
    // countyOrder is in name order, and counties is marked only at the first row of a name. For a
    // worked name, that row is dropped once, and any other rows with the same name stay listed.
    for (int row : tables.countyOrder) {
        const size_t first = size_t(tables.firstRowOfName[size_t(row)]);
        if (s.counties[first] && !removed[first]) {
            removed[first] = 1;
            continue;
        }
        s.countiesRemaining.push_back(tables.countyNames[size_t(row)]);
    }

    // the rates: back from the newest contact to the first an hour old
    for (size_t i = n; i-- > 0;) {
        // Walks back from the newest contact. A contact whose date or time does not parse, or one
        // an hour old or more, ends the walk. The counts therefore cover only the unbroken run of
        // recent contacts at the end of the log.
        const long long at = secondsOf(contacts[i].date(), contacts[i].time());
        if (at < 0)
            break;
        const long long age = nowSeconds - at;
        if (age < 1200)
            ++s.rate20;
        if (age >= 3600)
            break;
        ++s.rate60;
    }
    // rate20 covers the last 20 minutes, so multiplying by 3 gives an hourly figure: 7 contacts
    // make 21.
    s.rate20 *= 3;

    // the 20 newest rows of the list
    for (size_t i = n; i-- > 0 && s.rows.size() < 20;) {
        // Takes at most 20 rows, newest first, each numbered by its place in the log from 1.
        const Contact &c = contacts[i];
        std::string when;
        // From "2024/03/05" and "14:05:00" the column reads "03/05 14:05".
        when.append(c.date().substr(5, 2)).append("/").append(c.date().substr(8, 2)).append(" ");
        when.append(c.time().substr(0, 5));
        s.rows.push_back({std::to_string(i + 1), std::string(c.call()), std::string(c.rstRcvd()),
                          std::string(c.spc()), std::string(c.county()), std::string(c.rstSent()), when,
                          std::string(c.mode()), std::string(c.band())});
    }

    // The score is the points times the sum of the state and county multipliers and the DX
    // countries. For example, 150 points with 10 + 5 gives "2,250".
    const long long mults = s.multipliers + (long long)s.dxAll.size();
    s.phoneText = grouped(s.phone);
    s.cwText = grouped(s.cw);
    s.multipliersText = grouped(mults);
    s.scoreText = grouped(std::llround(s.points * double(mults)));
    return s;
}

// ------------------------------------------------------------------ a key

namespace {
// The line stops once it holds more than 100 characters: at most 101 calls.
using Matches = std::array<int, 101>;

// matches holds contacts in log order, so walking it backwards writes the calls newest first, each
// followed by one space.
std::string lineOf(const std::vector<Contact> &log, const Matches &matches, size_t count, size_t length)
{
    std::string line;
    line.reserve(length);
    for (size_t k = count; k-- > 0;) {
        line += log[size_t(matches[k] - 1)].call();
        line += ' ';
    }
    return line;
}
} // namespace

std::string partialLineScan(const std::vector<Contact> &log, std::string_view typed, std::string_view band,
                            std::string_view mode, std::string_view countySent)
{
    // Checking the first letter alone first skips most calls before the fuller comparison.
    const char first = typed.empty() ? 0 : upperChar(typed[0]);
    Matches matches;
    size_t count = 0;
    size_t length = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        const Contact &c = log[i];
        const std::string_view call = c.call();
        // An empty typed text matches every call on the given band, mode and county sent.
        if (call.size() < typed.size() || (first && upperChar(call[0]) != first))
            continue;
        if (!sameNoCase(call.substr(0, typed.size()), typed) || !sameNoCase(c.band(), band)
            || !sameNoCase(c.mode(), mode) || !sameNoCase(c.countySent(), countySent))
            continue;
        // matches holds contact numbers from 1. The scan ends once the line passes 100 bytes,
        // including the call that passes it. Each match adds at least one byte, so at most 101
        // matches are held.
        matches[count++] = int(i + 1);
        length += call.size() + 1;
        if (length > 100)
            break;
    }
    return lineOf(log, matches, count, length);
}

std::string partialLineIndexed(const std::vector<Contact> &log, const Standing &index, std::string_view typed,
                               std::string_view band, std::string_view mode, std::string_view countySent)
{
    // The slot and the county sent come from the index built by recount. If either was never seen,
    // the answer is empty.
    const Slot *slot = nullptr;
    for (const Slot &t : index.bandModes) {
        if (sameNoCase(t.band, band) && sameNoCase(t.mode, mode))
            slot = &t;
    }
    int sent = -1;
    for (size_t i = 0; i < index.countySentNames.size(); ++i) {
        if (sameNoCase(index.countySentNames[i], countySent))
            sent = int(i);
    }
    if (!slot || sent < 0)
        return {};
    char want[32];
    // At most 32 typed letters are put in capitals and compared.
    const size_t n = std::min(typed.size(), sizeof want);
    for (size_t i = 0; i < n; ++i)
        want[i] = upperChar(typed[i]);
    const char lead0 = n > 0 ? want[0] : 0;
    const char lead1 = n > 1 ? want[1] : 0;
    Matches matches;
    size_t count = 0;
    size_t length = 0;
    // The mask is built from all-ones parts, so the county sent always takes part in the match.
    // The first and second lead letters take part only when that many were typed.
    const uint64_t mask = leadKey(-1, n > 0 ? char(-1) : 0, n > 1 ? char(-1) : 0);
    const uint64_t wanted = leadKey(sent, lead0, lead1) & mask;
    const uint64_t *const leads = slot->leads.data();
    for (size_t k = 0, end = slot->leads.size(); k < end; ++k) {
        if ((leads[k] & mask) != wanted)
            continue;
        const int i = slot->records[k];
        const std::string_view call = index.callKeys[size_t(i - 1)];
        if (call.size() < n)
            continue;
        // The first two letters were already matched through the key, so the comparison starts at
        // the third. callKeys are in capitals, like want.
        size_t j = 2;
        while (j < n && call[j] == want[j])
            ++j;
        if (j < n)
            continue;
        matches[count++] = i;
        length += call.size() + 1; // the call in capitals is as long as the call
        if (length > 100)
            break;
    }
    return lineOf(log, matches, count, length);
}

void Prefixes::add(std::string_view prefix, Country country)
{
    // Empty prefixes are ignored and add no country.
    if (prefix.empty())
        return;
    if (firstUsa < 0 && sameNoCase(country.name, "USA"))
        firstUsa = int(countries.size());
    // A prefix already present keeps its first country, but the new country is still appended.
    // longest grows only when a prefix is new.
    if (rows.try_emplace(upper(prefix), int(countries.size())).second)
        longest = std::max(longest, prefix.size());
    countries.push_back(std::move(country));
}

CallCountry countryOf(const Prefixes &prefixes, std::string_view call, double ownLatitude, double ownLongitude)
{
    CallCountry out;
    // A portable call whose part after the slash is short is looked up by that part.
    std::string_view part = call;
    // In "W1AW/KH6", three letters follow the slash, fewer than half of eight, so "KH6" is looked
    // up. In "DL/W1AW", four of seven follow, so the whole call is used. A single letter after the
    // slash is never used.
    const size_t slash = call.find('/');
    if (slash != std::string_view::npos) {
        const size_t after = call.size() - slash - 1;
        if (after > 1 && double(after) < double(call.size()) / 2.0)
            part = call.substr(slash + 1);
    }
    if (part.empty())
        return out;
    char key[32];
    // Candidates are tried from the longest down. With "KH6" and a longest prefix of 3, the lookup
    // tries "KH6", then "KH", then "K".
    const size_t n = std::min({part.size(), prefixes.longest, sizeof key});
    for (size_t i = 0; i < n; ++i)
        key[i] = upperChar(part[i]);
    int row = -1;
    for (size_t l = n; l > 0 && row < 0; --l) {
        const auto it = prefixes.rows.find(std::string_view(key, l));
        if (it != prefixes.rows.end())
            row = it->second;
    }
    // When no prefix matches, the field says "Not Found" and no continent, bearing or distance is
    // given.
    if (row < 0) {
        out.field = "Not Found";
        return out;
    }
    const Country *c = &prefixes.countries[size_t(row)];
    // USA and Canada give only the continent, with an empty field and no bearing or distance.
    if (sameNoCase(c->name, "USA") || sameNoCase(c->name, "Canada")) {
        out.continent = "NA";
        return out;
    }
    out.field = sameNoCase(c->name, "Alaska") ? "AK" : sameNoCase(c->name, "Hawaii") ? "HI" : c->name;
    // A call starting KG4 with a length of 4 or more than 5 has its field cleared and takes the
    // position of the first USA row. Without any USA row, nothing more is filled in.
    if (call.size() >= 3 && sameNoCase(call.substr(0, 3), "KG4") && (call.size() == 4 || call.size() > 5)) {
        // A US station at Guantanamo, placed where the USA is.
        out.field.clear();
        if (prefixes.firstUsa < 0)
            return out;
        c = &prefixes.countries[size_t(prefixes.firstUsa)];
    }
    out.continent = c->continent;
    constexpr double toRadians = 3.14159265358979323846 / 180.0;
    const double p1 = ownLatitude * toRadians, p2 = c->latitude * toRadians;
    const double dl = (ownLongitude - c->longitude) * toRadians;
    // Finds the central angle by the spherical law of cosines. The clamp keeps rounding from
    // taking acos outside [-1, 1].
    const double cosD = std::clamp(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl), -1.0, 1.0);
    const double arc = std::acos(cosD);
    // At the same point, or the point opposite, sin(arc) is 0 and the bearing has no value, so
    // bearing and distance are left as built.
    if (arc > 1e-7 && arc < 3.14159265358979323846 - 1e-7) {
        // h is the initial bearing from the own position, from 0 to 180 degrees. The sign of the
        // longitude difference mirrors it into 180 to 360 degrees.
        const double h = std::acos(std::clamp((std::sin(p2) - cosD * std::sin(p1)) / (std::cos(p1) * std::sin(arc)),
                                              -1.0, 1.0)) / toRadians;
        out.bearing = std::sin(dl) > 0 ? h : 360.0 - h;
        out.miles = arc * 3955.75791314991;
    }
    return out;
}

long long nowSeconds()
{
    // Uses local time with the day formula of secondsOf, so log times and now are on the same
    // scale.
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    const long long y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
    const long long a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    const long long jdn = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return jdn * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

// ------------------------------------------------------------------ exports

namespace {

// "<Name:" then the value's length, ">", the value and what follows.
inline char *adifField(char *d, std::string_view opening, std::string_view value, std::string_view after)
{
    // For example, an opening "<Call:", a value "W1AW" and an after " " write "<Call:4>W1AW ".
    d = put(d, opening);
    d = putInteger(d, (long long)value.size());
    d = put(d, '>');
    d = put(d, value);
    return put(d, after);
}

// Cuts only spaces, while trimmedBoth also cuts tabs.
std::string_view trimmedRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string_view trimmedBoth(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

size_t textSize(const Contact &c)
{
    size_t size = 0;
    for (std::string_view t : c.text)
        size += t.size();
    return size;
}

} // namespace

Bytes formatAdif(const std::vector<Contact> &log, const AdifOptions &options)
{
    const std::string_view power = trimmedRight(options.power);
    // The country numbers of the names the program writes for North America
    // are looked up once, a DX country's for each contact.
    auto numberOf = [&](std::string_view name) {
        // A country not in the map gives 0, and a 0 number leaves the DXCC field out.
        const auto it = options.countryNumbers.find(name);
        return it == options.countryNumbers.end() ? 0 : it->second;
    };
    const int usa = numberOf("USA"), canada = numberOf("Canada"), hawaii = numberOf("Hawaii"),
              alaska = numberOf("Alaska");
    // A first guess of the size; each record makes room for itself.
    const size_t common = power.size() + options.comment.size() + options.partyState.size();
    // The first guess allows 300 bytes per contact plus the option texts.
    Filler out(log.size() * (300 + common) + 256);
    // The header gets room of its own before anything is written.
    char *d = out.room(out.start(), 128 + options.version.size() + options.exportedAt.size());
    d = put(d, "Exported from Varnholt's Pallistor Logging Program ");
    d = put(put(d, options.version), "\r\n");
    d = put(d, "Log exported on: ");
    d = put(put(d, options.exportedAt), "\r\n");
    d = put(d, "\r\n<EOH>\r\n\r\n");
    // Each record makes room before any field, from the length of each text it may write plus
    // fixed parts and the option texts.
    for (const Contact &c : log) {
        // Room for the texts written (the county's field holds the state
        // too), the fixed parts and the options.
        d = out.room(d, c.call().size() + c.date().size() + c.band().size() + c.mode().size() + c.time().size()
                            + c.freq().size() + c.spc().size() + 2 * c.county().size() + c.rstRcvd().size()
                            + c.rstSent().size() + 320 + common);
        const std::string_view call = c.call();
        if (!call.empty())
            d = adifField(d, "<Call:", call, " ");
        const std::string_view date = c.date();
        // The date is written only when it is a valid YYYY/MM/DD date. For example, "2024/03/05"
        // becomes "<Qso_Date:8:d>20240305 ".
        if (date.size() == 10 && date[4] == '/' && date[7] == '/'
            && validDate(number(date, 0, 4), number(date, 5, 2), number(date, 8, 2))) {
            d = put(d, "<Qso_Date:8:d>");
            d = put(put(put(put(d, date.substr(0, 4)), date.substr(5, 2)), date.substr(8, 2)), ' ');
        }
        if (!c.band().empty()) {
            d = put(d, "<Band:");
            // The length counts an added "M", so "40" becomes "<Band:3>40M ".
            d = putInteger(d, (long long)c.band().size() + 1);
            d = put(put(put(d, '>'), c.band()), "M ");
        }
        char mode[16];
        size_t modeLength = std::min(c.mode().size(), sizeof mode);
        // Only the exact text "PH" becomes SSB. Other modes are put in capitals and cut to 16
        // bytes, and an empty mode writes no field.
        if (c.mode() == "PH") {
            std::memcpy(mode, "SSB", 3);
            modeLength = 3;
        } else {
            for (size_t i = 0; i < modeLength; ++i)
                mode[i] = upperChar(c.mode()[i]);
        }
        if (modeLength > 0)
            d = adifField(d, "<Mode:", std::string_view(mode, modeLength), "\r\n");
        if (!power.empty())
            d = adifField(d, "<Tx_Pwr:", power, " ");
        // hours, then up to two digits of the minutes, zeros before: four in all
        const std::string_view t = c.time();
        // For example, "14:05:00" gives hours "14" and minutes "05", so "1405". "930" has no
        // colon, so the hours are "930" with one zero before them, which gives "0930".
        const size_t colon = std::min(t.find(':'), t.size());
        const std::string_view hours = t.substr(0, std::min<size_t>(colon, 4));
        const std::string_view minutes =
            colon < t.size() ? t.substr(colon + 1, std::min<size_t>(2, 4 - hours.size())) : std::string_view();
        char time[4];
        put(put(put(time, std::string_view("0000", 4 - hours.size() - minutes.size())), hours), minutes);
        d = adifField(d, "<Time_On:", std::string_view(time, 4), " ");
        if (const std::string_view freq = trimmedBoth(c.freq()); !freq.empty())
            d = adifField(d, "<Freq:", freq, " ");

        const std::string_view spc = c.spc();
        std::string_view state, continent;
        int dxcc = 0;
        // A two-letter place is taken as a state or province. A call starting A, K, N or W gets
        // the USA number, or Hawaii's or Alaska's for HI and AK, and any other call gets Canada's.
        // Longer places are looked up as countries, and shorter ones take options.partyState.
        if (spc.size() == 2) {
            state = spc;
            continent = "NA";
            const char first = call.empty() ? 0 : call[0];
            if (first == 'A' || first == 'K' || first == 'N' || first == 'W')
                dxcc = spc == "HI" ? hawaii : spc == "AK" ? alaska : usa;
            else
                dxcc = canada;
        } else if (spc.size() > 2) {
            dxcc = numberOf(trimmedBoth(spc));
        } else {
            state = options.partyState;
        }
        // The state is cut to 2 bytes, which also cuts a longer options.partyState.
        state = state.substr(0, 2);
        // Any county received marks the contact as USA in North America, overriding the choice
        // above.
        if (!c.county().empty()) {
            dxcc = usa;
            continent = "NA";
        }
        if (dxcc > 0) {
            char digits[24];
            const char *end = putInteger(digits, dxcc);
            d = adifField(d, "<DXCC:", std::string_view(digits, size_t(end - digits)), " ");
        }
        if (!state.empty())
            d = adifField(d, "<State:", state, " ");
        if (!c.county().empty()) {
            d = put(d, "<Cnty:");
            // The field holds the state and the county. State "NY" and county "Kings" give
            // "<Cnty:8>NY,Kings ".
            d = putInteger(d, (long long)(state.size() + 1 + c.county().size()));
            d = put(put(put(put(d, '>'), state), ','), c.county());
            d = put(d, ' ');
        }
        if (!continent.empty())
            d = adifField(d, "<Cont:", continent, " ");
        if (const std::string_view r = trimmedRight(c.rstRcvd()); !r.empty())
            d = adifField(d, "<RST_Rcvd:", r, " ");
        if (const std::string_view r = trimmedRight(c.rstSent()); !r.empty())
            d = adifField(d, "<RST_Sent:", r, " ");
        if (!options.comment.empty())
            d = adifField(d, "<Comment:", options.comment, "\r\n");
        d = put(d, "<eor>\r\n\r\n");
    }
    return out.finish(d);
}

namespace {

std::string numberItem(double v)
{
    const std::string text = numberText(v);
    // A number that is not negative gets a leading space, and every number gets a trailing one: 12
    // gives " 12 " and -3 gives "-3 ".
    return (text[0] == '-' ? "" : " ") + text + ' ';
}

} // namespace

Bytes formatCabrillo(const std::vector<Contact> &log, const CabrilloSheet &sheet, const Tables &tables)
{
    long long phone = 0, other = 0, phoneMobile = 0, otherMobile = 0;
    for (const Contact &c : log) {
        const bool isPhone = sameNoCase(c.mode(), "PH");
        const bool mobile = endsWithNoCase(c.call(), "/M") && sameNoCase(c.spc(), "KM");
        // Each contact counts in exactly one of four groups. Points then give 1 for phone and 2
        // for any other mode, with one more for a mobile contact.
        ++(mobile ? (isPhone ? phoneMobile : otherMobile) : (isPhone ? phone : other));
    }
    const long long points = phone + 2 * other + 2 * phoneMobile + 3 * otherMobile;
    // mults adds back what others subtracted, so it equals multiplierTotal. The split exists only
    // for the summary lines.
    const long long others = sheet.multiplierTotal - sheet.countiesWorked;
    const long long mults = sheet.countiesWorked + others;
    // strtod gives 0 for text that is not a number. For example, 100 points × 20 multipliers + 200
    // bonus claims 2200.
    const double bonus =
        std::strtod(sheet.stationBonus.c_str(), nullptr) + std::strtod(sheet.countyBonus.c_str(), nullptr);
    const double finalScore = double(points) * double(mults) + bonus;
    const std::string ss = "SCORE-SUMMARY:";
    auto str = [](long long v) { return std::to_string(v); };

    // The header: a few dozen lines, once.
    std::string head;
    auto line = [&](const std::string &l) { head.append(l).append("\r\n"); };
    line("START-OF-LOG: 2.0");
    line("CREATED-BY: Varnholt's " + sheet.partyState + " State QSO Party Program " + sheet.version);
    line("CALLSIGN: " + sheet.ownCall);
    line("ARRL-SECTION: " + sheet.arrlSection);
    line("CONTEST: State QSO Party - " + sheet.partyState);
    line("CATEGORY: " + sheet.category);
    if (!sheet.club.empty())
        line("CLUB-NAME: " + sheet.club);
    line("CLAIMED-SCORE: " + numberItem(finalScore));
    line("OPERATORS: " + (sheet.operators.empty() ? sheet.ownCall : sheet.operators));
    line("NAME: " + sheet.name);
    line("ADDRESS: " + sheet.address1);
    line("ADDRESS: " + sheet.address2);
    line("ADDRESS: (e-mail) " + sheet.email);
    line("SOAPBOX: " + sheet.soapbox);
    line(ss + "   ");
    line(ss + " QSO POINTS:");
    line(ss + " NUMBER OF PHONE QSOs " + str(phone) + " X 1 POINT = " + str(phone));
    line(ss + " NUMBER OF CW QSOs " + str(other) + " X 2 POINTS = " + str(2 * other));
    line(ss + " NUMBER OF PHONE MOBILE QSOs " + str(phoneMobile) + " X 2 POINTS = " + str(2 * phoneMobile));
    line(ss + " NUMBER OF CW MOBILE QSOs " + str(otherMobile) + " X 3 POINTS = " + str(3 * otherMobile));
    line(ss + "          TOTAL QSO POINTS = " + numberItem(double(points)));
    line(ss + "   ");
    line(ss + " MULTIPLIER POINTS:");
    line(ss + " TOTAL NUMBER OF KM COUNTIES WORKED " + numberItem(double(sheet.countiesWorked)));
    line(ss + " TOTAL NUMBER OF STATE/PROVINCES/COUNTRIES WORKED " + numberItem(double(others)));
    line(ss + "          TOTAL MULTIPLIERS = " + numberItem(double(mults)));
    line(ss);
    line(ss + " BONUS POINTS");
    line(ss + " ADD 100 POINTS PER CONTACT WITH Q4XRB " + sheet.stationBonus);
    line(ss + " ADD 100 POINTS FOR EACH COUNTY ACTIVATED " + sheet.countyBonus);
    line(ss);
    line(ss + " FINAL SCORE");
    line(ss + " TOTAL QSO POINTS " + str(points) + " X TOTAL MULTIPLIERS " + str(mults) + " + BONUS POINTS " +
         numberText(bonus) + " = " + numberText(finalScore));
    line(ss);
    line(ss + " I certify that I have followed the rules of the Kestmark QSO Party and");
    line(ss + " have obeyed all governing rules applicable to my class of license and that");
    line(ss + " this report is true and correct.  Futhermore, I agree to be bound by the");
    line(ss + " decisions of the KM QSO Party Contest Committee.");
    line(ss);

    static const std::pair<std::string_view, std::string_view> BandTexts[] = {
        {"160", " 1800"}, {"80", " 3500"}, {"40", " 7000"}, {"20", "14000"},
        {"15", "21000"},  {"10", "28000"}, {"6", "   50"},  {"2", "  144"},
    };
    // The own call is cut to 9 bytes, as is each call worked below.
    const std::string_view ownCall = std::string_view(sheet.ownCall).substr(0, 9);
    // Room for every line: the columns, its texts and the abbreviations.
    size_t longest = 0;
    for (const std::string &a : tables.countyAbbreviations)
        longest = std::max(longest, a.size());
    // Room for the header is made before it is copied. The lines after it make their own room.
    Filler out(head.size() + log.size() * 96 + 16);
    char *d = put(out.room(out.start(), head.size()), head);
    // The county sent is mostly the one of the contact before: looked up
    // when it changes.
    std::string_view lastSent;
    std::string_view sent;
    // first forces a lookup for the first contact, even when its county sent is empty and so
    // equals the empty lastSent.
    bool first = true;
    for (const Contact &c : log) {
        // The comparison is exact, so a change of case alone also causes a lookup. sent is the
        // table's abbreviation when the name is found, otherwise the name itself, and in both
        // cases it is cut to 8 bytes and trimmed.
        if (first || c.countySent() != lastSent) {
            first = false;
            lastSent = c.countySent();
            sent = lastSent;
            if (const int row = tables.countyRow(sent); row >= 0)
                sent = tables.countyAbbreviations[size_t(row)];
            sent = trimmedBoth(sent.substr(0, 8));
        }
        // received is the county's abbreviation when the county is found, and the county as
        // written otherwise. Without a county it is "DX" for a place longer than two letters, and
        // the place itself otherwise.
        const std::string_view county = c.county();
        std::string_view received =
            trimmedBoth(county.empty() ? (c.spc().size() > 2 ? std::string_view("DX") : c.spc()) : county);
        if (!county.empty()) {
            if (const int row = tables.countyRow(county); row >= 0)
                received = trimmedBoth(tables.countyAbbreviations[size_t(row)]);
        }
        std::string_view band;
        // The band text must match exactly. A band not in the table leaves its column empty, and
        // the next field still moves to its own column.
        for (const auto &[b, f] : BandTexts) {
            if (b == c.band())
                band = f;
        }
        const std::string_view time = c.time();
        // textSize covers every text, the own call and twice the longest abbreviation cover the
        // sent and received columns, and 128 bytes cover the blanks and fixed parts.
        d = out.room(d, 128 + textSize(c) + ownCall.size() + 2 * longest);
        // Each field starts in its column, or one blank after the field
        // before.
        char *const start = d;
        auto column = [&](size_t at, std::string_view field) {
            // next is the 1-based column the next byte would take. After "QSO:", next is 5, so
            // column(6) writes one blank and the band starts in column 6. A field that has run
            // past its column is still set off by one blank.
            const size_t next = size_t(d - start) + 1;
            for (size_t blanks = next < at ? at - next : 1; blanks > 0; --blanks)
                *d++ = ' ';
            d = put(d, field);
        };
        d = put(d, "QSO:");
        column(6, band);
        column(12, c.mode());
        const std::string_view date = c.date().substr(0, 16);
        column(15, date);
        // Only the date just written has its slashes turned into dashes.
        std::replace(d - date.size(), d, '/', '-');
        column(26, time.substr(0, 2));
        // The minutes follow the hours with no blank, so "14:05" gives "1405".
        d = put(d, time.substr(std::min<size_t>(3, time.size()), 2));
        column(31, ownCall);
        column(41, c.rstSent());
        column(45, sent);
        column(54, c.call().substr(0, 9));
        column(64, c.rstRcvd());
        column(68, received);
        d = put(d, "\r\n");
    }
    // The closing line makes room of its own after the last record.
    d = put(out.room(d, 16), "END-OF-LOG:\r\n");
    return out.finish(d);
}

} // namespace plain
