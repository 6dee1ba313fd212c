/*
 * Tests LogStore, which keeps contacts in log.txt under the work folder as quoted, comma-separated
 * records and writes backups under the documents folder. Apart from the formatRecord checks, each
 * test writes a file into a TempTree, builds a store over the work and documents paths, and calls
 * LoadLog before it counts, reads, appends, deletes, rewrites or backs up. The helper contact and
 * the fixed bytes kLine give one record and its exact line, so files can be compared byte for
 * byte. DiskFaults and SmallDisk make writes fail, to show that a failed rewrite or append leaves
 * the file as it was.
 */
#include "shell/log_store.h"
#include "support/disk_faults.h"
#include "support/fakes.h"
#include "support/growth.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Fixes the reports, date, time, mode, band and frequency, so two records from it differ only in
// call and county; contact("W1AW") with the default county formats to exactly kLine.
ContactRecord contact(const QString &call, const QString &county = QStringLiteral("Red Oak"))
{
    ContactRecord r;
    r.setLogCall(call);
    r.setLogRstSent(QStringLiteral("59"));
    r.setLogRstRcvd(QStringLiteral("59"));
    r.setLogCounty(county);
    r.setLogDate(QStringLiteral("2026/09/12"));
    r.setLogTime(QStringLiteral("19:01:02"));
    r.setLogMode(QStringLiteral("PH"));
    r.setLogBand(QStringLiteral("40"));
    r.setLogFreq(QStringLiteral("7.250"));
    return r;
}

// The 19 values of contact("W1AW"): every text is in double quotes, field 16 is the one bare
// number (0 here), and the line ends in CR LF.
const QByteArray kLine = "\"W1AW\",\"59\",\"59\",\"\",\"Red Oak\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\","
                         "\"19:01:02\",\"PH\",\"40\",0,\"\",\"\",\"7.250\"\r\n";
} // namespace

class TestLogStore : public QObject {
    Q_OBJECT
private slots:
    void recordLineIsExact()
    {
        QCOMPARE(LogStore::formatRecord(contact("W1AW")), kLine);
        ContactRecord r = contact("W1AW");
        // A fraction in field 16 is written without its leading zero, so 0.5 appears as .5 right
        // after the band.
        r.setLogSpare16(0.5);
        QVERIFY(LogStore::formatRecord(r).contains(",\"40\",.5,\"\""));
    }

    // With no log in the work folder, LoadLog succeeds with no records, creates an empty log.txt
    // and leaves the count at load at 0.
    void missingLogIsCreatedEmpty()
    {
        TempTree t;
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        QCOMPARE(store.count(), 0);
        QVERIFY(QFile::exists(t.work() + "/log.txt"));
        QCOMPARE(store.LogCountAtLoad(), 0.0);
    }

    void roundTripIsByteExact()
    {
        TempTree t;
        // Commas inside quotes, a UTF-8 text, a spare number and a name in
        // another letter case than the program's own.
        ContactRecord a = contact("K0ABC/M", "Red Oak, North");
        a.setText(LogField::Spare8, QStringLiteral("Zoë"));
        a.setLogSpare16(-0.25);
        // The file is record a followed by kLine, so records 1 and 2 must come back as a and
        // contact("W1AW").
        QByteArray file = LogStore::formatRecord(a) + kLine;
        t.write("work/Log.TXT", file);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        QCOMPARE(store.count(), 2);
        QCOMPARE(store.record(1), a);
        QCOMPARE(store.record(2), contact("W1AW"));
        QCOMPARE(store.LogCountAtLoad(), 2.0);
        // RewriteLog writes every record again. Equal bytes show that the loader and formatRecord
        // undo each other for these values, and that the rewrite goes to the Log.TXT found on
        // disk.
        QVERIFY(store.RewriteLog());
        QCOMPARE(t.read("work/Log.TXT"), file);
        QVERIFY(!QFile::exists(t.work() + "/log.txt"));
    }

    void loadReadsValuesAcrossLines()
    {
        // A line end separates like a comma; blanks before a value are skipped.
        TempTree t;
        QByteArray spread = kLine;
        // Moves the mode onto a new line with blanks in front of it, so the first record spans two
        // lines; the file must still hold just two records.
        spread.replace(",\"PH\",", "\r\n  \"PH\",");
        // A blank and 0.0 in field 16 must read back as the same 0 that kLine holds.
        spread.replace(",0,", ", 0.0,");
        t.write("work/log.txt", spread + kLine);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        QCOMPARE(store.count(), 2);
        QCOMPARE(store.record(1), contact("W1AW"));
    }

