/*
 * Shares one search between county and country completion. completeWithName appends the key's text
 * to what is left of the caret and scans the rows from the last one down, so the highest-numbered
 * matching name wins. The wrappers differ in the name field read and in returning a flag or the
 * row.
 */
#include "logwindow/name_completion.h"

#include "shell/key_ascii.h"

namespace pal {

namespace {

template <typename Rows, typename Name>
int completeWithName(EntryText &field, int key, const Rows &rows, Name name)
{
    const QString typed = field.text.left(field.selStart) + keyascii::text(key);
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const QString &candidate = name(rows[size_t(i)]);
        // Example: "Ka" before the caret plus the key "n" gives "Kan". "Kansas" then leaves text
        // "Kansas", selStart 3 and selLength 3.
        if (candidate.size() >= typed.size() && candidate.startsWith(typed, Qt::CaseInsensitive)) {
            field.text = typed + candidate.mid(typed.size());
            field.selStart = int(typed.size());
            field.selLength = int(candidate.size() - typed.size());
            return i;
        }
    }
    return -1;
}

} // namespace

bool completeCountyName(EntryText &field, int key, const std::vector<CountyRow> &rows)
{
    return completeWithName(field, key, rows, [](const CountyRow &r) -> const QString & { return r.CountyName; }) >= 0;
}

int completeCountryName(EntryText &field, int key, const std::vector<CountryRow> &rows)
{
    return completeWithName(field, key, rows, [](const CountryRow &r) -> const QString & { return r.CountryName; });
}

} // namespace pal
