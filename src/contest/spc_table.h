#pragma once
// The states and provinces that count as multipliers for a station inside
// Kestmark: the 50 US states (Kestmark in the place of Iowa) by call area 1
// to 0, then the 13 Canadian provinces and territories. The row number (1 to
// SpcCount) identifies a state everywhere: the grid label, the worked marks.

#include <QString>

namespace pal {

struct SpcRow {
    const char *SpcAbbrev;
    const char *SpcName;
    int callArea; // 0 to 9 for a US state; -1 for Canada
};

inline constexpr int SpcCount = 63;

// Row r (1 to SpcCount); any other row is an empty row.
const SpcRow &spcRow(int r);
QString SpcAbbrev(int r);
QString SpcName(int r);

// The first row whose abbreviation equals `text` (any letter case), else 0.
int findSpcRow(const QString &text);

// The province of a Canadian call ("VE3..." is "ON"), else an empty text.
QString canadianProvince(const QString &call);

} // namespace pal
