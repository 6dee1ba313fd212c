/*
 * Works on county names from the county table: exact lookup, the CW abbreviation, type-ahead
 * completion of an entry field given as text plus selection, and the rover's sorted county list.
 * The lookups scan rows from the first, while the completion scans from the last.
 */
#include "records/county_tools.h"

#include "shell/tables.h"

namespace pal {

bool IsCountyName(const CountyTable &counties, const QString &text)
{
    for (const CountyRow &r : counties.rows) {
        if (r.CountyName.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString AbbreviateCounty(const CountyTable &counties, const QString &name)
{
    if (name.isEmpty())
        return name;
    for (const CountyRow &r : counties.rows) {
        if (r.CountyName.compare(name, Qt::CaseInsensitive) == 0)
            return !r.CountyAbbrev.isEmpty() && r.CountyAbbrev.size() < name.size() ? r.CountyAbbrev : name;
    }
    return name;
}

CountyEntry CountyTypeAhead(const CountyTable &counties, const CountyEntry &field, QChar key, bool blankEmpties)
{
    CountyEntry f = field;
    f.selStart = qBound(0, f.selStart, int(f.text.size()));
    f.selLength = qBound(0, f.selLength, int(f.text.size()) - f.selStart);
    // Typing at the start replaces the whole text.
    if (f.selStart == 0 && (blankEmpties || key != QLatin1Char(' '))) {
        f.text.clear();
        f.selLength = 0;
    }
    int code = key.unicode();
    // The key becomes a capital when the box is empty or the caret sits right after a blank inside
    // the text.
    if (f.text.isEmpty()
        || (f.selStart > 0 && f.selStart < f.text.size() && f.text.at(f.selStart - 1) == QLatin1Char(' ')))
        KeyToUpper(code);
    const QChar typed(code);

    const QString prefix = f.text.left(f.selStart) + typed;
    // Searched from the last row, so the highest matching row wins.
    for (auto it = counties.rows.rbegin(); it != counties.rows.rend(); ++it) {
        const QString &name = it->CountyName;
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            return {prefix + name.mid(prefix.size()), int(prefix.size()), int(name.size() - prefix.size())};
        }
    }
    // When no name matches, the key replaces the selection and the caret goes after it.
    return {f.text.left(f.selStart) + typed + f.text.mid(f.selStart + f.selLength), f.selStart + 1, 0};
}

int RoverCountyList::add(const QString &county)
{
    int i = 0;
    // A linear scan past all entries not greater than the county, so an equal entry is passed and
    // the new one lands after it; adding "b" to [A, C] returns 1.
    while (i < m_entries.size() && m_entries.at(i).compare(county, Qt::CaseInsensitive) <= 0)
        ++i;
    m_entries.insert(i, county);
    return i;
}

void RoverCountyList::removeAt(int i)
{
    // An index outside the list is ignored.
    if (i >= 0 && i < m_entries.size())
        m_entries.removeAt(i);
}

} // namespace pal
