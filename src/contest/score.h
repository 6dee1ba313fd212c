#pragma once
// QSO points, mode counts and multipliers of a log, and the claimed score,
// by the contest's rules. The same computation serves the logging window's
// recount and any report that needs the score of the log.

#include "contest/name_list.h"
#include "contest/rules.h"
#include "shell/contact.h"

#include <QHash>
#include <array>
#include <vector>

namespace pal {

class CountyTable;

// Case-free lookup of a county name in the county table (first row wins).
class CountyIndex {
public:
    void build(const CountyTable &table);
    int find(const QString &name) const { return m_rows.value(name.toUpper(), 0); } // 1-based, 0 = none
    int rows() const { return m_count; }

private:
    QHash<QString, int> m_rows;
    int m_count = 0;
};

// Worked marks: states and provinces by row of the state/province table,
// counties by row of the county table (every row, whatever its number).
struct WorkedFlags {
    std::vector<quint8> states;   // index 1..SpcCount
    std::vector<quint8> counties; // index 1..CountyCount
    void reset(int countyCount);
    int count() const;
    // Counties of the table marked worked.
    int countyCount() const;
};

// The DX countries worked on each band, in the order they were first worked.
class DxCountryLists {
public:
    static constexpr int MaxEntries = 1000;
    static constexpr std::array<const char *, 7> Bands = {"160", "80", "40", "20", "15", "10", "6"};

    static int bandIndex(const QString &band); // -1 for a band without a list
    void clear();
    bool contains(const QString &band, const QString &country) const;
    // Adds a country not yet listed on the band; false when the band has no
    // list, the country is listed or the list is full.
    bool add(const QString &band, const QString &country);
    const QStringList &list(int bandIdx) const { return m_lists[size_t(bandIdx)]; }
    int count(const QString &band) const;

private:
    std::array<QStringList, 7> m_lists;
    std::array<QHash<QString, int>, 7> m_keys;
};

struct ScoreState {
    double QsoPoints = 0;
    double PhQsoCount = 0;
    double CwQsoCount = 0;
    double DgQsoCount = 0;
    int MultiplierCount = 0; // states and provinces plus counties worked
    WorkedFlags worked;
    DxCountryLists dxByBand;  // in-state only
    SortedNameList dxAll;     // in-state only: every DX country once

    enum ModeCount { Phone, Cw, Other };
    static ModeCount modeCountOf(const QString &mode);

    // Adds one contact's points and its mode count.
    void countContact(const ContactRecord &r, LogWindowVariant variant);
    void countContact(ModeCount mode, bool mobile);
    // Marks the state (in-state) and county of a new contact; returns the row
    // of a state newly marked, else 0. MultiplierCount follows.
    int markWorked(const ContactRecord &r, const CountyIndex &counties, LogWindowVariant variant);
    // Marks a row of the state/province table (true when newly marked) and
    // a row of the county table; row 0 marks nothing.
    bool markState(int row);
    void markCounty(int row);
    // Adds a DX country of a new contact to its band list and the whole list;
    // true when the whole list gained it.
    bool addWorkedCountry(const QString &spc, const QString &band);

    int multipliers() const { return MultiplierCount + dxAll.size(); }
    double claimedScore() const { return QsoPoints * double(multipliers()); }
};

// The score of a whole log.
ScoreState computeScore(const std::vector<ContactRecord> &records, const CountyIndex &counties,
                        LogWindowVariant variant);

// Whole numbers grouped by thousands with commas: "###,##0".
QString formatGrouped(double value);

} // namespace pal
