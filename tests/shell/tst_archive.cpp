/*
 * Tests the log archive and restore commands against a fixture session whose dialogs are scripted:
 * queued answers and file names stand in for the user, and the titles of the dialogs shown are
 * checked in order. ArchiveLog copies work/log.txt to a chosen file and leaves the live log alone.
 * RestoreLog asks before replacing a non-empty log, keeps the current log.txt in BACKUP as a
 * safety copy, then replaces it. On a decline, a cancel, a bad file or a full disk, log.txt, the
 * records and BACKUP stay as they were. Disk-full cases inject faults through a scoped DiskFaults
 * object.
 */
#include "shell/archive.h"

#include "session_fixture.h"
#include "support/disk_faults.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Dialog titles the tests expect: the notice shown before archiving, the notice shown before
// restoring, and the confirmation asked only when the current log holds records.
const QString ArchiveNotice = QStringLiteral("Archive Information");
const QString RestoreNotice = QStringLiteral("Opening Archived Data Information");
const QString RestoreQuestion = QStringLiteral("Are your sure?");

// Three contacts on different modes and bands; each restore test compares its records against this
// list.
std::vector<ContactRecord> contestLog()
{
    return {
        contact("K8ABC", "", "Ashbury", "2026/09/12", "19:00:05", "PH", "40", "7.225", "59", "59"),
        contact("W1XYZ", "", "Bellhaven", "2026/09/12", "19:01:10", "CW", "20", "14.025", "599", "599"),
        contact("N0KM/M", "", "Birch Hollow", "2026/09/12", "19:05:00", "PH", "80", "3.825", "59", "59"),
    };
}

