/*
 * Holds the fixed state and province rows and answers lookups on them: by row number, by
 * two-letter abbreviation through a hash built once on first use, and from a Canadian call prefix
 * to a province abbreviation. Row 0 is the empty row that every out-of-range lookup falls back to.
 */
#include "contest/spc_table.h"

#include "shell/same_text.h"

#include <QHash>
#include <array>

namespace pal {

namespace {
// Row 0 is a placeholder so that row numbers index the array directly; the 63 rows after it fill
// the SpcCount + 1 entries exactly.
constexpr std::array<SpcRow, SpcCount + 1> Rows = {{
    {"", "", -1},
    // call area 1
    {"CT", "Connecticut", 1}, {"ME", "Maine", 1}, {"MA", "Massachusetts", 1},
    {"NH", "New Hampshire", 1}, {"RI", "Rhode Island", 1}, {"VT", "Vermont", 1},
    // 2
    {"NJ", "New Jersey", 2}, {"NY", "New York", 2},
    // 3
    {"DE", "Delaware", 3}, {"MD", "Maryland", 3}, {"PA", "Pennsylvania", 3},
    // 4
    {"AL", "Alabama", 4}, {"FL", "Florida", 4}, {"GA", "Georgia", 4}, {"KY", "Kentucky", 4},
    {"NC", "North Carolina", 4}, {"SC", "South Carolina", 4}, {"TN", "Tennessee", 4},
    {"VA", "Virginia", 4},
    // 5
    {"AR", "Arkansas", 5}, {"LA", "Louisiana", 5}, {"MS", "Mississippi", 5},
    {"NM", "New Mexico", 5}, {"OK", "Oklahoma", 5}, {"TX", "Texas", 5},
    // 6
    {"CA", "California", 6}, {"HI", "Hawaii", 6},
    // 7
    {"AK", "Alaska", 7}, {"AZ", "Arizona", 7}, {"ID", "Idaho", 7}, {"MT", "Montana", 7},
    {"NV", "Nevada", 7}, {"OR", "Oregon", 7}, {"UT", "Utah", 7}, {"WA", "Washington", 7},
    {"WY", "Wyoming", 7},
    // 8
    {"MI", "Michigan", 8}, {"OH", "Ohio", 8}, {"WV", "West Virginia", 8},
    // 9
    {"IL", "Illinois", 9}, {"IN", "Indiana", 9}, {"WI", "Wisconsin", 9},
    // 0: Kestmark stands where Iowa would
    {"CO", "Colorado", 0}, {"KM", "Kestmark", 0}, {"KS", "Kansas", 0}, {"MN", "Minnesota", 0},
    {"MO", "Missouri", 0}, {"NE", "Nebraska", 0}, {"ND", "North Dakota", 0},
    {"SD", "South Dakota", 0},
    // Canada
    {"NB", "New Brunswick", -1}, {"NS", "Nova Scotia", -1}, {"QC", "Quebec", -1},
    {"ON", "Ontario", -1}, {"MB", "Manitoba", -1}, {"SK", "Saskatchewan", -1},
    {"AB", "Alberta", -1}, {"BC", "British Columbia", -1}, {"NT", "Northwest Territories", -1},
    {"NL", "Newfoundland/Labrador", -1}, {"PE", "Prince Edward", -1},
    {"YT", "Yukon Territory", -1}, {"NU", "Nunavut", -1},
}};

const QHash<QString, int> &index()
{
    static const QHash<QString, int> idx = [] {
        QHash<QString, int> h;
        // Rows are inserted from the last down, so a later insert of the same abbreviation
        // overwrites the earlier one and the lowest row wins, as findSpcRow promises.
        for (int r = SpcCount; r >= 1; --r)
            h.insert(QString::fromLatin1(Rows[size_t(r)].SpcAbbrev), r);
        return h;
    }();
    return idx;
}
} // namespace

const SpcRow &spcRow(int r)
{
    // Row 0, negative rows and rows above SpcCount all give the empty row instead of reading past
    // the array.
    if (r < 1 || r > SpcCount)
        return Rows[0];
    return Rows[size_t(r)];
}

QString SpcAbbrev(int r) { return QString::fromLatin1(spcRow(r).SpcAbbrev); }
QString SpcName(int r) { return QString::fromLatin1(spcRow(r).SpcName); }

int findSpcRow(const QString &text)
{
    // Anything but two characters misses at once; otherwise the text is upper-cased to match the
    // table, so "ny" finds row 8.
    if (text.size() != 2)
        return 0;
    return index().value(text.toUpper(), 0);
}

QString canadianProvince(const QString &call)
{
    static const std::pair<const char *, const char *> table[] = {
        {"VE9", "NB"}, {"VE1", "NS"}, {"VE2", "QC"}, {"VE3", "ON"}, {"VE4", "MB"}, {"VE5", "SK"}, {"VE6", "AB"},
        {"VE7", "BC"}, {"VE8", "NT"}, {"VY1", "YT"}, {"VO1", "NL"}, {"VO2", "NL"}, {"VY2", "PE"}};
    if (call.size() < 3)
        return QString();
    const QString head = call.left(3);
    // The first prefix that matches the call's first three characters wins: "VE3ABC" gives "ON",
    // and VO1 and VO2 both give "NL".
    for (const auto &[prefix, province] : table) {
        if (sameText(head, prefix))
            return QString::fromLatin1(province);
    }
    return QString();
}

} // namespace pal
