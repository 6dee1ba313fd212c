#pragma once
// The country of a call from its prefix, and the great-circle heading and
// distance from the own station, without widgets. The in-state window runs
// the lookup on every key typed into the call field.

#include "shell/tables.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pal {

// The prefixes of the country table, indexed once so that a lookup costs a
// few hash probes instead of a walk over the table.
//
// The table is searched the way it always was: a jump to where the call's
// first character should lie if A to Z were spread evenly over the rows,
// a step back to the start of that character's block, then a walk up (or
// down, when the jump landed past the block) until the first character
// changes. The longest prefix met that begins the call wins; of equal
// prefixes the first met wins. The index holds, for each prefix, the row
// that this walk would pick, so it gives the same row for any table, sorted
// or not. Letter case is ignored throughout.
class PrefixIndex {
public:
    PrefixIndex() = default;
    explicit PrefixIndex(const std::vector<CountryRow> &rows) { build(rows); }

    void build(const std::vector<CountryRow> &rows);
    // Whether the index was built from this table as it is now (same rows
    // object and row count); a reload or a new table needs a new build.
    bool builtFor(const std::vector<CountryRow> &rows) const
    {
        return m_built && m_source == rows.data() && m_count == rows.size();
    }

    // Row (1 = the table's first) of the longest prefix that begins `call`,
    // 0 when none does.
    int bestRow(QStringView call) const;
    // The first row whose country is "USA", 0 when there is none.
    int firstUsaRow() const { return m_firstUsaRow; }

private:
    // FNV-1a: the prefixes are a few characters long, and the lookups are
    // made on every key.
    struct Hash {
        size_t operator()(const QString &s) const noexcept
        {
            quint64 h = 14695981039346656037ull;
            for (QChar c : s) {
                h ^= c.unicode();
                h *= 1099511628211ull;
            }
            return size_t(h);
        }
    };
    std::unordered_map<QString, int, Hash> m_rows; // upper-case prefix -> row the walk picks
    qsizetype m_longest = 0;
    int m_firstUsaRow = 0;
    bool m_built = false;
    const CountryRow *m_source = nullptr;
    size_t m_count = 0;
};

// The part of a call that names its location: after the first "/" when that
// part has two or more characters and is shorter than half the whole call
// (a prefix with a call-area digit, "W1AW/KH6"); otherwise the whole call
// ("W1AW/M", "VE3/W1AW").
QStringView lookupPart(QStringView call);

// What the lookup of one call shows.
struct PrefixLookup {
    enum Outcome {
        Empty,       // no call: nothing is looked up
        Country,     // a DX country (or Alaska, Hawaii)
        UsaOrCanada, // the field is left to the operator; the continent is "NA"
        NotFound,    // no prefix begins the call
    };
    Outcome outcome = Empty;
    // Country: the St/Prv/Country text ("AK", "HI", the country name, or
    // empty for a Guantanamo call that is no Guantanamo station); NotFound:
    // "Not Found".
    QString field;
    // Country: the row whose continent and position are shown, 0 when there
    // is none (a Guantanamo call and no USA row).
    int row = 0;
};

inline const QString NotFoundText = QStringLiteral("Not Found");

PrefixLookup lookupPrefix(const PrefixIndex &index, const std::vector<CountryRow> &rows, const QString &call);

// Heading (degrees from north, 0 to 360) and distance (statute miles) from
// the own station to a target; latitudes positive north, longitudes
// positive west. None when the two positions coincide or are antipodal, so
// that no heading exists.
struct DistanceBearing {
    double bearing = 0;
    double miles = 0;
};
std::optional<DistanceBearing> distanceBearing(double ownLatitude, double ownLongitude, double latitude,
                                               double longitude);

// The captions, each a whole number followed by one blank: the heading
// (a heading that rounds to 0 reads 360, as due north does) and the miles
// with thousands grouped by commas (nothing before the blank for 0).
QString bearingCaption(double bearing);
QString milesCaption(double miles);

} // namespace pal
