/*
 * Turns a contact draft into a log record, tests it against the scoreboard's dupe index, and
 * appends it to the log store. commit() runs dupeOf() and calls write() only when no earlier
 * contact matches. write() checks capacity, adds the record in memory, appends it to the file, and
 * removes it again if that fails. The index is rebuilt whenever its size differs from the log's
 * count, and is extended by one after each write that succeeds.
 */
#include "logwindow/contact_commit.h"

#include "shell/log_store.h"

namespace pal {

namespace {

// A text as it may stand between the quotes of a log.txt line.
QString forLog(QString s)
{
    s.remove(QLatin1Char('"'));
    // Control characters below 32 are dropped as well as quotes.
    s.removeIf([](QChar c) { return c.unicode() < 32; });
    return s;
}

} // namespace

ContactRecord ContactCommit::recordOf(const ContactDraft &d) const
{
    ContactRecord r;
    r.setLogCall(forLog(d.call));
    r.setLogRstSent(forLog(d.rstSent));
    r.setLogRstRcvd(forLog(d.rstRcvd));
    r.setLogCounty(forLog(d.county));
    // The state field and the county sent are stored only for an in-state station.
    if (m_kind == StationKind::InState) {
        r.setLogSpc(forLog(d.spc));
        r.setLogCountySent(forLog(d.countySent));
    }
    r.setLogDate(forLog(d.date));
    r.setLogTime(forLog(d.time));
    r.setLogMode(forLog(d.mode));
    r.setLogBand(forLog(d.band));
    r.setLogFreq(forLog(d.freq));
    return r;
}

const DupeIndex &ContactCommit::dupes() const
{
    // Every change of the log passes a commit or a reload; a log of another
    // length is indexed anew all the same.
    if (m_board.dupes.size() != m_log.count())
        m_board.dupes.build(m_log.records());
    return m_board.dupes;
}

int ContactCommit::dupeOf(const ContactDraft &d) const
{
    DupeKey key;
    key.call = d.call;
    key.band = d.band;
    key.mode = d.mode;
    key.county = d.county;
    key.countySent = d.countySent;
    return dupes().findDupe(m_log.records(), key, m_kind);
}

CommitOutcome ContactCommit::write(const ContactDraft &d)
{
    CommitOutcome out;
    if (m_log.count() >= LogStore::MaxRecords) {
        out.kind = CommitOutcome::WriteFailed;
        out.message = QStringLiteral("The log is full (%1 contacts) - the contact was not logged!")
                          .arg(formatGrouped(LogStore::MaxRecords));
        return out;
    }
    // This is read before the record is added. Only an index already in step with the log is
    // extended here; any other index is rebuilt by the next dupes() call.
    const bool indexed = dupes().size() == m_log.count();
    m_log.addRecord(recordOf(d));
    const LogStore::Result written = m_log.AppendLogRecord();
    if (!written) {
        m_log.removeLastRecord();
        out.kind = CommitOutcome::WriteFailed;
        out.message = written.message + QStringLiteral(" - the contact was not logged!");
        return out;
    }
    // Record numbers start at 1, so the new record's number is the new count: the 12th contact
    // becomes record 12.
    out.record = m_log.count();
    if (indexed)
        m_board.dupes.add(m_log.record(out.record));
    return out;
}

CommitOutcome ContactCommit::commit(const ContactDraft &d)
{
    // dupeOf() returns 0 for no dupe, so any non-zero record number refuses the draft.
    if (const int n = dupeOf(d)) {
        CommitOutcome out;
        out.kind = CommitOutcome::Dupe;
        out.record = n;
        return out;
    }
    return write(d);
}

} // namespace pal