    // A log as the program writes it is read in one pass; one written or
    // edited another way is read value by value. Both give the same records.
    void writtenAndEditedLogsLoadAlike_data()
    {
        // Each row holds the records W1AW, b, W1AW in a different layout. b has a comma inside a
        // quoted value, a non-ASCII text and the whole number 12 in field 16.
        QTest::addColumn<QByteArray>("content");
        ContactRecord b = contact("K0ABC/M", "Red Oak, North");
        b.setText(LogField::Spare8, QStringLiteral("Zoë"));
        b.setLogSpare16(12);
        const QByteArray a = LogStore::formatRecord(contact("W1AW"));
        const QByteArray written = a + LogStore::formatRecord(b) + a;
        auto edited = [&](const char *from, const char *to) { return QByteArray(written).replace(from, to); };
        QTest::newRow("as written") << written;
        QTest::newRow("empty lines between") << (a + "\r\n\r\n" + LogStore::formatRecord(b) + "\r\n" + a);
        // chopped(2) drops the CR LF after the last record.
        QTest::newRow("no line end after the last") << written.chopped(2);
        QTest::newRow("line feeds alone") << edited("\r\n", "\n");
        QTest::newRow("blanks before values") << edited(",\"", ", \"");
        QTest::newRow("bare texts") << edited("\"59\"", "59");
        QTest::newRow("the number with a point") << edited(",12,", ",12.0,");
        // An empty field 16 reads as 0, so only the third record is edited, which keeps it equal
        // to contact("W1AW").
        QTest::newRow("the number empty") << (a + LogStore::formatRecord(b) + QByteArray(a).replace(",0,", ",,"));
        // Only the last record gets blanks after its commas, so one file mixes written records
        // with an edited one.
        QTest::newRow("the last line edited") << (a + LogStore::formatRecord(b) + QByteArray(a).replace(",", ", "));
    }
    void writtenAndEditedLogsLoadAlike()
    {
        QFETCH(QByteArray, content);
        // QFETCH carries only the bytes, so b is built again exactly as in the data function.
        ContactRecord b = contact("K0ABC/M", "Red Oak, North");
        b.setText(LogField::Spare8, QStringLiteral("Zoë"));
        b.setLogSpare16(12);
        TempTree t;
        t.write("work/log.txt", content);
        LogStore store(t.work(), t.documents());
        const auto r = store.LoadLog();
        // On failure the loader's message is printed with the test result.
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(store.count(), 3);
        QCOMPARE(store.record(1), contact("W1AW"));
        QCOMPARE(store.record(2), b);
        QCOMPARE(store.record(3), contact("W1AW"));
    }

    void badLogsFailWithFileAndLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("where");
        QByteArray cut = kLine;
        cut.chop(12);
        QTest::newRow("cut short") << (kLine + cut) << "line 2";
        QByteArray notNumber = kLine;
        notNumber.replace(",0,", ",x,");
        QTest::newRow("field 16 not a number") << (kLine + kLine + notNumber) << "line 3";
    }
    void badLogsFailWithFileAndLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, where);
        TempTree t;
        t.write("work/log.txt", content);
        LogStore store(t.work(), t.documents());
        const auto r = store.LoadLog();
        QVERIFY(!r);
        QVERIFY2(r.message.contains("Error opening file."), qPrintable(r.message));
        QVERIFY2(r.message.contains("log.txt") && r.message.contains(where), qPrintable(r.message));
        // A failed load leaves the store unloaded and empty: the records from the good lines
        // before the error are not kept.
        QVERIFY(!store.loaded());
        QCOMPARE(store.count(), 0);
        // Nothing rewrites the file from a log that failed to load.
        QVERIFY(!store.RewriteLog());
        QCOMPARE(t.read("work/log.txt"), content);
    }

    void limitOfElevenThousand()
    {
        TempTree t;
        QByteArray file;
        for (int i = 0; i < LogStore::MaxRecords; ++i)
            file += kLine;
        t.write("work/log.txt", file);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        QCOMPARE(store.count(), LogStore::MaxRecords);
        // Delete at the limit works and rewrites one line less.
        QVERIFY(store.DeleteLogRecord(LogStore::MaxRecords));
        QCOMPARE(store.count(), LogStore::MaxRecords - 1);
        // The rewritten file is exactly one kLine shorter.
        QCOMPARE(t.read("work/log.txt").size(), file.size() - kLine.size());

        t.write("work/log.txt", file + kLine);
        const auto r = store.LoadLog();
        QVERIFY(!r);
        QVERIFY(r.message.contains("line 11001"));
    }

    void appendIsOneFlushedLine()
    {
        TempTree t;
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        // addRecord only adds in memory; each AppendLogRecord writes the record just added, giving
        // two exact lines.
        store.addRecord(contact("W1AW"));
        QVERIFY(store.AppendLogRecord());
        store.addRecord(contact("W1AW"));
        QVERIFY(store.AppendLogRecord());
        QCOMPARE(t.read("work/log.txt"), kLine + kLine);
    }

    void theLogInAnotherLetterCase()
    {
        // A log named in capitals is the log; when it goes, the next append
        // makes log.txt as written.
        TempTree t;
        t.write("work/LOG.TXT", kLine);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        QCOMPARE(store.count(), 1);
        store.addRecord(contact("K0ABC"));
        QVERIFY(store.AppendLogRecord());
        // The append goes into LOG.TXT and no second file is made beside it.
        QCOMPARE(t.read("work/LOG.TXT"), kLine + LogStore::formatRecord(contact("K0ABC")));
        QVERIFY(!QFileInfo::exists(t.work() + "/log.txt"));
        QVERIFY(QFile::remove(t.work() + "/LOG.TXT"));
        // The append writes only the record last added, not the whole log, so the new log.txt
        // holds that one line.
        QVERIFY(store.AppendLogRecord());
        QCOMPARE(t.read("work/log.txt"), LogStore::formatRecord(contact("K0ABC")));
    }

    void appendAfterALastLineWithoutLineEnd()
    {
        // A log edited by hand may lack the final CR LF; the new record must
        // still start a line of its own.
        TempTree t;
        QByteArray open = kLine;
        // Dropping the last 2 bytes removes the final CR LF.
        open.chop(2);
        t.write("work/log.txt", open);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        store.addRecord(contact("K0ABC"));
        QVERIFY(store.AppendLogRecord());
        // The append adds the missing CR LF before the new line, so the file equals two whole
        // lines.
        QCOMPARE(t.read("work/log.txt"), kLine + LogStore::formatRecord(contact("K0ABC")));
        // The reload shows the appended record on a line of its own as record 2.
        QVERIFY(store.LoadLog());
        QCOMPARE(store.count(), 2);
        QCOMPARE(store.record(2).LogCall(), QString("K0ABC"));
    }

    void failedAppendIsReportedAndKeepsTheContact()
    {
        TempTree t;
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        QFile::remove(t.work() + "/log.txt");
        // With a folder at the log's path the append must fail.
        QDir().mkdir(t.work() + "/log.txt"); // a folder where the file should be
        store.addRecord(contact("W1AW"));
        const auto r = store.AppendLogRecord();
        QVERIFY(!r);
        // The message names the call or the file, and the record stays in memory, so the count is
        // 1.
        QVERIFY(r.message.contains("W1AW") || r.message.contains("log.txt"));
        QCOMPARE(store.count(), 1);
    }

    void deleteFirstLastAndOutOfRange()
    {
        TempTree t;
        t.write("work/log.txt", LogStore::formatRecord(contact("A1A")) + LogStore::formatRecord(contact("B2B"))
                                    + LogStore::formatRecord(contact("C3C")));
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        const QByteArray before = t.read("work/log.txt");
        // Numbers outside 1 to count return success and change neither the records nor the file.
        for (int n : {0, -1, 4, 100}) {
            QVERIFY(store.DeleteLogRecord(n));
            QCOMPARE(store.count(), 3);
        }
        QCOMPARE(t.read("work/log.txt"), before);
        // Deleting record 1 moves the others down, so B2B becomes 1 and C3C becomes 2.
        QVERIFY(store.DeleteLogRecord(1));
        QCOMPARE(store.record(1).LogCall(), QString("B2B"));
        QCOMPARE(store.record(2).LogCall(), QString("C3C"));
        // Number 2 is now C3C, the last record; the file is rewritten with B2B alone.
        QVERIFY(store.DeleteLogRecord(2));
        QCOMPARE(store.count(), 1);
        QCOMPARE(t.read("work/log.txt"), LogStore::formatRecord(contact("B2B")));
    }

    void backupRule()
    {
        TempTree t;
        FakeClock clock;
        clock.local = QDateTime(QDate(2026, 9, 12), QTime(14, 7, 33), Qt::UTC);
        QByteArray forty;
        for (int i = 0; i < 40; ++i)
            forty += kLine;
        t.write("work/log.txt", forty);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        // The backup name is the clock's local time, 2026-09-12 14:07:33, as year, month, day,
        // hour and minute with the seconds dropped, in BACKUP under documents.
        const QString backup = t.documents() + "/BACKUP/202609121407.log";

        QVERIFY(!store.BackupLog(clock)); // same count as at load
        QVERIFY(!QFile::exists(backup));

        store.addRecord(contact("W1AW"));
        QVERIFY(store.AppendLogRecord());
        QVERIFY(store.BackupLog(clock));
        // The backup holds the file as it is after the append: 41 lines.
        QCOMPARE(QFile(backup).size(), forty.size() + kLine.size());

        // A second backup in the same minute replaces the first.
        store.addRecord(contact("W1AW"));
        QVERIFY(store.AppendLogRecord());
        QVERIFY(store.BackupLog(clock));
        QCOMPARE(QDir(t.documents() + "/BACKUP").entryList(QDir::Files).size(), 1);
        // The second backup has the same name and now holds 42 lines.
        QCOMPARE(QFile(backup).size(), forty.size() + 2 * kLine.size());
    }

    void backupGoesIntoTheFolderThatIsThere()
    {
        // The start-up keeps a backup folder of another letter case; the
        // backup must land there, not in a second folder beside it.
        TempTree t;
        FakeClock clock;
        QDir().mkpath(t.documents() + "/backup");
        t.write("work/log.txt", kLine);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        store.addRecord(contact("W1AW"));
        QVERIFY(store.AppendLogRecord());
        QVERIFY(store.BackupLog(clock));
        // Only the folder that was already there exists, and it holds the one backup.
        QCOMPARE(QDir(t.documents()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"backup"});
        QCOMPARE(QDir(t.documents() + "/backup").entryList(QDir::Files).size(), 1);
    }

    void emptyLogMakesNoBackupAndCountAtLoadWaits()
    {
        TempTree t;
        FakeClock clock;
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        QVERIFY(!store.BackupLog(clock));
        // Even when called with true, an empty log makes no backup.
        QVERIFY(!store.BackupLog(clock, true)); // nothing to keep
        t.write("work/log.txt", kLine);
        QVERIFY(store.LoadLog());
        QCOMPARE(store.LogCountAtLoad(), 1.0); // set by the first load that found contacts
        t.write("work/log.txt", kLine + kLine);
        QVERIFY(store.LoadLog());
        // A later load with more contacts leaves the count at load at 1.
        QCOMPARE(store.LogCountAtLoad(), 1.0);
    }

    void blankLinesAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray a = LogStore::formatRecord(contact("A1A"));
        const QByteArray b = LogStore::formatRecord(contact("B2B"));
        QTest::newRow("one blank line between") << (a + "\r\n" + b);
        QTest::newRow("nineteen blank lines between") << (a + QByteArray("\r\n").repeated(19) + b);
        // A line that holds only blanks and tabs counts as blank.
        QTest::newRow("blanks and tabs on a line") << (a + " \t \r\n" + b);
        QTest::newRow("bare line feeds") << (a + "\n\n" + b);
        // Blank lines before the first record and after the last are skipped too.
        QTest::newRow("blank lines first and last") << ("\r\n\r\n" + a + b + "\r\n  \r\n");
    }
    void blankLinesAreSkipped()
    {
        QFETCH(QByteArray, content);
        TempTree t;
        t.write("work/log.txt", content);
        LogStore store(t.work(), t.documents());
        const auto r = store.LoadLog();
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(store.count(), 2);
        QCOMPARE(store.record(1), contact("A1A"));
        QCOMPARE(store.record(2), contact("B2B"));
    }

    void damagedLinesAreReportedAtTheirLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("where");
        const QByteArray good = kLine;
        QByteArray lostOpening = kLine;
        lostOpening.replace("\"W1AW\"", "W1AW\"");
        QTest::newRow("opening quote lost") << (good + good + lostOpening) << "line 3";
        QByteArray lostClosing = kLine;
        lostClosing.replace("\"Red Oak\"", "\"Red Oak");
        QTest::newRow("closing quote lost") << (good + lostClosing + good) << "line 2";
        QByteArray lostLast = kLine;
        lostLast.replace("\"7.250\"", "\"7.250");
        QTest::newRow("last closing quote lost") << (lostLast + good) << "line 1";
        QByteArray trailing = kLine;
        trailing.replace("\"PH\"", "\"PH\"X");
        QTest::newRow("text after a closing quote") << (good + trailing) << "line 2";
        QTest::newRow("after a blank line") << (good + "\r\n" + lostOpening) << "line 3";
        QByteArray cut = kLine;
        cut.chop(12);
        QTest::newRow("cut short after blank lines") << (good + "\r\n\r\n" + cut) << "line 4";
        // A record cut short inside the file takes the next line's values;
        // the record where it starts is the one reported.
        const QByteArray lastTwoLost = kLine.left(kLine.indexOf(",\"\",\"7.250\""));
        QTest::newRow("cut short on line 20 of 36")
            << (good.repeated(19) + lastTwoLost + "\r\n" + good.repeated(16)) << "line 20";
        const QByteArray halfLost = kLine.left(kLine.indexOf(",\"2026/09/12\""));
        QTest::newRow("cut short on the first line") << (halfLost + "\r\n" + good.repeated(3)) << "line 1";
        QByteArray extra = kLine;
        extra.replace(",\"7.250\"", ",\"7.250\",\"x\"");
        QTest::newRow("a value to spare on line 5") << (good.repeated(4) + extra + good.repeated(6)) << "line 5";
    }
    void damagedLinesAreReportedAtTheirLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, where);
        TempTree t;
        t.write("work/log.txt", content);
        LogStore store(t.work(), t.documents());
        const auto r = store.LoadLog();
        QVERIFY(!r);
        // The message form is the file name, a comma, the line number and a colon.
        QVERIFY2(r.message.contains("log.txt, " + where + ":"), qPrintable(r.message));
        QVERIFY(!store.loaded());
        // A failed load leaves the file as it was.
        QCOMPARE(t.read("work/log.txt"), content);
    }

    void manyBlankLinesLoadInLinearTime()
    {
        TempTree small, large;
        small.write("work/log.txt", kLine + QByteArray("\r\n").repeated(20000) + kLine);
        large.write("work/log.txt", kLine + QByteArray("\r\n").repeated(80000) + kLine);
        // The lambda loads the small tree when n is 20000 and the large one for any other n; the
        // message reads the ratio as the cost of four times the blank lines.
        double ratio = 0;
        const bool linear = growth::growsLinearly(
            [&](int n) {
                TempTree &t = n == 20000 ? small : large;
                LogStore store(t.work(), t.documents());
                QVERIFY(store.LoadLog());
                QCOMPARE(store.count(), 2);
            },
            20000, &ratio);
        QVERIFY2(linear, qPrintable(QString("4x the blank lines cost %1x").arg(ratio)));
    }

    void storeRefusesTheAppendBeyondTheLimit()
    {
        TempTree t;
        QByteArray file;
        for (int i = 0; i < LogStore::MaxRecords; ++i)
            file += kLine;
        t.write("work/log.txt", file);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        store.addRecord(contact("K0ABC"));
        // At MaxRecords the append is refused with a message saying the log is full, the file
        // keeps its bytes, and a reload still succeeds at the limit.
        const auto r = store.AppendLogRecord();
        QVERIFY(!r);
        QVERIFY2(r.message.contains("full"), qPrintable(r.message));
        QCOMPARE(t.read("work/log.txt"), file);
        QVERIFY(store.LoadLog());
    }

    // A full disk: the delete is refused with the reason, log.txt keeps all
    // its contacts, and the reload shows them.
    void deleteOnAFullDiskKeepsTheLog()
    {
        TempTree t;
        QByteArray file;
        for (int i = 0; i < 20; ++i)
            file += LogStore::formatRecord(contact(QString("K%1ABC").arg(i)));
        t.write("work/log.txt", file);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        LogStore::Result r;
        {
            DiskFaults disk;
            disk.fullAfter(0);
            // The delete runs inside the block where disk is set to be full after 0 bytes.
            r = store.DeleteLogRecord(5);
        }
        QVERIFY(!r);
        QVERIFY2(r.message.contains("No space left on device"), qPrintable(r.message));
        QCOMPARE(t.read("work/log.txt"), file);
        QVERIFY(store.LoadLog());
        QCOMPARE(store.count(), 20);
        // The work folder holds log.txt alone, hidden files included, so the refused rewrite left
        // no other file behind.
        QCOMPARE(QDir(t.work()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});
    }

    // An append that the disk cuts short leaves no fragment: the next commit
    // and the next start both find a whole log.
    void appendCutShortLeavesNoFragment()
    {
        TempTree t;
        t.write("work/log.txt", kLine + kLine);
        LogStore store(t.work(), t.documents());
        QVERIFY(store.LoadLog());
        store.addRecord(contact("K0ABC"));
        LogStore::Result r;
        {
            DiskFaults disk;
            // 30 bytes let the append start and then stop it partway through the record.
            disk.fullAfter(30);
            r = store.AppendLogRecord();
        }
        QVERIFY(!r);
        QVERIFY2(r.message.endsWith(": No space left on device"), qPrintable(r.message));
        QCOMPARE(t.read("work/log.txt"), kLine + kLine);
        // The refused record is still in memory; removeLastRecord drops it, so the next append
        // makes K0XYZ record 3.
        store.removeLastRecord();
        store.addRecord(contact("K0XYZ"));
        QVERIFY(store.AppendLogRecord());
        // A fresh store reads the file as a later start would.
        LogStore again(t.work(), t.documents());
        QVERIFY(again.LoadLog());
        QCOMPARE(again.count(), 3);
        QCOMPARE(again.record(3).LogCall(), QString("K0XYZ"));
    }

    // The same on a real file system that fills up, where the machine lets
    // the test mount one: a delete and an append are refused with the reason,
    // log.txt loads whole afterwards, and once there is room again the next
    // contact goes in.
    void realFullDisk()
    {
        // A file system of 128 KiB; where it cannot be mounted the test is skipped with the
        // reason.
        SmallDisk disk(128 * 1024);
        if (!disk.ok())
            QSKIP(qPrintable(disk.why()));
        QByteArray file;
        for (int i = 0; i < 20; ++i)
            file += LogStore::formatRecord(contact(QString("K%1ABC").arg(i)));
        LogStore store(disk.path(), disk.path());
        QVERIFY(store.LoadLog());
        for (int i = 0; i < 20; ++i) {
            store.addRecord(contact(QString("K%1ABC").arg(i)));
            QVERIFY(store.AppendLogRecord());
        }
        const QString path = disk.path() + "/log.txt";
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file);
        f.close();
        disk.fill();

        const auto deleted = store.DeleteLogRecord(3);
        QVERIFY(!deleted);
        QVERIFY2(deleted.message.endsWith(": No space left on device"), qPrintable(deleted.message));
        // After the refused delete, the reload finds all 20 records.
        QVERIFY(store.LoadLog());
        QCOMPARE(store.count(), 20);

        // Append until one is cut short by the disk.
        LogStore::Result appended;
        // added counts the appends that succeeded, up to 100.
        int added = 0;
        while (added < 100) {
            store.addRecord(contact("W1AW"));
            appended = store.AppendLogRecord();
            if (!appended)
                break;
            ++added;
        }
        QVERIFY(!appended);
        QVERIFY2(appended.message.endsWith(": No space left on device"), qPrintable(appended.message));
        store.removeLastRecord();
        // The file is the 20 records plus one line for each append that succeeded, so the
        // cut-short append left no bytes.
        QCOMPARE(QFileInfo(path).size(), file.size() + added * LogStore::formatRecord(contact("W1AW")).size());
        // Removing the filler frees room, so the next append must succeed.
        QVERIFY(QFile::remove(disk.path() + "/filler"));
        store.addRecord(contact("K0XYZ"));
        QVERIFY(store.AppendLogRecord());
        LogStore again(disk.path(), disk.path());
        QVERIFY(again.LoadLog());
        // The reload counts 20, then each successful W1AW, then K0XYZ.
        QCOMPARE(again.count(), 20 + added + 1);
        QCOMPARE(again.record(again.count()).LogCall(), QString("K0XYZ"));
    }
};

QTEST_GUILESS_MAIN(TestLogStore)
#include "tst_log_store.moc"
