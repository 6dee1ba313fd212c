/*
 * Builds a log's contest standing and keeps it current. fromLog sets the county index before
 * build, because computeScore counts county multipliers on that index, not on the table passed to
 * build. addContact then advances the score, the county lists and the dupe index for one appended
 * contact.
 */
#include "contest/scoreboard.h"

namespace pal {

Scoreboard Scoreboard::fromLog(const std::vector<ContactRecord> &log, const CountyTable &table, StationKind kind)
{
    Scoreboard board(kind);
    board.setCountyTable(table);
    board.build(log, table);
    return board;
}

void Scoreboard::build(const std::vector<ContactRecord> &log, const CountyTable &table, const QString &countyListMode)
{
    score = computeScore(log, countyIndex, m_kind);
    countyLists.fill(log, table, countyListMode);
    dupes.build(log);
}

ScoreChange Scoreboard::addContact(const ContactRecord &r)
{
    ScoreChange change;
    change.countyLists = countyLists.update(r.LogCounty());
    score.countContact(r, m_kind);
    change.newStateRow = score.markWorked(r, countyIndex, m_kind);
    if (m_kind == StationKind::InState)
        change.dxCountry = score.addWorkedCountry(r.LogSpc(), r.LogBand());
    dupes.add(r);
    return change;
}

} // namespace pal
