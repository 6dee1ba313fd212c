#pragma once
// The contact log: the records in memory and log.txt in the working folder.

#include "shell/contact.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace pal {

class ByteSink;
class Clock;
class Dialogs;

class LogStore {
public:
    static constexpr int MaxRecords = 11000;
    static constexpr const char *FileName = "log.txt";

    struct Result {
        bool ok = true;
        QString message; // for the operator; names the file and, for a bad record, its line
        explicit operator bool() const { return ok; }
    };

    LogStore(QString workDir, QString userDataDir);

    // Records are numbered 1 to count().
    int count() const { return int(m_records.size()); }
    int LogCount() const { return count(); }
    const ContactRecord &record(int n) const { return m_records[size_t(n - 1)]; }
    ContactRecord &record(int n) { return m_records[size_t(n - 1)]; }
    const std::vector<ContactRecord> &records() const { return m_records; }
    double LogCountAtLoad() const { return m_countAtLoad; }

    // Whether the last load succeeded. Nothing may rewrite log.txt from a log
    // that failed to load.
    bool loaded() const { return m_loaded; }

    QString logPath() const;

    // Replaces the records by log.txt. A missing file is created and loads as
    // an empty log. On failure the records are left empty and loaded() is false.
    Result LoadLog();

    // Reads the contents of a log file into `records` as LoadLog would;
    // `shownPath` names the file in messages.
    static Result parseLog(const QByteArray &data, const QString &shownPath, std::vector<ContactRecord> &records);

    // Adds a record at the end in memory (the commit fills it in place).
    ContactRecord &addRecord(const ContactRecord &r = ContactRecord());
    // Drops the last record from memory (a commit whose append failed may keep
    // it; the caller decides).
    void removeLastRecord();

    // Appends the last record to log.txt, flushed to the disk before it returns.
    Result AppendLogRecord();
    // Writes all records to log.txt through a temporary file.
    Result RewriteLog();
    // Removes record n (1 to count) and rewrites the file; any other n changes
    // nothing.
    Result DeleteLogRecord(int n);
    // Empties the log and log.txt (after BackupLog); the confirmation prompt is
    // the caller's.
    Result eraseLog();
    // Copies log.txt to BACKUP when the count differs from the first load that
    // found contacts. With force, any non-empty log.txt is copied. False when
    // nothing was copied; `error` is set only when a copy failed.
    bool BackupLog(const Clock &clock, bool force = false, QString *error = nullptr);

    QString backupDir() const;

    // One record as its log.txt line, CR LF included; the same appended.
    static QByteArray formatRecord(const ContactRecord &r);
    static void appendRecordLine(ByteSink &out, const ContactRecord &r);

private:
    QString m_workDir;
    QString m_userDataDir;
    QString m_exactLogPath;    // log.txt in the working folder, as written
    QByteArray m_exactLogName; // the same, encoded for the system
    std::vector<ContactRecord> m_records;
    double m_countAtLoad = 0;
    bool m_loaded = false;
};

} // namespace pal
