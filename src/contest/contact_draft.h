#pragma once
// A contact as the entry line (or the rover's relogging) hands it to the
// contest desk, and what became of it.

#include <QString>

namespace pal {

// The fields of a draft a check can name as the one to fix; the logging
// window maps each to its control.
enum class DraftField { None, Call, RstRcvd, Spc, County, RstSent };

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
    DraftField field = DraftField::None; // the field to fix (MissingField, InvalidField)
    explicit operator bool() const { return kind == Written; }
};

} // namespace pal
