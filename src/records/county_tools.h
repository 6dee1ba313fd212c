#pragma once
// County helpers of the county dialogs and the CW messages: the check of a
// typed county, the type-ahead completion of county names, the abbreviation
// sent in CW, and the rover's list of counties on a county line.

#include <QString>
#include <QStringList>

namespace pal {

class CountyTable;

// True when the text equals a county name of the table (letter case ignored).
bool IsCountyName(const CountyTable &counties, const QString &text);

// The county's abbreviation for CW: the abbreviation of the first table row
// whose name equals `name` (letter case ignored) when that abbreviation is
// not empty and shorter than the name; otherwise the name itself.
QString AbbreviateCounty(const CountyTable &counties, const QString &name);

// A county entry field as the type-ahead sees it: its text, the caret (the
// start of the selection when there is one) and the selection's length.
struct CountyEntry {
    QString text;
    int selStart = 0;
    int selLength = 0;
    bool operator==(const CountyEntry &) const = default;
};

// One printable key typed into a county field. Typing at the start replaces
// the whole text; the first letter and a letter after a blank inside the
// name become capitals; the typed prefix is completed with the rest of the
// county name of the highest table row it begins (letter case ignored), the
// rest selected. Without a match the key is inserted in place of the
// selection. Returns the field afterwards. Without blankEmpties a blank typed
// at the start is inserted and keeps the rest (the contact editors).
CountyEntry CountyTypeAhead(const CountyTable &counties, const CountyEntry &field, QChar key,
                            bool blankEmpties = true);

// The counties of a rover standing on a county line, kept in alphabetical
// order (letter case ignored) as a sorted list box keeps them. Entry 0 is the
// county sent; every contact is logged again for each further entry. The
// list takes a county twice if asked to.
class RoverCountyList {
public:
    const QStringList &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QString &at(int i) const { return m_entries.at(i); }

    // Files the county in its alphabetical place (after equal entries) and
    // returns that index.
    int add(const QString &county);
    void removeAt(int i);
    void clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};

} // namespace pal
