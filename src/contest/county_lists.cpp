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
    TextMemo<bool> listed;
    TextMemo<bool, 16> modeCounts;
    for (const ContactRecord &r : records) {
        if (r.LogCounty.isEmpty())
            continue;
        if (!onlyMode.isEmpty() && !modeCounts.get(r.LogMode, [&](const QString &m) {
                return m.compare(onlyMode, Qt::CaseInsensitive) == 0;
            }))
            continue;
        bool &done = listed.get(r.LogCounty, [](const QString &) { return false; });
        if (!done) {
            worked.addUnique(r.LogCounty);
            done = true;
        }
    }
    for (const QString &c : worked.items())
        remaining.removeFirst(c);
}

bool CountyLists::update(const QString &county)
{
    if (county.isEmpty())
        return false;
    const bool added = worked.addUnique(county);
    const bool removed = remaining.removeFirst(county);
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
