// The reviewer's program: plain C++ and the standard library, written the
// obvious way. See plain_log.h.

#include "plain_log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plain {

namespace {

char upperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = upperChar(c);
    return out;
}

bool sameNoCase(std::string_view a, std::string_view b)
{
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
    return s.size() >= end.size() && sameNoCase(s.substr(s.size() - end.size()), end);
}

// Letter case ignored, as the window's sorted lists order names.
bool lessNoCase(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowerChar(x) < lowerChar(y); });
}

// Whole numbers grouped by thousands: "###,##0".
std::string grouped(long long v)
{
    std::string digits = std::to_string(v < 0 ? -v : v);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), 1, ',');
    return v < 0 ? "-" + digits : digits;
}

// The shortest text of a number as the program's files write it: up to 15
// significant digits, "E" for the exponent, no zero before the point.
void appendNumber(std::string &out, double v)
{
    if (v == 0 || !std::isfinite(v)) {
        out += '0';
        return;
    }
    char text[40];
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        out.append(text, std::to_chars(text, text + sizeof text, (long long)v).ptr);
        return;
    }
    std::snprintf(text, sizeof text, "%.15g", v);
    std::string s(text);
    std::replace(s.begin(), s.end(), 'e', 'E');
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    out += s;
}

// The next value of a line: quoted (nothing escaped) or bare; the comma
// after it is passed over, the line end is left for the caller.
std::string_view nextValue(const char *&p, const char *end)
{
    const char *b = p;
    const char *e = p;
    if (p < end && *p == '"') {
        b = ++p;
        e = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
        if (!e)
            e = end;
        p = e < end ? e + 1 : end;
    } else {
        while (p < end && *p != ',' && *p != '\r' && *p != '\n')
            ++p;
        e = p;
    }
    if (p < end && *p == ',')
        ++p;
    return std::string_view(b, size_t(e - b));
}

