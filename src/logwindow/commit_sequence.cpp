#include "logwindow/commit_sequence.h"

#include "contest/contest_desk.h"
#include "keying/keyer_ports.h"
#include "logwindow/call_warnings.h"
#include "logwindow/entry_controller.h"
#include "logwindow/log_window_services.h"
#include "logwindow/oper_time.h"
#include "logwindow/post_contest_moment.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "records/county_tools.h"
#include "shell/same_text.h"
#include "shell/session.h"

#include <utility>

namespace pal {

CommitSequence::CommitSequence(Session &session, LogWindowVariant variant, ContestDesk &desk, EntryController &entry,
                               LogWindowServices &services, CommitWindow &window)
    : m_session(session),
      m_variant(variant),
      m_desk(desk),
      m_entry(entry),
      m_services(services),
      m_window(window),
      m_dupeHold(services),
      m_promptWait(services, DupePromptLimitMs, [this] { endDupePromptWait(); })
{
}

const QString &CommitSequence::text(EntryField f) const { return m_entry.text(f); }
void CommitSequence::setText(EntryField f, const QString &text) { m_entry.setText(f, text); }
void CommitSequence::selectAll(EntryField f) { m_entry.selectAll(f); }
void CommitSequence::moveFocus(EntryField f) { m_entry.moveFocus(f); }
void CommitSequence::beep() { m_session.dialogs.beep(); }

void CommitSequence::commit()
{
    // A contact is committed whole or not at all, and one commit at a time.
    if (m_committing || m_window.refuseUnlessReady())
        return;
    EntryOperation op(m_entry);
    m_committing = true;
    const StationRecord &st = m_session.station();
    bool checked = false;
    if (!inState()) {
        m_window.logOnIfOff();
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
            m_window.logOnIfOff();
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

void CommitSequence::finishCommit()
{
    // One reading of the clock dates the contact and ages the rates.
    const QDateTime now = m_window.utcNow();
    const bool writeFailed = !checksFailed() && !commitContact(now);
    const bool committed = !writeFailed && !checksFailed();
    // After a commit and after a dupe the line is emptied; after any other
    // failed check, and when the contact could not be written, it stays.
    if (!writeFailed && !FieldMissing && !SectionInvalid && !CountyInvalid)
        m_window.resetEntryLine();
    m_window.clearDupeLine();
    m_window.showRates(now);
    // A contact that could not be written keeps its frequency for the retry.
    if (!writeFailed)
        m_desk.setPendingFreq(QString());
    m_committing = false;
    // A rover's further counties follow only a contact that was written.
    if (committed && inState() && m_session.prefs.IsRover == 1 && m_desk.roverRelogIndex() == 0)
        RelogRoverCounties();
}

void CommitSequence::replaceCountyAbbreviation()
{
    const QString name = m_session.counties.LookupCountyName(text(EntryField::txtSec));
    if (!name.isEmpty())
        setText(EntryField::txtSec, name);
}

bool CommitSequence::postContestCheck()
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
        m_window.setDialog(m.error, false);
        beep();
        return false;
    }
    return true;
}

void CommitSequence::contactDate(ContactDraft &d, const QDateTime &utc) const
{
    if (m_entry.postContestVisible()) {
        d.date = text(EntryField::txtPostConDate);
        d.time = text(EntryField::txtPostConTime);
    } else {
        d.date = logDate(utc.date());
        d.time = logTime(utc.time());
    }
}

ContactDraft CommitSequence::entryFields() const
{
    const StationRecord &st = m_session.station();
    ContactDraft d;
    d.call = text(EntryField::txtCall);
    d.rstSent = text(EntryField::txtRSTS);
    d.rstRcvd = text(EntryField::txtRSTR);
    d.county = text(EntryField::txtSec);
    d.spc = text(EntryField::txtCntry);
    d.countySent = st.OwnCounty;
    d.mode = st.CurrentMode;
    d.band = st.CurrentBand;
    d.freq = m_desk.pendingFreq();
    return d;
}

bool CommitSequence::commitContact(const QDateTime &utc)
{
    ContactDraft d = entryFields();
    contactDate(d, utc);
    return showWritten(m_desk.write(d));
}

// The lists and the score follow the desk's count of the contact.
bool CommitSequence::showWritten(const CommitOutcome &out)
{
    if (!out) {
        beep();
        m_window.setDialog(out.message, false);
        return false;
    }
    m_window.setDialog(QString(), false);
    m_window.clearDupeLine();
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

void CommitSequence::showCheckFailure(const CommitOutcome &out)
{
    beep();
    m_window.setDialog(out.message, false);
    moveFocus(entryFieldOf(out.field));
}

void CommitSequence::CheckRequiredFields()
{
    FieldMissing = 0;
    for (const CommitOutcome &out : m_desk.missingFields(entryFields())) {
        FieldMissing = 1;
        showCheckFailure(out);
    }
}

void CommitSequence::CheckSection()
{
    SectionInvalid = 1;
    if (const auto out = m_desk.invalidSection(entryFields())) {
        showCheckFailure(*out);
        return;
    }
    SectionInvalid = 0;
    m_window.showStateChecked();
}

void CommitSequence::CheckCounty()
{
    CountyInvalid = 1;
    if (const auto out = m_desk.invalidCounty(entryFields())) {
        showCheckFailure(*out);
        return;
    }
    CountyInvalid = 0;
}

void CommitSequence::DupCheck()
{
    m_dupeHold.clear();
    // An empty county (and in-state state field) takes the value of the
    // oldest contact with the call.
    ContactDraft d = entryFields();
    const ContestDesk::DupeTest test = m_desk.dupeTest(d);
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
        afterDupePrompt([this] { m_window.resetEntryLine(); });
}

void CommitSequence::reportDupe(int n)
{
    m_window.setDialog(duplicateMessage(m_session.log.record(n), n, m_variant), true);
    m_window.clearDupeLine();
    beep();
    // The spoken word, at every level; with voice navigation on it is heard
    // whole before the call field and its own prompt come back.
    VoiceKeyerPort &voice = m_services.voiceKeyer();
    voice.BlindKeyPhone(QStringLiteral("Dupe"));
    m_dupeHold.set(m_session.clock.localNow());
    if (m_session.prefs.VoiceNavLevel > 0 && voice.promptPlaying())
        m_promptWait.start();
}

void CommitSequence::HoldDupeFlag() { m_dupeHold.hold(m_session.clock.localNow()); }

void CommitSequence::endDupePromptWait()
{
    // The hold of the in-state window counts from the end of the word.
    m_dupeHold.restart(m_session.clock.localNow());
    {
        EntryOperation op(m_entry);
        m_promptWait.runQueued();
    }
    m_promptWait.speakHeld();
    if (!m_promptWait.waiting())
        m_window.promptWaitEnded();
}

// Runs right after a commit that wrote a contact (see ContestDesk::relogRover).
void CommitSequence::RelogRoverCounties()
{
    EntryOperation op(m_entry);
    ContestDesk::RelogHooks hooks;
    hooks.date = [this](ContactDraft &d) { contactDate(d); };
    hooks.relogged = [this](const ContactDraft &d, const CommitOutcome &out) { showRelogged(d, out); };
    // The list is copied, so nothing done during a commit can change the
    // counties being worked through.
    m_desk.relogRover(m_services.roverCounties().entries(), hooks);
}

void CommitSequence::showRelogged(const ContactDraft &d, const CommitOutcome &out)
{
    m_dupeHold.clear();
    if (out.kind == CommitOutcome::WriteFailed) {
        // The contact stays on the entry line for another try.
        setText(EntryField::txtCall, d.call);
        setText(EntryField::txtRSTR, d.rstRcvd);
        setText(EntryField::txtCntry, d.spc);
        setText(EntryField::txtSec, d.county);
        setText(EntryField::txtRSTS, d.rstSent);
        showWritten(out);
        m_window.clearDupeLine();
        m_window.showRates(m_window.utcNow());
        return;
    }
    if (out.kind == CommitOutcome::Dupe)
        reportDupe(out.record); // this county was worked already: the next one follows
    else
        showWritten(out);
    m_window.resetEntryLine();
    m_window.clearDupeLine();
    m_window.showRates(m_window.utcNow());
}

} // namespace pal
