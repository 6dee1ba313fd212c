#include "contest/county_lists.h"

#include "shell/tables.h"

namespace pal {

void CountyLists::fill(const std::vector<ContactRecord> &records, const CountyTable &table,
                       const QString &onlyMode)
{
    remaining.clear();
    for (const CountyRow &row : table.rows)
        remaining.add(row.CountyName);
    worked.clear();
    for (const ContactRecord &r : records) {
        if (r.LogCounty.isEmpty())
            continue;
        if (!onlyMode.isEmpty() && r.LogMode.compare(onlyMode, Qt::CaseInsensitive) != 0)
            continue;
        worked.addUnique(r.LogCounty);
    }
    for (const QString &c : worked.items())
        remaining.removeFirst(c);
}

void CountyLists::update(const QString &county)
{
    if (county.isEmpty())
        return;
    worked.addUnique(county);
    remaining.removeFirst(county);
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