int number(std::string_view s, size_t at, size_t n)
{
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
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "yyyy/mm/dd" and "hh:mm:ss" in seconds of the Julian day count; -1 for
// anything else.
long long secondsOf(const Contact &c)
{
    const std::string_view d = c.date;
    const std::string_view t = c.time;
    if (d.size() != 10 || d[4] != '/' || d[7] != '/' || t.size() != 8 || t[2] != ':' || t[5] != ':')
        return -1;
    const int y = number(d, 0, 4), m = number(d, 5, 2), day = number(d, 8, 2);
    const int h = number(t, 0, 2), mi = number(t, 3, 2), s = number(t, 6, 2);
    if (!validDate(y, m, day) || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return -1;
    const long long a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    const long long jdn = day + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return jdn * 86400 + h * 3600 + mi * 60 + s;
}

} // namespace

// ------------------------------------------------------------------ the file

bool readFile(const std::string &path, std::string &out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    out.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    out.resize(got);
    ::close(fd);
    return true;
}

std::vector<Contact> parseLog(std::string_view data)
{
    std::vector<Contact> log;
    log.reserve(data.size() / 80 + 1);
    const char *p = data.data();
    const char *const end = p + data.size();
    while (p < end) {
        if (*p == '\r' || *p == '\n' || *p == ' ') {
            ++p;
            continue;
        }
        Contact &c = log.emplace_back();
        for (std::string *t : {&c.call, &c.rstSent, &c.rstRcvd, &c.spc, &c.county, &c.spare6, &c.countySent,
                               &c.spare8, &c.spare9, &c.spare10, &c.spare11, &c.date, &c.time, &c.mode, &c.band})
            t->assign(nextValue(p, end));
        const std::string_view n = nextValue(p, end);
        std::from_chars(n.data(), n.data() + n.size(), c.spare16);
        for (std::string *t : {&c.spare17, &c.spare18, &c.freq})
            t->assign(nextValue(p, end));
    }
    return log;
}

std::vector<Contact> loadLog(const std::string &path)
{
    std::string data;
    if (!readFile(path, data))
        return {};
    return parseLog(data);
}

std::string formatLog(const std::vector<Contact> &log)
{
    std::string out;
    out.reserve(log.size() * 128);
    for (const Contact &c : log) {
        for (const std::string *t : {&c.call, &c.rstSent, &c.rstRcvd, &c.spc, &c.county, &c.spare6, &c.countySent,
                                     &c.spare8, &c.spare9, &c.spare10, &c.spare11, &c.date, &c.time, &c.mode,
                                     &c.band}) {
            out += '"';
            out += *t;
            out += "\",";
        }
        appendNumber(out, c.spare16);
        for (const std::string *t : {&c.spare17, &c.spare18}) {
            out += ",\"";
            out += *t;
            out += '"';
        }
        out += ",\"";
        out += c.freq;
        out += "\"\r\n";
    }
    return out;
}

bool writeDurably(const std::string &path, std::string_view bytes)
{
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char *p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t w = ::write(fd, p, left);
        ok = w > 0;
        if (ok) {
            p += w;
            left -= size_t(w);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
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

void Tables::addState(const std::string &abbreviation)
{
    ++stateCount;
    stateRows.emplace(upper(abbreviation), stateCount);
}

void Tables::addCounty(const std::string &name, const std::string &abbreviation)
{
    countyNames.push_back(name);
    countyRows.emplace(upper(name), int(countyNames.size()));
    abbreviations.emplace(upper(name), abbreviation);
}

void Tables::sortCounties()
{
    countyOrder.resize(countyNames.size());
    for (size_t i = 0; i < countyOrder.size(); ++i)
        countyOrder[i] = int(i);
    std::stable_sort(countyOrder.begin(), countyOrder.end(),
                     [&](int a, int b) { return lessNoCase(countyNames[size_t(a)], countyNames[size_t(b)]); });
}

Standing recount(const std::string &path, const Tables &tables, long long nowSeconds, std::vector<Contact> &log)
{
    static const char *const Bands[7] = {"160", "80", "40", "20", "15", "10", "6"};
    log = loadLog(path);
    Standing s;
    s.states.assign(size_t(tables.stateCount + 1), 0);
    s.counties.assign(tables.countyNames.size() + 1, 0);
    s.callKeys.reserve(log.size());
    s.countySentKeys.reserve(log.size());
    std::unordered_set<std::string> countyKeys;
    int n = 0;
    for (const Contact &c : log) {
        ++n;
        // points and mode counts
        const bool phone = sameNoCase(c.mode, "PH");
        const bool mobile = endsWithNoCase(c.call, "/M") && sameNoCase(c.spc, "KM");
        s.points += (phone ? 1 : 2) + (mobile ? 1 : 0);
        ++(phone ? s.phone : sameNoCase(c.mode, "CW") ? s.cw : s.other);
        // states and counties worked
        if (c.spc.size() == 2) {
            const auto it = tables.stateRows.find(upper(c.spc));
            if (it != tables.stateRows.end() && !s.states[size_t(it->second)]) {
                s.states[size_t(it->second)] = 1;
                ++s.multipliers;
            }
        }
        if (!c.county.empty()) {
            std::string key = upper(c.county);
            const auto it = tables.countyRows.find(key);
            if (it != tables.countyRows.end() && !s.counties[size_t(it->second)]) {
                s.counties[size_t(it->second)] = 1;
                ++s.multipliers;
            }
            if (countyKeys.insert(std::move(key)).second)
                s.countiesWorked.push_back(c.county);
        }
        // DX countries
        if (c.spc.size() > 2 && !sameNoCase(c.spc, "Not Found") && !sameNoCase(c.spc, "USA")
            && !sameNoCase(c.spc, "Canada") && !sameNoCase(c.spc, "Alaska") && !sameNoCase(c.spc, "Hawaii")) {
            const std::string key = upper(c.spc);
            for (size_t b = 0; b < 7; ++b) {
                if (sameNoCase(c.band, Bands[b])) {
                    if (s.dxByBand[b].size() < 1000 && s.dxKeysByBand[b].insert(key).second)
                        s.dxByBand[b].push_back(c.spc);
                    break;
                }
            }
            if (s.dxKeys.insert(key).second)
                s.dxAll.push_back(c.spc);
        }
        // the dupe index
        std::string call = upper(c.call);
        s.byCall[call].push_back(n);
        s.bySlot[upper(c.band) + '\t' + upper(c.mode)].push_back(n);
        s.callKeys.push_back(std::move(call));
        s.countySentKeys.push_back(upper(c.countySent));
    }
    std::sort(s.dxAll.begin(), s.dxAll.end(), lessNoCase);
    std::sort(s.countiesWorked.begin(), s.countiesWorked.end(), lessNoCase);
    std::unordered_set<std::string> removed;
    for (int row : tables.countyOrder) {
        const std::string &name = tables.countyNames[size_t(row)];
        const std::string key = upper(name);
        if (countyKeys.count(key) && removed.insert(key).second)
            continue;
        s.countiesRemaining.push_back(name);
    }

    // the rates: back from the newest contact to the first an hour old
    for (size_t i = log.size(); i-- > 0;) {
        const long long at = secondsOf(log[i]);
        if (at < 0)
            break;
        const long long age = nowSeconds - at;
        if (age < 1200)
            ++s.rate20;
        if (age >= 3600)
            break;
        ++s.rate60;
    }
    s.rate20 *= 3;

    // the 20 newest rows of the list
    for (size_t i = log.size(); i-- > 0 && s.rows.size() < 20;) {
        const Contact &c = log[i];
        s.rows.push_back({std::to_string(i + 1), c.call, c.rstRcvd, c.spc, c.county, c.rstSent,
                          c.date.substr(5, 2) + '/' + c.date.substr(8, 2) + ' ' + c.time.substr(0, 5), c.mode,
                          c.band});
    }

    const long long mults = s.multipliers + (long long)s.dxAll.size();
    s.phoneText = grouped(s.phone);
    s.cwText = grouped(s.cw);
    s.multipliersText = grouped(mults);
    s.scoreText = grouped(std::llround(s.points * double(mults)));
    return s;
}

// ------------------------------------------------------------------ a key

namespace {
std::string lineOf(const std::vector<Contact> &log, const std::vector<int> &matches, size_t length)
{
    std::string line;
    line.reserve(length);
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        line += log[size_t(*it - 1)].call;
        line += ' ';
    }
    return line;
}
} // namespace

std::string partialLineScan(const std::vector<Contact> &log, std::string_view typed, std::string_view band,
                            std::string_view mode, std::string_view countySent)
{
    std::vector<int> matches;
    size_t length = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        const Contact &c = log[i];
        if (!sameNoCase(c.band, band) || !sameNoCase(c.mode, mode) || !sameNoCase(c.countySent, countySent))
            continue;
        if (c.call.size() >= typed.size() && sameNoCase(std::string_view(c.call).substr(0, typed.size()), typed)) {
            matches.push_back(int(i + 1));
            length += c.call.size() + 1;
            if (length > 100)
                break;
        }
    }
    return lineOf(log, matches, length);
}

std::string partialLineIndexed(const std::vector<Contact> &log, const Standing &index, std::string_view typed,
                               std::string_view band, std::string_view mode, std::string_view countySent)
{
    const auto slot = index.bySlot.find(upper(band) + '\t' + upper(mode));
    if (slot == index.bySlot.end())
        return {};
    const std::string want = upper(typed);
    const std::string sent = upper(countySent);
    std::vector<int> matches;
    size_t length = 0;
    for (int i : slot->second) {
        if (index.countySentKeys[size_t(i - 1)] != sent)
            continue;
        const std::string &call = index.callKeys[size_t(i - 1)];
        if (call.compare(0, want.size(), want) == 0 && call.size() >= want.size()) {
            matches.push_back(i);
            length += log[size_t(i - 1)].call.size() + 1;
            if (length > 100)
                break;
        }
    }
    return lineOf(log, matches, length);
}

// ------------------------------------------------------------------ exports

namespace {

// "<Name:length>value" and what follows; the value may come in parts.
void adifField(std::string &out, std::string_view name, std::initializer_list<std::string_view> value,
               std::string_view after)
{
    size_t length = 0;
    for (std::string_view v : value)
        length += v.size();
    char digits[24];
    out += '<';
    out += name;
    out += ':';
    out.append(digits, std::to_chars(digits, digits + sizeof digits, length).ptr);
    out += '>';
    for (std::string_view v : value)
        out += v;
    out += after;
}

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

} // namespace

std::string formatAdif(const std::vector<Contact> &log, const AdifOptions &options)
{
    std::string out;
    out.reserve(log.size() * 256 + 256);
    out += "Exported from Varnholt's Pallistor Logging Program " + options.version + "\r\n";
    out += "Log exported on: " + options.exportedAt + "\r\n";
    out += "\r\n<EOH>\r\n\r\n";
    const std::string_view power = trimmedRight(options.power);
    std::string key;
    for (const Contact &c : log) {
        if (!c.call.empty())
            adifField(out, "Call", {c.call}, " ");
        const std::string_view d = c.date;
        if (d.size() == 10 && d[4] == '/' && d[7] == '/'
            && validDate(number(d, 0, 4), number(d, 5, 2), number(d, 8, 2))) {
            out += "<Qso_Date:8:d>";
            out.append(d.substr(0, 4)).append(d.substr(5, 2)).append(d.substr(8, 2)) += ' ';
        }
        if (!c.band.empty())
            adifField(out, "Band", {c.band, "M"}, " ");
        char mode[16];
        size_t modeLength = std::min(c.mode.size(), sizeof mode);
        if (c.mode == "PH") {
            std::memcpy(mode, "SSB", 3);
            modeLength = 3;
        } else {
            for (size_t i = 0; i < modeLength; ++i)
                mode[i] = upperChar(c.mode[i]);
        }
        if (modeLength > 0)
            adifField(out, "Mode", {std::string_view(mode, modeLength)}, "\r\n");
        if (!power.empty())
            adifField(out, "Tx_Pwr", {power}, " ");
        // hours, then up to two digits of the minutes, zeros before: four in all
        const std::string_view t = c.time;
        const size_t colon = std::min(t.find(':'), t.size());
        const std::string_view hours = t.substr(0, std::min<size_t>(colon, 4));
        const std::string_view minutes =
            colon < t.size() ? t.substr(colon + 1, std::min<size_t>(2, 4 - hours.size())) : std::string_view();
        adifField(out, "Time_On", {std::string_view("0000", 4 - hours.size() - minutes.size()), hours, minutes}, " ");
        const std::string_view freq = trimmedBoth(c.freq);
        if (!freq.empty())
            adifField(out, "Freq", {freq}, " ");

        std::string_view country, state, continent;
        if (c.spc.size() == 2) {
            state = c.spc;
            continent = "NA";
            const char first = c.call.empty() ? 0 : c.call[0];
            if (first == 'A' || first == 'K' || first == 'N' || first == 'W')
                country = c.spc == "HI" ? "Hawaii" : c.spc == "AK" ? "Alaska" : "USA";
            else
                country = "Canada";
        } else if (c.spc.size() > 2) {
            country = c.spc;
        } else {
            state = options.partyState;
        }
        state = state.substr(0, 2);
        if (!c.county.empty()) {
            country = "USA";
            continent = "NA";
        }
        key.assign(trimmedBoth(country));
        const auto dxcc = options.countryNumbers.find(key);
        if (dxcc != options.countryNumbers.end() && dxcc->second > 0) {
            char digits[24];
            const char *end = std::to_chars(digits, digits + sizeof digits, dxcc->second).ptr;
            adifField(out, "DXCC", {std::string_view(digits, size_t(end - digits))}, " ");
        }
        if (!state.empty())
            adifField(out, "State", {state}, " ");
        if (!c.county.empty())
            adifField(out, "Cnty", {state, ",", c.county}, " ");
        if (!continent.empty())
            adifField(out, "Cont", {continent}, " ");
        if (const std::string_view r = trimmedRight(c.rstRcvd); !r.empty())
            adifField(out, "RST_Rcvd", {r}, " ");
        if (const std::string_view r = trimmedRight(c.rstSent); !r.empty())
            adifField(out, "RST_Sent", {r}, " ");
        if (!options.comment.empty())
            adifField(out, "Comment", {options.comment}, "\r\n");
        out += "<eor>\r\n\r\n";
    }
    return out;
}

namespace {

// A Cabrillo contact line: each field starts in its column, or one blank
// after the field before.
void put(std::string &line, size_t column, std::initializer_list<std::string_view> field)
{
    const size_t next = line.size() + 1;
    line.append(next < column ? column - next : 1, ' ');
    for (std::string_view part : field)
        line += part;
}

std::string numberItem(double v)
{
    std::string text;
    appendNumber(text, v);
    return (text[0] == '-' ? "" : " ") + text + ' ';
}

} // namespace

std::string formatCabrillo(const std::vector<Contact> &log, const CabrilloSheet &sheet, const Tables &tables)
{
    long long phone = 0, other = 0, phoneMobile = 0, otherMobile = 0;
    for (const Contact &c : log) {
        const bool isPhone = sameNoCase(c.mode, "PH");
        const bool mobile = endsWithNoCase(c.call, "/M") && sameNoCase(c.spc, "KM");
        ++(mobile ? (isPhone ? phoneMobile : otherMobile) : (isPhone ? phone : other));
    }
    const long long points = phone + 2 * other + 2 * phoneMobile + 3 * otherMobile;
    const long long others = sheet.multiplierTotal - sheet.countiesWorked;
    const long long mults = sheet.countiesWorked + others;
    const double bonus =
        std::strtod(sheet.stationBonus.c_str(), nullptr) + std::strtod(sheet.countyBonus.c_str(), nullptr);
    const double finalScore = double(points) * double(mults) + bonus;
    std::string finalText;
    appendNumber(finalText, finalScore);
    std::string bonusText;
    appendNumber(bonusText, bonus);
    const std::string ss = "SCORE-SUMMARY:";
    auto str = [](long long v) { return std::to_string(v); };

    std::string out;
    out.reserve(log.size() * 96 + 4096);
    auto line = [&](const std::string &l) { out += l + "\r\n"; };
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
         bonusText + " = " + finalText);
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
    const std::string ownCall = sheet.ownCall.substr(0, 9);
    std::string qso;
    for (const Contact &c : log) {
        std::string_view sent = c.countySent;
        if (const auto a = tables.abbreviations.find(upper(c.countySent)); a != tables.abbreviations.end())
            sent = a->second;
        sent = trimmedBoth(sent.substr(0, 8));
        std::string_view received =
            trimmedBoth(c.county.empty() ? (c.spc.size() > 2 ? std::string_view("DX") : std::string_view(c.spc))
                                         : std::string_view(c.county));
        if (const auto a = tables.abbreviations.find(upper(c.county)); a != tables.abbreviations.end())
            received = trimmedBoth(a->second);
        std::string_view band;
        for (const auto &[b, f] : BandTexts) {
            if (b == c.band)
                band = f;
        }
        char date[16];
        const size_t dateLength = std::min(c.date.size(), sizeof date);
        std::replace_copy(c.date.begin(), c.date.begin() + long(dateLength), date, '/', '-');
        const std::string_view time = c.time;
        qso = "QSO:";
        put(qso, 6, {band});
        put(qso, 12, {c.mode});
        put(qso, 15, {std::string_view(date, dateLength)});
        put(qso, 26, {time.substr(0, 2), time.substr(std::min<size_t>(3, time.size()), 2)});
        put(qso, 31, {ownCall});
        put(qso, 41, {c.rstSent});
        put(qso, 45, {sent});
        put(qso, 54, {std::string_view(c.call).substr(0, 9)});
        put(qso, 64, {c.rstRcvd});
        put(qso, 68, {received});
        out += qso;
        out += "\r\n";
    }
    out += "END-OF-LOG:\r\n";
    return out;
}

} // namespace plain
