#pragma once
// The commit of a contact without the window: a draft of the contact goes
// through the dupe test and into the log store, and the outcome says what
// happened. The logging window shows the outcome; the rover's relogging
// commits its drafts here directly.

#include "contest/scoreboard.h"
#include "logwindow/entry_line.h"

#include <QString>

namespace pal {

class LogStore;

// A contact as the entry line (or the rover's relogging) hands it over.
struct ContactDraft {
    QString call;
    QString rstSent;
    QString rstRcvd;
    QString spc;        // in-state only
    QString county;
    QString countySent; // in-state only
    QString date;       // "yyyy/mm/dd"
    QString time;       // "hh:mm:ss" or "hh:mm"
    QString mode;
    QString band;
    QString freq;
};

struct CommitOutcome {
    enum Kind { Written, Dupe, MissingField, InvalidField, WriteFailed };
    Kind kind = Written;
    int record = 0;  // the record written, or the earlier contact of a dupe
    // why the contact was not written (WriteFailed, MissingField, InvalidField)
    QString message;
    EntryField field = EntryField::None; // the field to fix (MissingField, InvalidField)
    explicit operator bool() const { return kind == Written; }
};

class ContactCommit {
public:
    // The dupe index of `board` follows the log as contacts are written.
    ContactCommit(StationKind kind, LogStore &log, Scoreboard &board) : m_kind(kind), m_log(log), m_board(board) {}

    // The record the draft becomes: quotes and control characters dropped.
    ContactRecord recordOf(const ContactDraft &draft) const;
    // The earlier contact the draft duplicates (record number), 0 for none.
    int dupeOf(const ContactDraft &draft) const;
    // Writes the draft: Written with its record number, or WriteFailed with
    // the reason (a full log, a file that cannot be written; nothing is kept
    // then).
    CommitOutcome write(const ContactDraft &draft);
    // The dupe test, then the write.
    CommitOutcome commit(const ContactDraft &draft);

private:
    const DupeIndex &dupes() const;
    StationKind m_kind;
    LogStore &m_log;
    Scoreboard &m_board;
};

} // namespace pal
