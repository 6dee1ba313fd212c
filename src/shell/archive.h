#pragma once
// Archive and restore of the log: log.txt copied as a whole to a file of the
// operator's choice (by default a dated file in BACKUP), and an archive or an
// automatic backup copied back over log.txt.

#include <QDate>
#include <QString>

namespace pal {

class Session;

struct LogCopyResult {
    enum class Outcome {
        Done,      // copied
        Cancelled, // the file dialog was cancelled
        Declined,  // the operator answered No to the restore question
        Failed     // shown to the operator
    };
    Outcome outcome = Outcome::Cancelled;
    QString path;         // the archive written, or the file restored from
    QString safetyBackup; // restore: where the replaced log.txt was kept, empty when it was empty
    QString error;

    // After a restore the window reloads log.txt and recounts everything.
    bool reloadNeeded = false;
};

// The proposed archive name: the call's leading letters and digits (or
// "YourCall"), the date as yyyy-mm-dd and ".log".
QString DefaultArchiveName(const QString &ownCall, const QDate &localDate);

// Copies log.txt to the chosen file. Changes nothing in the session.
LogCopyResult ArchiveLog(Session &session);

// Copies the chosen archive or backup over log.txt. The file must read as a
// log; the log.txt it replaces is kept in BACKUP first. The caller reloads the
// log and recounts when reloadNeeded is set.
LogCopyResult RestoreLog(Session &session);

} // namespace pal
