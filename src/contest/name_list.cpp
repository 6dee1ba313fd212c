/*
 * Keeps m_items sorted without regard to case, and m_counts, which counts entries per upper-cased
 * name. Every change goes through both, so contains can answer from the hash alone.
 */
#include "contest/name_list.h"

#include <algorithm>

namespace pal {

bool SortedNameList::lessNoCase(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void SortedNameList::clear()
{
    m_items.clear();
    m_counts.clear();
}

void SortedNameList::add(const QString &name)
{
    // upper_bound places the name after any case-free equal names, so equal names stay in
    // insertion order.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), name, lessNoCase);
    m_items.insert(at, name);
    ++m_counts[name.toUpper()];
}

bool SortedNameList::addUnique(const QString &name)
{
    if (contains(name))
        return false;
    add(name);
    return true;
}

bool SortedNameList::removeFirst(const QString &name)
{
    const QString key = name.toUpper();
    const auto it = m_counts.find(key);
    if (it == m_counts.end())
        return false;
    // Starts at the first entry not less than the name and steps on until one compares equal
    // ignoring case. When none does, both containers stay unchanged.
    auto at = std::lower_bound(m_items.begin(), m_items.end(), name, lessNoCase);
    while (at != m_items.end() && QString::compare(*at, name, Qt::CaseInsensitive) != 0)
        ++at;
    if (at == m_items.end())
        return false;
    m_items.erase(at);
    if (--it.value() == 0)
        m_counts.erase(it);
    return true;
}

} // namespace pal
