#pragma once
// The baselines of the log benchmark: the program a reviewer outside the
// project would write for the same work, in plain C++ with the standard
// library only. Each reads and writes the same bytes as the program, with the
// same durability, and follows the same contest rules; the benchmark checks
// that before it prints a ratio. Nothing here is clever, and nothing is done
// that the work does not need: the file is read once and each contact's texts
// are views into it; files are formatted straight into one buffer of their
// size; the tables are flat arrays and vectors, a hash map only where a
// text is looked up by name.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plain {

// A hash map keyed by text that can be asked with a view (no string made).
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

// One line of log.txt, field by field: views into the bytes that hold them.
struct Contact {
    enum Field {
        Call, RstSent, RstRcvd, Spc, County, Spare6, CountySent, Spare8, Spare9, Spare10, Spare11, Date, Time,
        Mode, Band, Spare17, Spare18, Freq, Fields
    };
    std::array<std::string_view, Fields> text; // in the line's order; the number stands between Band and Spare17
    double spare16 = 0;

    std::string_view call() const { return text[Call]; }
    std::string_view rstSent() const { return text[RstSent]; }
    std::string_view rstRcvd() const { return text[RstRcvd]; }
    std::string_view spc() const { return text[Spc]; }
    std::string_view county() const { return text[County]; }
    std::string_view countySent() const { return text[CountySent]; }
    std::string_view date() const { return text[Date]; }
    std::string_view time() const { return text[Time]; }
    std::string_view mode() const { return text[Mode]; }
    std::string_view band() const { return text[Band]; }
    std::string_view freq() const { return text[Freq]; }
};

// Bytes made once and not grown: new char[] (not zero-filled like a string).
struct Bytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// Whole numbers grouped by thousands: "###,##0".
std::string grouped(long long v);
// "yyyy/mm/dd" and "hh:mm:ss" in seconds of the Julian day count; -1 for
// anything else.
long long secondsOf(std::string_view date, std::string_view time);
// The station's "now" as the window reads it (local time, UTC offset 0), in
// the same seconds.
long long nowSeconds();

// ---------------------------------------------------------------- the file

// The whole file through open(), fstat() and read().
bool readFile(const std::string &path, Bytes &out);

// A loaded log: the file's bytes and the contacts whose texts point into them.
struct Log {
    Bytes bytes;
    std::vector<Contact> contacts;
    bool ok = false; // false when the file could not be read or a line is not a contact line
};
// Each line into a Contact: 19 values in double quotes or bare, separated by
// commas, the line ended by CR LF; blank lines are passed over. A line of
// another shape (a value not followed by its comma or the line end, a number
// that is not one) fails the load.
bool parseLog(std::string_view data, std::vector<Contact> &out);
// Both of the above.
Log loadLog(const std::string &path);
// Every contact as its line, copied into one buffer of the file's size.
Bytes formatLog(const std::vector<Contact> &log);
// One contact's line at `d`, which has room for lineBound(c) bytes; the end
// of it.
size_t lineBound(const Contact &c);
char *putLine(char *d, const Contact &c);
// The bytes to a temporary file beside the target, fsync, rename over the
// target, fsync of the folder: the program's durability.
bool writeDurably(const std::string &path, std::string_view bytes);

inline constexpr const char *LoadDescription =
    "read() + each line's 19 values as views into the buffer, the shape checked";
inline constexpr const char *FormatDescription = "each field's bytes copied into one buffer of the file's size";
inline constexpr const char *RewriteDescription =
    "each field's bytes copied into one buffer of the file's size + write, fsync, rename, folder fsync";

// ---------------------------------------------------------------- the count

// The tables a logging program loads once at start: the states and
// provinces, the county table (name and abbreviation, in file order).
struct Tables {
    std::array<int, 26 * 26> stateRows{}; // two letters -> row (1-based), 0 for none
    int stateCount = 0;
    std::vector<std::string> countyNames;  // table order
    std::vector<std::string> countyAbbreviations;
    TextMap<int> countyRows;               // name in capitals -> first row (0-based)
    std::vector<int> firstRowOfName;       // row -> the first row of its name
    std::vector<int> countyOrder;          // rows in the list's order (letter case ignored, equal names by row)

    void addState(const std::string &abbreviation);
    void addCounty(const std::string &name, const std::string &abbreviation);
    void sortCounties(); // after the last addCounty
    // The first row of a county name (any letter case), -1 for none.
    int countyRow(std::string_view name) const;
};

