/*
 * Carries a contact from draft to log. The checks go to ContactChecks, dupe tests use a dupe index
 * rebuilt from the session's log when its size no longer matches, and recordOf strips what a
 * log.txt field cannot hold. store appends to the in-memory log and to log.txt before the
 * scoreboard counts the contact. Band and mode changes save the preferences and then recount from
 * log.txt, and rig polls pass through the radio band table. relogRover sends the last record
 * through commit once per further county, swapping the station's own county meanwhile and
 * restoring it afterwards.
 */
#include "contest/contest_desk.h"

#include "contest/bands.h"
#include "contest/contact_checks.h"
#include "shell/same_text.h"
#include "shell/session.h"

namespace pal {

namespace {

// A text as it may stand between the quotes of a log.txt line.
QString forLog(QString s)
{
    // Double quotes and every character below 32 are dropped: K1"AB becomes K1AB, and a tab or
    // newline cannot break the quoted line.
    s.remove(QLatin1Char('"'));
    s.removeIf([](QChar c) { return c.unicode() < 32; });
    return s;
}

} // namespace

DeskRules DeskRules::of(StationKind kind)
{
    DeskRules r;
    r.kind = kind;
    // All three in-state behaviours follow the one station kind.
    const bool in = kind == StationKind::InState;
    r.logsStateAndCountySent = in;
    r.relogsRover = in;
    r.countyListsByMode = in;
    return r;
}

ContestDesk::ContestDesk(Session &session, StationKind kind, QObject *parent)
    : QObject(parent), m_session(session), m_rules(DeskRules::of(kind)), m_board(kind)
{
    m_board.score.worked.reset(0);
}

const DupeIndex &ContestDesk::dupeIndex()
{
    // Every change of the log passes a commit or a reload; a log of another
    // length is indexed anew all the same.
    if (m_board.dupes.size() != m_session.log.count())
        m_board.dupes.build(m_session.log.records());
    return m_board.dupes;
}

// ------------------------------------------------------ the log and standing

TableResult ContestDesk::loadCountyTable()
{
    const TableResult r = m_session.counties.LoadCountyTable(m_session.folders.WorkDir,
                                                              m_session.station().PartyState);
    // ready() depends on this flag, so a failed load blocks logging until a later load succeeds;
    // the board takes the county table either way.
    m_countyTableOk = bool(r);
    m_board.setCountyTable(m_session.counties);
    return r;
}

bool ContestDesk::ready() const { return m_countyTableOk && m_session.log.loaded(); }

QString ContestDesk::countyListMode() const
{
    // Empty unless the by-mode option is on, which setCountyListsOfCurrentMode allows only when
    // the rules permit it (in-state).
    return m_countyListsByMode ? m_session.station().CurrentMode : QString();
}

void ContestDesk::recount()
{
    // logLoaded carries the load result even when it failed, and the board is rebuilt from
    // whatever records the log then holds.
    const LogStore::Result loaded = m_session.log.LoadLog();
    emit logLoaded(loaded);
    m_board.build(m_session.log.records(), m_session.counties, countyListMode());
    emit recounted();
}

// ------------------------------------------------------------- a contact

std::vector<CommitOutcome> ContestDesk::missingFields(const ContactDraft &d) const
{
    return ContactChecks::missingFields(d, kind(), m_session.prefs.Station.PartyState);
}

std::optional<CommitOutcome> ContestDesk::invalidSection(const ContactDraft &d) const
{
    return ContactChecks::invalidSection(d);
}

std::optional<CommitOutcome> ContestDesk::invalidCounty(const ContactDraft &d) const
{
    return ContactChecks::invalidCounty(d, m_board.countyIndex);
}

ContestDesk::DupeTest ContestDesk::dupeTest(ContactDraft &d)
{
    DupeTest test;
    const LogStore &log = m_session.log;
    DupeKey key;
    key.call = d.call;
    key.band = d.band;
    key.mode = d.mode;
    key.countySent = d.countySent;
    const bool inState = kind() == StationKind::InState;
    // Once the draft's county is filled from the first contact with the call, that same county is
    // compared against every later contact; the key is refreshed before each isDupe.
    for (int i : dupeIndex().withCall(log.records(), key.call)) {
        const ContactRecord &r = log.record(i);
        if (d.county.isEmpty()) {
            d.county = r.LogCounty();
            test.countyFilled = true;
        }
        if (inState && d.spc.isEmpty()) {
            d.spc = r.LogSpc();
            test.spcFilled = true;
        }
        key.county = d.county;
        if (isDupe(r, key, kind())) {
            test.dupe = i;
            break;
        }
    }
    return test;
}

ContactRecord ContestDesk::recordOf(const ContactDraft &d) const
{
    ContactRecord r;
    r.setLogCall(forLog(d.call));
    r.setLogRstSent(forLog(d.rstSent));
    r.setLogRstRcvd(forLog(d.rstRcvd));
    r.setLogCounty(forLog(d.county));
    if (m_rules.logsStateAndCountySent) {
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

int ContestDesk::dupeOf(const ContactDraft &d)
{
    DupeKey key;
    key.call = d.call;
    key.band = d.band;
    key.mode = d.mode;
    key.county = d.county;
    key.countySent = d.countySent;
    return dupeIndex().findDupe(m_session.log.records(), key, kind());
}

CommitOutcome ContestDesk::store(const ContactRecord &r)
{
    LogStore &log = m_session.log;
    CommitOutcome out;
    // A full log is refused before the file or the index is touched.
    if (log.count() >= LogStore::MaxRecords) {
        out.kind = CommitOutcome::WriteFailed;
        out.message = QStringLiteral("The log is full (%1 contacts) - the contact was not logged!")
                          .arg(formatGrouped(LogStore::MaxRecords));
        return out;
    }
    // Called while the log still lacks the new record, so any rebuild covers only the earlier
    // contacts.
    dupeIndex(); // indexed up to the contact before this one
    log.addRecord(r);
    const LogStore::Result written = log.AppendLogRecord();
    if (!written) {
        // A failed append takes the record back out, so the in-memory log and log.txt keep the
        // same length.
        log.removeLastRecord();
        out.kind = CommitOutcome::WriteFailed;
        out.message = written.message + QStringLiteral(" - the contact was not logged!");
        return out;
    }
    // Record numbers start at 1: after the fifth record is added, count() is 5 and record(5) is
    // the new contact.
    out.record = log.count();
    const ScoreChange change = m_board.addContact(log.record(out.record));
    emit contactAdded(out.record, change);
    return out;
}

CommitOutcome ContestDesk::commit(const ContactDraft &d)
{
    // dupeOf gives 0 for none, so any nonzero record makes this a Dupe that names the earlier
    // contact.
    if (const int n = dupeOf(d)) {
        CommitOutcome out;
        out.kind = CommitOutcome::Dupe;
        out.record = n;
        return out;
    }
    return write(d);
}

// ---------------------------------------------------------- band and mode

const QStringList &ContestDesk::bandTexts()
{
    // Built once from ContestBands on the first call and shared by every later call.
    static const QStringList bands = [] {
        QStringList l;
        for (const ContestBand &b : ContestBands)
            l << QLatin1String(b.band);
        return l;
    }();
    return bands;
}

int ContestDesk::bandItemOf(const QString &band)
{
    const QStringList &bands = bandTexts();
    for (int i = 0; i < bands.size(); ++i) {
        // The index is the menu position: "40" gives 2, and "30" gives -1 since it is not a
        // contest band.
        if (sameText(bands[i], band))
            return i;
    }
    return -1;
}

QString ContestDesk::formatFrequency(float mhz)
{
    // Always a point; nothing before it below 1 MHz (".500").
    QString text = QString::number(double(mhz), 'f', 3);
    // QString::number gives "0.500" for 0.5, which is trimmed to ".500"; -0.25 becomes "-.250";
    // 7.025 stays "7.025".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

void ContestDesk::selectBand(const QString &band)
{
    const int item = bandItemOf(band);
    if (item < 0)
        return;
    // The menu's own spelling is stored, not the caller's text.
    m_session.station().CurrentBand = bandTexts().at(item);
    emit bandChanged();
    m_session.SaveQsoPrefs();
    // recount reloads log.txt and rebuilds the board; bandChanged is emitted before it, whereas
    // selectMode signals only after its recount.
    recount();
}

void ContestDesk::selectMode(const QString &mode)
{
    m_session.station().CurrentMode = mode;
    m_session.SaveQsoPrefs();
    recount();
    emit modeChanged();
}

void ContestDesk::BandFreqConversion(float &frequencyValue)
{
    // A poll on the same band costs nothing but the frequency text; a new band
    // reloads and recounts the log.
    const RadioBand *range = radioBandOf(frequencyValue);
    // Only bands marked switches move the window, and only when the band differs: 14.2 selects
    // "20", 10.12 falls in "30" and changes nothing, and 10200 is "10" but does not switch.
    if (range && range->switches && !sameText(m_session.station().CurrentBand, QLatin1String(range->band)))
        selectBand(QLatin1String(range->band));
    // The text is kept on every poll, even outside every band.
    m_pendingFreq = formatFrequency(frequencyValue);
}

void ContestDesk::ModeSelection(QString &strMode)
{
    // Empty or unchanged modes are ignored, and only PH and CW are taken; the stored spelling is
    // the literal, not the rig's text.
    if (strMode.isEmpty() || sameText(strMode, m_session.station().CurrentMode))
        return;
    if (sameText(strMode, QStringLiteral("PH")))
        selectMode(QStringLiteral("PH"));
    else if (sameText(strMode, QStringLiteral("CW")))
        selectMode(QStringLiteral("CW"));
}

// ------------------------------------------------------------------ rover

void ContestDesk::relogRover(const QStringList &counties, const RelogHooks &hooks)
{
    LogStore &log = m_session.log;
    // Runs only in-state, when no relog is already under way, with at least one further county and
    // at least one record.
    if (!m_rules.relogsRover || m_roverRelogIndex != 0 || counties.size() < 2 || log.count() < 1)
        return;

    // A copy: the records grow while the loop runs.
    const ContactRecord logged = log.record(log.count());
    StationRecord &st = m_session.station();
    const QString countySent = st.OwnCounty;

    // Entry 0 was the county typed, so relogging starts at 1; m_roverRelogIndex tells which county
    // is out while commit runs.
    for (int i = 1; i < counties.size(); ++i) {
        m_roverRelogIndex = i;
        st.OwnCounty = counties.at(i);
        emit countySentChanged();

        // The contact as it was logged, with this county sent, dated as a
        // commit now dates it; the entry checks passed for it already.
        ContactDraft d;
        d.call = logged.LogCall();
        d.rstSent = logged.LogRstSent();
        d.rstRcvd = logged.LogRstRcvd();
        d.spc = logged.LogSpc();
        d.county = logged.LogCounty();
        d.countySent = st.OwnCounty;
        hooks.date(d);
        // Band and mode are the station's current ones, not those of the logged record.
        d.mode = st.CurrentMode;
        d.band = st.CurrentBand;
        d.freq = logged.LogFreq();

        // A dupe is only reported through the hook, and the loop goes on to the next county.
        const CommitOutcome out = commit(d);
        hooks.relogged(d, out);
        // A write failure leaves the remaining counties untried; the own county is still restored
        // below.
        if (out.kind == CommitOutcome::WriteFailed) {
            // The contact stays with its frequency for another try.
            m_pendingFreq = d.freq;
            break;
        }
        // A written contact or a dupe clears the pending frequency.
        m_pendingFreq.clear();
    }

    // Restored whether the loop finished or broke off.
    st.OwnCounty = countySent;
    emit countySentChanged();
    m_roverRelogIndex = 0;
}

} // namespace pal
