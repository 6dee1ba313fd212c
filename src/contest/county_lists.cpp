/*
 * Keeps two sorted county lists in step: fill starts every table county as remaining, moves each
 * county found in the log (optionally only for one mode) to worked, then strips those from
 * remaining. update applies the same move for one new contact. The captions show each list's size
 * under a label chosen by the window variant.
 */
#include "contest/county_lists.h"

#include "shell/tables.h"
#include "shell/text_memo.h"

namespace pal {

void CountyLists::fill(const std::vector<ContactRecord> &records, const CountyTable &table,
                       const QString &onlyMode)
{
    remaining.clear();
    for (const CountyRow &row : table.rows)
        remaining.add(row.CountyName);
    worked.clear();
    // A county listed once is offered in vain again.
    BytesMemo<bool> listed;
    // Caches, per distinct mode text, whether it equals onlyMode ignoring case, so each mode is
    // compared only once.
    BytesMemo<bool> modeCounts;
    for (const ContactRecord &r : records) {
        const QByteArrayView county = r.utf8(LogField::County);
        if (county.isEmpty())
            continue;
        if (!onlyMode.isEmpty() && !modeCounts.get(r.utf8(LogField::Mode), [&](QByteArrayView m) {
                return QString::fromUtf8(m).compare(onlyMode, Qt::CaseInsensitive) == 0;
            }))
            continue;
        // Keyed on the county's raw bytes, so "Adams" and "ADAMS" are separate memo entries, but
        // addUnique still rejects the second one ignoring case.
        bool &done = listed.get(county, [](QByteArrayView) { return false; });
        if (!done) {
            worked.addUnique(r.LogCounty());
            done = true;
        }
    }
    // removeFirst drops one entry per worked name, so a county listed twice in the table keeps one
    // entry in remaining.
    for (const QString &c : worked.items())
        remaining.removeFirst(c);
}

bool CountyLists::update(const QString &county)
{
    if (county.isEmpty())
        return false;
    const bool added = worked.addUnique(county);
    const bool removed = remaining.removeFirst(county);
    // A county missing from the table is still added to worked, so this returns true.
    return added || removed;
}

QString CountyLists::workedCaption(LogWindowVariant variant) const
{
    return (variant == LogWindowVariant::InState ? QStringLiteral("Cnty Wkd - ")
                                                  : QStringLiteral("Counties Worked - "))
           + QString::number(worked.size());
}

QString CountyLists::remainingCaption(LogWindowVariant variant) const
{
    return (variant == LogWindowVariant::InState ? QStringLiteral("Cnty Rem - ")
                                                  : QStringLiteral("Counties To Go - "))
           + QString::number(remaining.size());
}

} // namespace pal