// The contacts of one band and mode, in log order, and beside them what the
// partial call check looks at first: the county sent and the call's first
// two letters in one number each, told apart by one masked comparison.
struct Slot {
    std::string band, mode; // in capitals
    std::vector<uint64_t> leads;
    std::vector<int> records; // 1-based
};
// The county sent by number; the letters in capitals, 0 past the call's end.
inline uint64_t leadKey(int countySent, char lead0, char lead1)
{
    return (uint64_t(uint32_t(countySent)) << 32) | (uint64_t(uint8_t(lead0)) << 8) | uint8_t(lead1);
}

// The contest standing of an in-state station, as the logging window shows it.
struct Standing {
    double points = 0;
    long phone = 0, cw = 0, other = 0;
    std::vector<char> states, counties; // worked, by row
    int multipliers = 0;                // states, provinces and counties worked
    // DX countries by band (in the order worked) and all of them (sorted)
    std::array<std::vector<std::string_view>, 7> dxByBand;
    std::vector<std::string_view> dxAll;
    // the county lists (sorted)
    std::vector<std::string_view> countiesWorked, countiesRemaining;
    // the dupe index: each contact's call in capitals (views into one
    // buffer), its county sent by number, the contacts of each call chained
    // from the first, the contacts of each band and mode
    std::string callBytes;
    std::vector<std::string_view> callKeys;
    std::vector<std::string> countySentNames; // in capitals
    std::vector<int> countySentIds;
    std::unordered_map<std::string_view, int> firstOfCall;
    std::vector<int> nextOfCall;
    std::vector<Slot> bandModes;
    // the rates and the 20 newest rows of the list
    int rate20 = 0, rate60 = 0;
    std::vector<std::vector<std::string>> rows;
    // the score captions
    std::string phoneText, cwText, multipliersText, scoreText;
};

// Reload and recount: the log read and parsed, every contact counted, the
// lists, index, rates and rows made. `nowSeconds` is the station's UTC
// "now" in seconds of the Julian day count.
Standing recount(const std::string &path, const Tables &tables, long long nowSeconds, Log &log);

inline constexpr const char *RecountDescription =
    "read + parse to views + points, modes, states, counties, DX lists, county lists, dupe index, rates, 20 rows "
    "(flat tables, hash maps for calls and names)";

// ---------------------------------------------------------------- a key

// The partial-call line: the calls on the band and mode (and county sent)
// that begin with what is typed, collected from the oldest until the line
// holds more than 100 characters, then written latest first.
std::string partialLineScan(const std::vector<Contact> &log, std::string_view typed, std::string_view band,
                            std::string_view mode, std::string_view countySent);
std::string partialLineIndexed(const std::vector<Contact> &log, const Standing &index, std::string_view typed,
                               std::string_view band, std::string_view mode, std::string_view countySent);

// The country table by prefix: what a key in the call field looks up.
struct Country {
    std::string name, continent;
    double latitude = 0, longitude = 0; // degrees, longitude positive west
};
struct Prefixes {
    TextMap<int> rows; // prefix in capitals -> row; the first row of a prefix holds it
    std::vector<Country> countries;
    size_t longest = 0;
    int firstUsa = -1;
    void add(std::string_view prefix, Country country);
};
// What the entry line shows for a call: the country field (empty where the
// operator types the state or province), the continent, and the heading and
// distance from the station (-1 where none is shown).
struct CallCountry {
    std::string field, continent;
    double bearing = -1, miles = -1;
};
CallCountry countryOf(const Prefixes &prefixes, std::string_view call, double ownLatitude, double ownLongitude);

inline constexpr const char *ScanDescription =
    "every contact compared, the call's first letter first, letter case ignored";
inline constexpr const char *KeyDescription =
    "the field set back and the key: the country of each text by its longest prefix in a hash map, then the line "
    "from the band and mode's contacts as below";
inline constexpr const char *IndexedDescription =
    "the band and mode's contacts with the county sent by number and the call's first two letters in one number "
    "each, checked first by one masked comparison";

// ---------------------------------------------------------------- exports

struct AdifOptions {
    std::string version, exportedAt, power, comment, partyState;
    TextMap<int> countryNumbers; // name -> first row's number
};
Bytes formatAdif(const std::vector<Contact> &log, const AdifOptions &options);

struct CabrilloSheet {
    std::string version, partyState, ownCall, arrlSection, category;
    std::string club, operators, name, address1, address2, email, soapbox;
    std::string stationBonus = "0", countyBonus = "0";
    long long countiesWorked = 0, multiplierTotal = 0;
};
Bytes formatCabrillo(const std::vector<Contact> &log, const CabrilloSheet &sheet, const Tables &tables);

inline constexpr const char *ExportFormatDescription =
    "the plain formatter: bytes copied into one buffer of a bound size, repeated look-ups done once";
inline constexpr const char *ExportDescription =
    "the plain formatter + write, fsync, rename, folder fsync";

} // namespace plain
