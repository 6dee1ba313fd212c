#pragma once
// The baselines of the log benchmark: the program a reviewer outside the
// project would write for the same work, in plain C++ with the standard
// library only. Each reads and writes the same bytes as the program, with the
// same durability, and follows the same contest rules; the benchmark checks
// that before it prints a ratio. Nothing here is clever: a struct of
// std::string per contact, hash maps for the tables and indexes, appends into
// one reserved buffer.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plain {

// One line of log.txt, field by field.
struct Contact {
    std::string call, rstSent, rstRcvd, spc, county, spare6, countySent, spare8, spare9, spare10, spare11, date,
        time, mode, band;
    double spare16 = 0;
    std::string spare17, spare18, freq;
    bool operator==(const Contact &) const = default;
};

// ---------------------------------------------------------------- the file

// The whole file through open(), fstat() and read().
bool readFile(const std::string &path, std::string &out);
// Each line into a Contact: values in double quotes or bare, separated by
// commas, the line ended by CR LF; blank lines are passed over.
std::vector<Contact> parseLog(std::string_view data);
// Both of the above.
std::vector<Contact> loadLog(const std::string &path);
// Every contact as its line, appended into one reserved buffer.
std::string formatLog(const std::vector<Contact> &log);
// The bytes to a temporary file beside the target, fsync, rename over the
// target, fsync of the folder: the program's durability.
bool writeDurably(const std::string &path, std::string_view bytes);

inline constexpr const char *LoadDescription = "read() + parse each line into a struct of std::string";
inline constexpr const char *RewriteDescription =
    "appends into one reserved std::string + write, fsync, rename, folder fsync";

// ---------------------------------------------------------------- the count

// The tables a logging program loads once at start: the states and
// provinces, the county table (name and abbreviation, in file order).
struct Tables {
    std::unordered_map<std::string, int> stateRows;  // abbreviation in capitals -> row (1-based)
    int stateCount = 0;
    std::vector<std::string> countyNames;            // table order
    std::unordered_map<std::string, int> countyRows; // name in capitals -> first row (1-based)
    std::unordered_map<std::string, std::string> abbreviations; // name in capitals -> first row's abbreviation
    std::vector<int> countyOrder; // rows in the list's order (letter case ignored, equal names by row)

    void addState(const std::string &abbreviation);
    void addCounty(const std::string &name, const std::string &abbreviation);
    void sortCounties(); // after the last addCounty
};

// The contest standing of an in-state station, as the logging window shows it.
struct Standing {
    double points = 0;
    long phone = 0, cw = 0, other = 0;
    std::vector<char> states, counties; // worked, by row
    int multipliers = 0;                // states, provinces and counties worked
    // DX countries by band (in the order worked) and all of them (sorted)
    std::array<std::vector<std::string>, 7> dxByBand;
    std::array<std::unordered_set<std::string>, 7> dxKeysByBand;
    std::vector<std::string> dxAll;
    std::unordered_set<std::string> dxKeys;
    // the county lists (sorted)
    std::vector<std::string> countiesWorked, countiesRemaining;
    // the dupe index: record numbers by call, and by band and mode; the
    // keys of each contact in capitals
    std::unordered_map<std::string, std::vector<int>> byCall;
    std::unordered_map<std::string, std::vector<int>> bySlot;
    std::vector<std::string> callKeys, countySentKeys;
    // the rates and the 20 newest rows of the list
    int rate20 = 0, rate60 = 0;
    std::vector<std::vector<std::string>> rows;
    // the score captions
    std::string phoneText, cwText, multipliersText, scoreText;
};

// Reload and recount: the log read and parsed, every contact counted, the
// lists, index, rates and rows made. `nowSeconds` is the station's UTC
// "now" in seconds of the Julian day count.
Standing recount(const std::string &path, const Tables &tables, long long nowSeconds,
                 std::vector<Contact> &log);

inline constexpr const char *RecountDescription =
    "read + parse + points, modes, states, counties, DX lists by band, county lists, dupe index, rates, 20 rows";

// ---------------------------------------------------------------- a key

// The partial-call line: the calls on the band and mode (and county sent)
// that begin with what is typed, collected from the oldest until the line
// holds more than 100 characters, then written latest first.
std::string partialLineScan(const std::vector<Contact> &log, std::string_view typed, std::string_view band,
                            std::string_view mode, std::string_view countySent);
std::string partialLineIndexed(const std::vector<Contact> &log, const Standing &index, std::string_view typed,
                               std::string_view band, std::string_view mode, std::string_view countySent);

inline constexpr const char *ScanDescription = "every contact compared, letter case ignored";
inline constexpr const char *IndexedDescription =
    "contacts of the band and mode from a hash map, keys in capitals";

// ---------------------------------------------------------------- exports

struct AdifOptions {
    std::string version, exportedAt, power, comment, partyState;
    std::unordered_map<std::string, int> countryNumbers; // name -> first row's number
};
std::string formatAdif(const std::vector<Contact> &log, const AdifOptions &options);

struct CabrilloSheet {
    std::string version, partyState, ownCall, arrlSection, category;
    std::string club, operators, name, address1, address2, email, soapbox;
    std::string stationBonus = "0", countyBonus = "0";
    long long countiesWorked = 0, multiplierTotal = 0;
};
std::string formatCabrillo(const std::vector<Contact> &log, const CabrilloSheet &sheet, const Tables &tables);

inline constexpr const char *ExportDescription =
    "a plain formatter appending into one reserved std::string + write, fsync, rename, folder fsync";

} // namespace plain
