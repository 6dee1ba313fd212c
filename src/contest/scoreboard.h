#pragma once
// The contest's standing of a log: points, mode counts, multipliers and the
// claimed score, the counties worked and still to work, the DX countries by
// band, and the dupe index. Built from the log and updated per contact; the
// contest desk keeps the run's one, the logging window shows it and the
// submission file reports it.

#include "contest/county_lists.h"
#include "contest/dupe_index.h"
#include "contest/score.h"

namespace pal {

// What one contact added to the log changed beyond the points and counts.
struct ScoreChange {
    bool countyLists = false; // a county moved to the worked list
    int newStateRow = 0;      // in-state: the row of a state or province worked for the first time
    bool dxCountry = false;   // in-state: the whole DX list gained a country
};

class Scoreboard {
public:
    explicit Scoreboard(StationKind kind) : m_kind(kind) {}
    StationKind kind() const { return m_kind; }

    // The county table the county multipliers and lists are counted on.
    void setCountyTable(const CountyTable &table) { countyIndex.build(table); }
    // The standing of a whole log on a county table.
    static Scoreboard fromLog(const std::vector<ContactRecord> &log, const CountyTable &table, StationKind kind);
    // Everything from the whole log, on the county table set last. With a
    // mode, the county lists count the contacts of that mode only (the
    // in-state window's current-mode view).
    void build(const std::vector<ContactRecord> &log, const CountyTable &table,
               const QString &countyListMode = QString());
    // One contact appended to the log, counted as a recount counts it: the
    // one way the standing follows a new contact.
    ScoreChange addContact(const ContactRecord &r);

    int multipliers() const { return score.multipliers(); }
    double claimedScore() const { return score.claimedScore(); }
    // The entries of the counties-worked list (a county of a restored or
    // hand-edited log that is not in the table is listed too).
    int countiesWorked() const { return countyLists.worked.size(); }
    // The counties of the table worked: the county multipliers.
    int tableCountiesWorked() const { return score.worked.countyCount(); }

    ScoreState score;
    CountyIndex countyIndex;
    CountyLists countyLists;
    DupeIndex dupes;

private:
    StationKind m_kind;
};

} // namespace pal
