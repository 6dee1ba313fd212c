#pragma once
// A list of names kept in alphabetical order without regard to letter case,
// as the window's sorted list boxes show them, with fast case-free lookup.

#include <QHash>
#include <QStringList>

namespace pal {

class SortedNameList {
public:
    const QStringList &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void clear();

    bool contains(const QString &name) const { return m_counts.contains(name.toUpper()); }
    // Adds the name at its sorted place (after equal names), duplicates allowed.
    void add(const QString &name);
    // Adds the name unless an entry equals it; true when added.
    bool addUnique(const QString &name);
    // Removes the first entry equal to the name; true when one was removed.
    bool removeFirst(const QString &name);

    static bool lessNoCase(const QString &a, const QString &b);

private:
    QStringList m_items;
    QHash<QString, int> m_counts; // upper-case name -> entries
};

} // namespace pal
