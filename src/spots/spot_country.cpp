/*
 * Finds a call's country by looking up the call's location part in a prefix index. The index's
 * 1-based row number selects the row of the country table. SpotCountryLookup rebuilds the index
 * lazily whenever its rows no longer match the table's.
 */
#include "spots/spot_country.h"

namespace pal {

QString LookupSpotCountry(const PrefixIndex &index, const std::vector<CountryRow> &rows, const QString &call)
{
    const QStringView part = lookupPart(call);
    if (part.isEmpty())
        return {};
    const int best = index.bestRow(part);
    // bestRow counts from 1, so 0, a negative number or a row past the end means no match.
    if (best <= 0 || best > int(rows.size()))
        return {};
    if (part.startsWith(QLatin1String("KG4")) && part.size() > 5)
        return QStringLiteral("USA");
    return rows[size_t(best - 1)].CountryName;
}

QString SpotCountryLookup::operator()(const QString &call)
{
    if (!m_index.builtFor(m_table.rows))
        m_index.build(m_table.rows);
    return LookupSpotCountry(m_index, m_table.rows, call);
}

} // namespace pal
