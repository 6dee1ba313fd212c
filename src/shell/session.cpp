/*
 * Session holds the folders, dialogs, clock, settings file and contact log that the shell shares,
 * and it builds the prefix index only when it is first needed. StartNewLog asks the operator to
 * confirm, forces a backup, clears the operating time, empties the log, saves the settings and
 * then reloads the log.
 */
#include "shell/session.h"

#include "platform/dialogs.h"
#include "platform/files.h"

namespace pal {

Session::Session(const Folders &f, Dialogs &d, const Clock &c)
    : folders(f), dialogs(d), clock(c), prefsFile(f.WorkDir), log(f.WorkDir, f.UserDataDir)
{
}

const PrefixIndex &Session::prefixIndex()
{
    // The index is rebuilt only when the country rows object or its row count changed since the
    // last build.
    if (!m_prefixIndex.builtFor(countries.rows))
        m_prefixIndex.build(countries.rows);
    return m_prefixIndex;
}

bool Session::SaveQsoPrefs() const
{
    QString error;
    if (prefsFile.SaveQsoPrefs(prefs, &error))
        return true;
    reportSettingsNotSaved(dialogs, prefsFile.path(), error);
    return false;
}

void Session::removeInterruptedWrites() const
{
    // The backup folder is swept too, since log backups are written there by copy.
    for (const QString &dir : {folders.WorkDir, folders.UserDataDir, folders.SharedDir, log.backupDir()})
        pal::removeInterruptedWrites(dir);
}

QString Session::sharedPrefsPath() const
{
    return resolveFile(folders.SharedDir, QString::fromLatin1(SharedPrefs::FileName));
}

bool Session::StartNewLog()
{
    const QString answer = dialogs.input(
        QStringLiteral("Are you sure that you want to start a new log file?  This function will ERASE the "
                       "existing log file!\r\n\r\nTo verify that you want to start a new log file, please type: YES"),
        QStringLiteral("WARNING - Your existing log file will be ERASED!"));
    // Any letter case of "yes" confirms.
    if (answer.toUpper() != QLatin1String("YES"))
        return false;
    // Whatever the counts say, a log with contacts is kept before it is
    // erased; a log that cannot be kept is not erased.
    QString backupError;
    // False with no error only means nothing was copied (an empty log.txt), so the erase goes
    // ahead.
    if (!log.BackupLog(clock, true, &backupError) && !backupError.isEmpty()) {
        dialogs.message(QStringLiteral("The log could not be backed up (%1).\r\n\r\nThe log was not erased.")
                            .arg(backupError),
                        QStringLiteral("File Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    OperTimeTotal = 0;
    prefs.OperTimeSaved = 0;
    if (const auto r = log.eraseLog(); !r) {
        dialogs.message(r.message, QStringLiteral("File Error"));
        return false;
    }
    // A failed save is reported by SaveQsoPrefs itself; the log stays erased.
    SaveQsoPrefs();
    log.LoadLog();
    return true;
}

} // namespace pal
