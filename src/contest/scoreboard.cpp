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

void Scoreboard::addContact(const ContactRecord &r)
{
    score.countContact(r, m_kind);
    score.markWorked(r, countyIndex, m_kind);
    if (m_kind == StationKind::InState)
        score.addWorkedCountry(r.LogSpc(), r.LogBand());
    countyLists.update(r.LogCounty());
    dupes.add(r);
}

} // namespace pal
