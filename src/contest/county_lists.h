#pragma once
// The counties worked and the counties still to work, as the logging window
// lists them beside the entry line.

#include "contest/name_list.h"
#include "contest/score.h"

namespace pal {

struct CountyLists {
    SortedNameList worked;
    SortedNameList remaining;

    // Rebuilds both from the table and the whole log. With a mode, only the
    // contacts of that mode count as worked.
    void fill(const std::vector<ContactRecord> &records, const CountyTable &table,
              const QString &onlyMode = QString());
    // Moves the county of a new contact to the worked list; false when
    // neither list changed (the county was worked already).
    bool update(const QString &county);

    QString workedCaption(LogWindowVariant variant) const;
    QString remainingCaption(LogWindowVariant variant) const;
};

} // namespace pal
