#pragma once
// What happens on Enter once the entry controller hands the line over: the
// post-contest date and time, the field checks with their message and
// focus, the dupe test with its refusal (the message, the spoken "Dupe" and
// the wait for it, the in-state hold), the write at the contest desk, the
// entry line emptied, and a rover's further counties relogged.

#include "contest/contact_draft.h"
#include "contest/station_kind.h"
#include "logwindow/entry_line.h"
#include "logwindow/dupe_hold.h"
#include "logwindow/dupe_prompt_wait.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace pal {

class ContestDesk;
class EntryController;
class LogWindowServices;
class Session;

// What the commit asks of the window that shows it.
class CommitWindow {
public:
    // Says why the log may not change, when it may not (true then).
    virtual bool refuseUnlessReady() = 0;
    // Logs the operator on when logged off (a contact starts the time).
    virtual void logOnIfOff() = 0;
    virtual void setDialog(const QString &text, bool dupe) = 0;
    // Empties the entry line and its captions; the focus back to the call.
    virtual void resetEntryLine() = 0;
    virtual void clearDupeLine() = 0;
    virtual void showRates(const QDateTime &utc) = 0;
    // A state or province passed its check: the continent shows "NA" when
    // nothing else is shown.
    virtual void showStateChecked() = 0;
    virtual QDateTime utcNow() const = 0;
    // The wait for the spoken "Dupe" is over.
    virtual void promptWaitEnded() = 0;

protected:
    ~CommitWindow() = default;
};

class CommitSequence {
public:
    // With voice navigation on, a refused duplicate's spoken "Dupe" is heard
    // whole before the rest of the dupe path runs, or this long at most (ms).
    static constexpr int DupePromptLimitMs = 5000;

    CommitSequence(Session &session, LogWindowVariant variant, ContestDesk &desk, EntryController &entry,
                   LogWindowServices &services, CommitWindow &window);

    // Enter: a contact is committed whole or not at all, one at a time.
    void commit();
    void CheckRequiredFields();
    void CheckSection(); // in-state
    void CheckCounty();
    void DupCheck();
    // In-state rover: logs the last contact again for each further county.
    void RelogRoverCounties();

    // In-state: 1 while a dupe is held, and when it was found.
    quint8 dupeFound() const { return m_dupeHold.found(); }
    const QDateTime &dupeTime() const { return m_dupeHold.time(); }
    void clearDupe() { m_dupeHold.clear(); }
    // Keeps the dupe flag three seconds after the dupe, then clears it.
    void HoldDupeFlag();
    bool dupeHoldActive() const { return m_dupeHold.active(); }
    int dupeHoldInterval() const { return m_dupeHold.interval(); }
    // 1 when the last state or province check failed.
    quint8 sectionInvalid() const { return SectionInvalid; }
    bool waitingForDupePrompt() const { return m_promptWait.waiting(); }
    // Runs `step` now, or when the wait for the spoken "Dupe" ends.
    void afterDupePrompt(std::function<void()> step) { m_promptWait.after(std::move(step)); }
    // A field's navigation prompt; while "Dupe" is waited for, the last one
    // asked for is kept and spoken after it, unless a newer one comes first.
    void speak(const QString &prompt) { m_promptWait.speak(prompt); }

    // The entry line as a contact draft without its date and time (what the
    // field checks read), and the date and time a commit now gives it.
    ContactDraft entryFields() const;
    void contactDate(ContactDraft &d) const { contactDate(d, m_window.utcNow()); }
    void contactDate(ContactDraft &d, const QDateTime &utc) const;

private:
    bool inState() const { return m_variant == LogWindowVariant::InState; }
    bool checksFailed() const { return FieldMissing || SectionInvalid || CountyInvalid || dupeFound(); }
    const QString &text(EntryField f) const;
    void setText(EntryField f, const QString &text);
    void selectAll(EntryField f);
    void moveFocus(EntryField f);
    // The commit after its checks: the write, the entry line, the rates.
    void finishCommit();
    bool postContestCheck();
    void replaceCountyAbbreviation();
    void reportDupe(int record);
    void endDupePromptWait();
    // Stores the contact; false, with the reason shown, when it could not be written.
    bool commitContact(const QDateTime &utc);
    bool showWritten(const CommitOutcome &out);
    void showCheckFailure(const CommitOutcome &out);
    void showRelogged(const ContactDraft &d, const CommitOutcome &out);
    void beep();

    Session &m_session;
    const LogWindowVariant m_variant;
    ContestDesk &m_desk;
    EntryController &m_entry;
    LogWindowServices &m_services;
    CommitWindow &m_window;
    // check flags of the commit (1 = the check failed for the entry)
    quint8 FieldMissing = 0;
    quint8 SectionInvalid = 0;
    quint8 CountyInvalid = 0;
    bool m_committing = false;
    DupeHold m_dupeHold;
    DupePromptWait m_promptWait;
};

} // namespace pal
