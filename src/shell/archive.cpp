/*
 * Copies the working log to and from archive files, asking the operator through dialogs at each
 * step. ArchiveLog copies the log file as it is to a path the operator picks, proposed in the
 * backup folder. RestoreLog replaces the log file with a chosen archive only after reading and
 * parsing it as a log would be loaded. Before that, it copies a non-empty current log into the
 * backup folder under a fresh name. Both report through a LogCopyResult, returned as first built
 * when a file dialog is cancelled; reloadNeeded asks the caller to load the replaced file.
 */
#include "shell/archive.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/session.h"

#include <QDir>
#include <QFileInfo>

namespace pal {

namespace {

// Both file dialogs show only .log files.
const QString LogFilter = QStringLiteral("Log Files (*.log)");

// Marks the result Failed with the reason, shows that reason under the given title and returns the
// result, so each failing step ends in a single return.
LogCopyResult failed(Dialogs &dialogs, LogCopyResult r, const QString &why, const QString &title)
{
    r.outcome = LogCopyResult::Outcome::Failed;
    r.error = why;
    dialogs.message(why, title);
    return r;
}

// A name in `dir` that no file has yet: stem.log, else stem-2.log, stem-3.log ...
QString unusedPath(const QString &dir, const QString &stem)
{
    QString name = stem + QStringLiteral(".log");
    // Names are tested without regard to case. With x.log and x-2.log present, the stem x gives
    // x-3.log.
    for (int n = 2; fileExistsNoCase(dir, name); ++n)
        name = QStringLiteral("%1-%2.log").arg(stem).arg(n);
    return QDir(dir).filePath(name);
}

// Reads the data as a log would be loaded; an empty text when it loads.
QString checkLogData(const QByteArray &data, const QString &shownPath)
{
    // The parsed records are discarded: parseLog runs only for its verdict, so a file that would
    // not load is refused before anything is written.
    std::vector<ContactRecord> records;
    return LogStore::parseLog(data, shownPath, records).message;
}

} // namespace

QString DefaultArchiveName(const QString &ownCall, const QDate &localDate)
{
    // The call passed through CallToFileName, then the local date as year-month-day, then .log.
    return CallToFileName(ownCall) + localDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

LogCopyResult ArchiveLog(Session &session)
{
    Dialogs &dialogs = session.dialogs;
    const QString title = QStringLiteral("Error Archiving Log");
    dialogs.message(QStringLiteral("This function is used to create a permanent copy of your currently open log "
                                   "file.  To open your log file at a later date, click File > Restore from "
                                   "Archive or Backup."),
                    QStringLiteral("Archive Information"));

    const QString backupDir = session.log.backupDir();
    // Made before the dialog so that the proposed path lies in an existing folder.
    QDir().mkpath(backupDir);
    const QString proposed =
        QDir(backupDir).filePath(DefaultArchiveName(session.station().OwnCall, session.clock.localNow().date()));
    const QString target = dialogs.saveFileName(QString(), proposed, LogFilter);
    LogCopyResult result;
    if (target.isEmpty())
        return result;

    QString err;
    // The log file on disk is copied, not the records held in memory.
    if (!copyFileAtomic(session.log.logPath(), target, &err))
        return failed(dialogs, result, QStringLiteral("%1 could not be copied to %2: %3")
                                   .arg(session.log.logPath(), target, err),
                      title);
    result.outcome = LogCopyResult::Outcome::Done;
    result.path = target;
    return result;
}

LogCopyResult RestoreLog(Session &session)
{
    Dialogs &dialogs = session.dialogs;
    const QString title = QStringLiteral("Error Restoring Log");
    LogCopyResult result;
    dialogs.message(QStringLiteral("This action will open an archived log or backup file and creates a working "
                                   "file called log.txt.  If you make any changes to your archived data that you "
                                   "would like to permanently save, before you click File > New to start a new "
                                   "contest, be sure to click File > Archive to save your changes."),
                    QStringLiteral("Opening Archived Data Information"));
    // Confirmation is asked only when the log holds contacts; any answer but Yes ends as Declined.
    if (session.log.LogCount() > 0) {
        const auto answer = dialogs.message(
            QStringLiteral("Are you sure that you want to open an archived log?  This action will clear and "
                           "replace existing QSO data."),
            QStringLiteral("Are your sure?"), Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
        if (answer != Dialogs::Answer::Yes) {
            result.outcome = LogCopyResult::Outcome::Declined;
            return result;
        }
    }

    const QString backupDir = session.log.backupDir();
    const QString source = dialogs.openFileName(QString(), backupDir, LogFilter);
    if (source.isEmpty())
        return result;

    // Everything is read and checked before log.txt is touched.
    QByteArray data;
    QString err;
    if (!readWholeFile(source, data, &err))
        return failed(dialogs, result, QStringLiteral("%1: %2").arg(source, err), title);
    if (const QString bad = checkLogData(data, source); !bad.isEmpty())
        return failed(dialogs, result, bad, title);

    // The log being replaced is kept, under a name no other backup has.
    const QString logPath = session.log.logPath();
    // An empty or missing current log is not kept. The stem is built from the local time to the
    // minute, and unusedPath adds a number when two restores fall in the same minute.
    if (QFileInfo(logPath).size() > 0) {
        if (!QDir().mkpath(backupDir))
            return failed(dialogs, result, QStringLiteral("%1: the folder cannot be made").arg(backupDir), title);
        const QString stem = session.clock.localNow().toString(QStringLiteral("yyyyMMddHHmm"))
                             + QStringLiteral("-before-restore");
        const QString keep = unusedPath(backupDir, stem);
        if (!copyFileAtomic(logPath, keep, &err))
            return failed(dialogs, result, QStringLiteral("The current log could not be kept in %1: %2").arg(keep, err),
                          title);
        // The kept copy's path is reported so that the operator can go back to it.
        result.safetyBackup = keep;
    }

    // Only this step changes the log file, and the bytes written are exactly the ones checked
    // above.
    if (!writeFileAtomic(logPath, data, &err))
        return failed(dialogs, result, QStringLiteral("%1: %2").arg(logPath, err), title);
    result.outcome = LogCopyResult::Outcome::Done;
    result.path = source;
    // Nothing here reloads the session's log from the new file; the flag tells the caller to do
    // it.
    result.reloadNeeded = true;
    return result;
}

} // namespace pal
