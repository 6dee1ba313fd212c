#pragma once
// The country of a spotted call for the spot list's QTH column: the longest
// prefix of the country table that begins the call's location part.

#include "shell/prefix_lookup.h"
#include "shell/tables.h"

#include <QString>

namespace pal {

// Pure: the country for a call, using an index built from `rows`. Empty when
// no prefix matches. A KG4 call of more than five characters is a US station.
QString LookupSpotCountry(const PrefixIndex &index, const std::vector<CountryRow> &rows, const QString &call);

// Keeps the index of the session's country table and rebuilds it when the
// table was reloaded.
class SpotCountryLookup {
public:
    explicit SpotCountryLookup(const CountryTable &table) : m_table(table) {}
    QString operator()(const QString &call);

private:
    const CountryTable &m_table;
    PrefixIndex m_index;
};

} // namespace pal