// Plain file names only, sorted by name, so an empty result proves nothing was written to that
// folder.
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
private slots:
    // The proposed name is the call with anything from the slash on dropped, followed by the date;
    // it falls back to YourCall when the call is empty or does not start with a letter or digit.
    void defaultName_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain call") << "K8ABC" << "K8ABC2026-09-12.log";
        QTest::newRow("portable suffix") << "K8ABC/P" << "K8ABC2026-09-12.log";
        QTest::newRow("no leading letter or digit") << "/P" << "YourCall2026-09-12.log";
        QTest::newRow("no call") << "" << "YourCall2026-09-12.log";
    }
    void defaultName()
    {
        QFETCH(QString, call);
        QFETCH(QString, name);
        // The date is passed in, so the expected names do not depend on the clock.
        QCOMPARE(DefaultArchiveName(call, QDate(2026, 9, 12)), name);
    }

    void archiveAndRestoreRoundTrip()
    {
        SessionFixture f;
        // A portable suffix on the own call, so the proposed archive name has to drop it.
        f.session->station().OwnCall = QStringLiteral("K8ABC/P");
        f.setLog(contestLog());
        const QByteArray contest = f.tree.read(QStringLiteral("work/log.txt"));

        // Archive under the proposed name.
        const QString archive = f.backupDir() + QStringLiteral("/K8ABC2026-09-12.log");
        // The save dialog takes its answer from this queue.
        f.dialogs.fileNames = {archive};
        const LogCopyResult archived = ArchiveLog(*f.session);
        QCOMPARE(archived.outcome, LogCopyResult::Outcome::Done);
        QCOMPARE(archived.path, archive);
        QVERIFY(!archived.reloadNeeded);
        // The notice comes first, then the file dialog, which records an empty title.
        QCOMPARE(f.dialogs.titles(), QStringList({ArchiveNotice, QString()}));
        // The save dialog opens on the full proposed path, not only its folder.
        QCOMPARE(f.dialogs.lastFileDir, archive);
        QCOMPARE(f.dialogs.lastFileFilter, QStringLiteral("Log Files (*.log)"));
        QFile copy(archive);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), contest);
        // Archiving only copies; the live log.txt is untouched, which is why no reload is needed.
        QCOMPARE(f.tree.read(QStringLiteral("work/log.txt")), contest);

        // A later log is replaced by the archive and kept in BACKUP first.
        f.setLog({contact("K2QQ", "", "Ashbury", "2026/09/13", "10:00:00", "CW", "40", "", "599", "599")});
        const QByteArray later = f.tree.read(QStringLiteral("work/log.txt"));
        // Earlier dialogs are cleared so the titles check covers only the restore; Ok dismisses
        // the notice and Yes confirms the replacement.
        f.dialogs.shown.clear();
        f.dialogs.answers = {Dialogs::Answer::Ok, Dialogs::Answer::Yes};
        f.dialogs.fileNames = {archive};
        const LogCopyResult restored = RestoreLog(*f.session);
        QCOMPARE(restored.outcome, LogCopyResult::Outcome::Done);
        QVERIFY(restored.reloadNeeded);
        QCOMPARE(restored.path, archive);
        QCOMPARE(f.dialogs.titles(), QStringList({RestoreNotice, RestoreQuestion, QString()}));
        // The open dialog starts in the BACKUP folder.
        QCOMPARE(f.dialogs.lastFileDir, f.backupDir());
        QCOMPARE(f.tree.read(QStringLiteral("work/log.txt")), contest);
        // The current log is kept first under a timestamped name ending in -before-restore.
        QCOMPARE(restored.safetyBackup, f.backupDir() + QStringLiteral("/202609121400-before-restore.log"));
        QFile kept(restored.safetyBackup);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), later);

        // The records in memory still hold the later log until it is reloaded from disk, which is
        // what reloadNeeded asks the caller to do.
        QVERIFY(f.session->log.LoadLog());
        QCOMPARE(f.session->log.records(), contestLog());
    }

    // The safety copy gets a -2 suffix rather than replacing either existing file. The automatic
    // backup is both the file chosen and a name the safety copy could clash with.
    void restoringTheBackupOfThisMinuteKeepsBoth()
    {
        // An automatic backup made this minute and an earlier safety copy:
        // neither is overwritten by the new safety copy.
        SessionFixture f;
        f.setLog(contestLog());
        const QByteArray contest = f.tree.read(QStringLiteral("work/log.txt"));
        // An automatic backup named for the same minute as the safety copy, holding the contest
        // log; it is chosen as the file to restore.
        const QString automatic = f.tree.write(QStringLiteral("documents/Varnholt Software/Kestmark/BACKUP/202609121400.log"), contest);
        f.tree.write(
            QStringLiteral("documents/Varnholt Software/Kestmark/BACKUP/202609121400-before-restore.log"), "old");
        f.setLog({contact("K2QQ", "", "Ashbury", "2026/09/13", "10:00:00", "CW", "40", "")});
        const QByteArray later = f.tree.read(QStringLiteral("work/log.txt"));
        f.dialogs.answers = {Dialogs::Answer::Ok, Dialogs::Answer::Yes};
        f.dialogs.fileNames = {automatic};

        const LogCopyResult restored = RestoreLog(*f.session);

        QCOMPARE(restored.outcome, LogCopyResult::Outcome::Done);
        QCOMPARE(f.tree.read(QStringLiteral("work/log.txt")), contest);
        QCOMPARE(restored.safetyBackup, f.backupDir() + QStringLiteral("/202609121400-before-restore-2.log"));
        QCOMPARE(f.tree.read(QStringLiteral("documents/Varnholt Software/Kestmark/BACKUP/202609121400-before-restore-2.log")), later);
        QCOMPARE(f.tree.read(QStringLiteral("documents/Varnholt Software/Kestmark/BACKUP/202609121400-before-restore.log")), QByteArray("old"));
        QFile automaticFile(automatic);
        QVERIFY(automaticFile.open(QIODevice::ReadOnly));
        QCOMPARE(automaticFile.readAll(), contest);
    }

    // With an empty current log there is nothing to lose, so no confirmation is asked and no
    // safety copy is made.
    void restoreIntoEmptyLogAsksNothing()
    {
        SessionFixture f;
        f.setLog(contestLog());
        const QByteArray contest = f.tree.read(QStringLiteral("work/log.txt"));
        const QString archive = f.tree.write(QStringLiteral("archive.log"), contest);
        f.setLog({});
        f.dialogs.fileNames = {archive};

        const LogCopyResult restored = RestoreLog(*f.session);

        QCOMPARE(restored.outcome, LogCopyResult::Outcome::Done);
        // Only the notice and the file dialog appear.
        QCOMPARE(f.dialogs.titles(), QStringList({RestoreNotice, QString()}));
        QVERIFY(restored.safetyBackup.isEmpty()); // an empty log.txt has nothing to keep
        QVERIFY(filesIn(f.backupDir()).isEmpty());
        QCOMPARE(f.tree.read(QStringLiteral("work/log.txt")), contest);
    }

    // Declined, cancelled and failed restores leave log.txt and the records
    // as they were, and keep no copy.
    void restoreChangesNothing_data()
    {
        // Stored as int because the enum is not registered as a test data type; cast back in the
        // test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("chosen"); // empty: the dialog is cancelled
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("titles");
        // No stops the restore at the question, so no file dialog opens.
        QTest::newRow("answered No") << int(Dialogs::Answer::No) << QByteArray("x") << int(LogCopyResult::Outcome::Declined)
                                     << QStringList({RestoreNotice, RestoreQuestion});
        // An empty chosen value leaves the file queue empty, so the file dialog returns cancelled.
        QTest::newRow("dialog cancelled") << int(Dialogs::Answer::Yes) << QByteArray() << int(LogCopyResult::Outcome::Cancelled)
                                          << QStringList({RestoreNotice, RestoreQuestion, QString()});
        // Content that does not parse as a log fails the restore and adds an error dialog.
        QTest::newRow("not a log") << int(Dialogs::Answer::Yes) << QByteArray("\"K8ABC\",\"59\"\r\n")
                                   << int(LogCopyResult::Outcome::Failed)
                                   << QStringList({RestoreNotice, RestoreQuestion, QString(), "Error Restoring Log"});
    }
    void restoreChangesNothing()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, chosen);
        QFETCH(int, outcome);
        QFETCH(QStringList, titles);
        SessionFixture f;
        f.setLog(contestLog());
        const QByteArray contest = f.tree.read(QStringLiteral("work/log.txt"));
        // The first answer dismisses the notice; the second answers the confirmation.
        f.dialogs.answers = {Dialogs::Answer::Ok, Dialogs::Answer(answer)};
        if (!chosen.isEmpty())
            f.dialogs.fileNames = {f.tree.write(QStringLiteral("chosen.log"), chosen)};

        const LogCopyResult restored = RestoreLog(*f.session);

        QCOMPARE(int(restored.outcome), outcome);
        QVERIFY(!restored.reloadNeeded);
        QCOMPARE(f.dialogs.titles(), titles);
        QCOMPARE(f.tree.read(QStringLiteral("work/log.txt")), contest);
        QCOMPARE(f.session->log.records(), contestLog());
        // No safety copy survives any of these outcomes.
        QVERIFY(filesIn(f.backupDir()).isEmpty());
    }

    // The fixture log is left empty, so no confirmation is queued; the error names the chosen file
    // and the offending line, and the same text is what the user sees.
    void badLogNamesFileAndLine()
    {
        SessionFixture f;
        const QString chosen = f.tree.write(QStringLiteral("chosen.log"), "\"K8ABC\",\"59\"\r\n");
        f.dialogs.fileNames = {chosen};
        const LogCopyResult restored = RestoreLog(*f.session);
        QCOMPARE(restored.outcome, LogCopyResult::Outcome::Failed);
        QVERIFY2(restored.error.contains(chosen + QStringLiteral(", line 1")), qPrintable(restored.error));
        QCOMPARE(f.dialogs.shown.back().text, restored.error);
    }

    void archiveCancelledOrFailing_data()
    {
        // The path is relative to the fixture tree; an empty value means the save dialog is
        // cancelled.
        QTest::addColumn<QString>("target"); // relative to the tree; empty: cancelled
        QTest::addColumn<int>("outcome");
        QTest::newRow("cancelled") << "" << int(LogCopyResult::Outcome::Cancelled);
        // Writing into a folder that does not exist fails and shows an error dialog.
        QTest::newRow("folder missing") << "no such folder/a.log" << int(LogCopyResult::Outcome::Failed);
    }
    void archiveCancelledOrFailing()
    {
        QFETCH(QString, target);
        QFETCH(int, outcome);
        SessionFixture f;
        f.setLog(contestLog());
        if (!target.isEmpty())
            f.dialogs.fileNames = {f.tree.root + QLatin1Char('/') + target};
        const LogCopyResult archived = ArchiveLog(*f.session);
        QCOMPARE(int(archived.outcome), outcome);
        QStringList titles{ArchiveNotice, QString()};
        if (!target.isEmpty())
            titles << QStringLiteral("Error Archiving Log");
        QCOMPARE(f.dialogs.titles(), titles);
        // Neither a cancelled nor a failed archive leaves a file in BACKUP.
        QVERIFY(filesIn(f.backupDir()).isEmpty());
    }

    // A full disk: the restore says why and log.txt is as it was, whether the
    // disk fills before the safety copy or before log.txt itself.
    void restoreOnAFullDisk_data()
    {
        // With copyFits set, the disk accepts exactly the size of the current log. The safety
        // copy, a copy of that log, then fits and the write of log.txt fails. Otherwise the first
        // write fails.
        QTest::addColumn<bool>("copyFits");
        QTest::newRow("full before the safety copy") << false;
        QTest::newRow("full before log.txt") << true;
    }
    void restoreOnAFullDisk()
    {
        QFETCH(bool, copyFits);
        SessionFixture f;
        f.setLog(contestLog());
        const QByteArray contest = f.tree.read(QStringLiteral("work/log.txt"));
        const QString archive = f.tree.write(QStringLiteral("chosen.log"),
                                             LogStore::formatRecord(contact("K2QQ", "", "Ashbury", "2026/09/13",
                                                                            "10:00:00", "CW", "40", "", "599", "599")));
        f.dialogs.answers = {Dialogs::Answer::Ok, Dialogs::Answer::Yes};
        f.dialogs.fileNames = {archive};
        // Declared outside the block so the result outlives the DiskFaults scope, which ends the
        // injected faults before the checks read files.
        LogCopyResult restored;
        {
            DiskFaults disk;
            disk.fullAfter(copyFits ? contest.size() : 0);
            restored = RestoreLog(*f.session);
        }
        QCOMPARE(restored.outcome, LogCopyResult::Outcome::Failed);
        QVERIFY(!restored.reloadNeeded);
        QVERIFY2(restored.error.endsWith(QStringLiteral(": No space left on device")), qPrintable(restored.error));
        QCOMPARE(f.dialogs.shown.back().title, QStringLiteral("Error Restoring Log"));
        QCOMPARE(f.tree.read(QStringLiteral("work/log.txt")), contest);
        // No temporary file, hidden or not, is left in the work folder after the failed write.
        QCOMPARE(QDir(f.tree.work()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")),
                 QStringList());
        // A safety copy written before the failure stays in BACKUP.
        QCOMPARE(filesIn(f.backupDir()).size(), copyFits ? 1 : 0);
    }

    void archiveOnAFullDisk()
    {
        SessionFixture f;
        f.setLog(contestLog());
        const QString archive = f.backupDir() + QStringLiteral("/K8ABC2026-09-12.log");
        f.dialogs.fileNames = {archive};
        LogCopyResult archived;
        {
            DiskFaults disk;
            // The archive write runs out of space partway through.
            disk.fullAfter(100);
            archived = ArchiveLog(*f.session);
        }
        QCOMPARE(archived.outcome, LogCopyResult::Outcome::Failed);
        QVERIFY2(archived.error.endsWith(QStringLiteral(": No space left on device")), qPrintable(archived.error));
        // Hidden files are listed too, so no partial or temporary archive is left behind.
        QCOMPARE(QDir(f.backupDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
