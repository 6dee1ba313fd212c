// The commit of a contact (Mains): the post-contest date and time, the
// field checks shown with their message and focus, the dupe test and the
// write, each at the contest desk.

#include "logwindow/log_window_core.h"

#include "logwindow/call_warnings.h"
#include "logwindow/oper_time.h"
#include "logwindow/post_contest_moment.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "shell/same_text.h"
#include "shell/session.h"

#include <utility>

namespace pal {

void LogWindowCore::Mains()
{
    // A contact is committed whole or not at all, and one commit at a time.
    if (m_committing || refuseUnlessReady())
        return;
    EntryOperation op(m_entry);
    m_committing = true;
    const StationRecord &st = session.station();
    bool checked = false;
    if (!inState()) {
        if (LoggedOn == 0)
            cmdLogOn_Click();
        checked = postContestCheck();
        if (checked) {
            SectionInvalid = 0;
            CheckRequiredFields();
            replaceCountyAbbreviation();
            CheckCounty();
            DupCheck();
        }
    } else {
        checked = postContestCheck();
        if (checked) {
            if (!sameText(text(EntryField::txtCntry), st.PartyState))
                setText(EntryField::txtSec, QString());
            if (LoggedOn == 0)
                cmdLogOn_Click();
            CheckRequiredFields();
            SectionInvalid = 0;
            if (text(EntryField::txtCntry).size() == 2)
                CheckSection();
            replaceCountyAbbreviation();
            DupCheck();
            // The county of a line that a dupe has emptied is not checked.
            afterDupePrompt([this] {
                CountyInvalid = 0;
                if (!text(EntryField::txtSec).isEmpty())
                    CheckCounty();
            });
        }
    }
    if (!checked) {
        m_committing = false;
        return;
    }
    // The rest follows a dupe's spoken word; no other commit starts before.
    afterDupePrompt([this] { finishCommit(); });
}

void LogWindowCore::finishCommit()
{
    // One reading of the clock dates the contact and ages the rates.
    const QDateTime now = utcNow();
    const bool writeFailed = !commitChecksFailed() && !commitContact(now);
    const bool committed = !writeFailed && !commitChecksFailed();
    // After a commit and after a dupe the line is emptied; after any other
    // failed check, and when the contact could not be written, it stays.
    if (!writeFailed && !FieldMissing && !SectionInvalid && !CountyInvalid)
        resetEntryLine();
    clearDupeLine();
    showRates(now);
    // A contact that could not be written keeps its frequency for the retry.
    if (!writeFailed)
        m_desk->setPendingFreq(QString());
    m_committing = false;
    // A rover's further counties follow only a contact that was written.
    if (committed && inState() && session.prefs.IsRover == 1 && roverRelogIndex() == 0)
        RelogRoverCounties();
}

void LogWindowCore::replaceCountyAbbreviation()
{
    const QString name = session.counties.LookupCountyName(text(EntryField::txtSec));
    if (!name.isEmpty())
        setText(EntryField::txtSec, name);
}

bool LogWindowCore::postContestCheck()
{
    if (!m_entry.postContestVisible())
        return true;
    const PostContestMoment m = readPostContestMoment(text(EntryField::txtPostConDate),
                                                      text(EntryField::txtPostConTime));
    // A date read is shown as the log stores it; the time then as read, or
    // with the colon put in when it could not be read.
    if (!m.date.isEmpty()) {
        setText(EntryField::txtPostConDate, m.date);
        if (m.ok() || m.time != text(EntryField::txtPostConTime))
            setText(EntryField::txtPostConTime, m.time);
    }
    if (!m.ok()) {
        setDialog(m.error);
        session.dialogs.beep();
        return false;
    }
    return true;
}

void LogWindowCore::contactDate(ContactDraft &d) const { contactDate(d, utcNow()); }

void LogWindowCore::contactDate(ContactDraft &d, const QDateTime &utc) const
{
    if (m_entry.postContestVisible()) {
        d.date = text(EntryField::txtPostConDate);
        d.time = text(EntryField::txtPostConTime);
    } else {
        d.date = logDate(utc.date());
        d.time = logTime(utc.time());
    }
}

ContactDraft LogWindowCore::entryDraft(const QDateTime &utc) const
{
    ContactDraft d = entryFields();
    contactDate(d, utc);
    return d;
}

ContactDraft LogWindowCore::entryFields() const
{
    const StationRecord &st = session.station();
    ContactDraft d;
    d.call = text(EntryField::txtCall);
    d.rstSent = text(EntryField::txtRSTS);
    d.rstRcvd = text(EntryField::txtRSTR);
    d.county = text(EntryField::txtSec);
    d.spc = text(EntryField::txtCntry);
    d.countySent = st.OwnCounty;
    d.mode = st.CurrentMode;
    d.band = st.CurrentBand;
    d.freq = m_desk->pendingFreq();
    return d;
}

// Stores the contact in memory and in log.txt; false, with the reason on the
// message line, when it could not be written (nothing is kept then).
bool LogWindowCore::commitContact(const QDateTime &utc) { return showWritten(m_desk->write(entryDraft(utc))); }

// The lists and the score follow the desk's count of the contact.
bool LogWindowCore::showWritten(const CommitOutcome &out)
{
    if (!out) {
        session.dialogs.beep();
        setDialog(out.message);
        return false;
    }
    setDialog(QString());
    clearDupeLine();
    return true;
}

namespace {
EntryField entryFieldOf(DraftField f)
{
    switch (f) {
    case DraftField::Call: return EntryField::txtCall;
    case DraftField::RstRcvd: return EntryField::txtRSTR;
    case DraftField::Spc: return EntryField::txtCntry;
    case DraftField::County: return EntryField::txtSec;
    case DraftField::RstSent: return EntryField::txtRSTS;
    case DraftField::None: break;
    }
    return EntryField::None;
}
} // namespace

void LogWindowCore::showCheckFailure(const CommitOutcome &out)
{
    session.dialogs.beep();
    setDialog(out.message);
    moveFocus(entryFieldOf(out.field));
}

void LogWindowCore::CheckRequiredFields()
{
    FieldMissing = 0;
    for (const CommitOutcome &out : m_desk->missingFields(entryFields())) {
        FieldMissing = 1;
        showCheckFailure(out);
    }
}

void LogWindowCore::CheckSection()
{
    SectionInvalid = 1;
    if (const auto out = m_desk->invalidSection(entryFields())) {
        showCheckFailure(*out);
        return;
    }
    SectionInvalid = 0;
    if (view.Label19.isEmpty()) {
        view.Label19 = QStringLiteral("NA");
        changed(EntryCaptions);
    }
}

void LogWindowCore::CheckCounty()
{
    CountyInvalid = 1;
    if (const auto out = m_desk->invalidCounty(entryFields())) {
        showCheckFailure(*out);
        return;
    }
    CountyInvalid = 0;
}

void LogWindowCore::DupCheck()
{
    m_dupeHold.clear();
    // An empty county (and in-state state field) takes the value of the
    // oldest contact with the call.
    ContactDraft d = entryFields();
    const ContestDesk::DupeTest test = m_desk->dupeTest(d);
    if (test.countyFilled) {
        setText(EntryField::txtSec, d.county);
        selectAll(EntryField::txtSec);
    }
    if (test.spcFilled) {
        setText(EntryField::txtCntry, d.spc);
        selectAll(EntryField::txtCntry);
    }
    if (test.dupe)
        reportDupe(test.dupe);
    if (dupeFound() == 1)
        afterDupePrompt([this] { resetEntryLine(); });
}

void LogWindowCore::reportDupe(int n)
{
    setDialog(duplicateMessage(session.log.record(n), n, variant), true);
    clearDupeLine();
    session.dialogs.beep();
    // The spoken word, at every level; with voice navigation on it is heard
    // whole before the call field and its own prompt come back.
    voiceKeyer().BlindKeyPhone(QStringLiteral("Dupe"));
    m_dupeHold.set(session.clock.localNow());
    if (session.prefs.VoiceNavLevel > 0 && voiceKeyer().promptPlaying())
        m_dupePromptWait.start();
}

void LogWindowCore::HoldDupeFlag() { m_dupeHold.hold(session.clock.localNow()); }

void LogWindowCore::endDupePromptWait()
{
    // The hold of the in-state window counts from the end of the word.
    m_dupeHold.restart(session.clock.localNow());
    {
        EntryOperation op(m_entry);
        m_dupePromptWait.runQueued();
    }
    m_dupePromptWait.speakHeld();
    if (!m_dupePromptWait.waiting())
        emit dupePromptWaitEnded();
}

} // namespace pal
