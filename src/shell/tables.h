#pragma once
// The reference tables shipped with the program: prefixes and countries
// (arrlpre2.txt), the states (states.txt) and the counties of the party state
// (county2.txt). Also the two key filters the entry fields share.

#include <QString>
#include <vector>

namespace pal {

struct Folders;

struct CountryRow {
    QString CountryPrefix;
    QString CountryName;
    QString CountryContinent;
    float CountryLongitude = 0; // degrees, positive west
    float CountryLatitude = 0;
};

struct StateRow {
    QString StateCode;
    float StateLatitude = 0;
    float StateLongitude = 0;
};

struct CountyRow {
    QString CountyName;
    QString CountyAbbrev;
};

struct TableResult {
    bool ok = true;
    QString message; // names the file and line of a failure
    explicit operator bool() const { return ok; }
};

class CountryTable {
public:
    static constexpr int MaxRows = 10000;
    std::vector<CountryRow> rows;
    int CountryCount() const { return int(rows.size()); }

    // The file used: SharedDir, else UserDataDir, else WorkDir; empty when
    // none has it.
    static QString locate(const Folders &folders);
    // A missing file in all three folders is no failure: the table stays empty.
    TableResult LoadCountryTable(const Folders &folders);
};

class StateTable {
public:
    static constexpr int Rows = 50;
    std::vector<StateRow> rows;
    TableResult LoadStateTable(const QString &workDir);
};

class CountyTable {
public:
    static constexpr int MaxRows = 1000;
    std::vector<CountyRow> rows;
    int CountyCount() const { return int(rows.size()); }

    // Keeps the rows of `partyState` (exact letter case) in file order.
    TableResult LoadCountyTable(const QString &workDir, const QString &partyState);

    // The county name of an abbreviation (any letter case), or an empty text.
    QString LookupCountyName(const QString &abbrev) const;
};

// Key filters of the entry fields: the key code is changed in place, 0 drops it.
void KeyToUpper(int &keyAscii);
void KeyToDigits(int &keyAscii);

} // namespace pal
