// The file layer on a disk that fills up or fails: a whole-file write leaves
// the old file untouched or the new one whole, an append is taken back to the
// byte, and the operator gets the system's reason.

#include "platform/files.h"
#include "support/disk_faults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace pal;
using namespace pal::test;

namespace {
// Returns "<missing>" when the file cannot be opened, so a deleted file never compares equal to an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sets up files with plain QFile writes, outside the layer under test.
void writeRaw(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// Hidden files are listed too, so a dot-named temporary left behind by a failed write shows up in
// the checks.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Bytes cycle through 23 values from first: pattern(25) is a to w, then a, b.
QByteArray pattern(qsizetype n, char first = 'a')
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(first + i % 23);
    return b;
}

// The error text expected whenever a fault reports lack of space.
const QString NoSpace = QStringLiteral("No space left on device");
} // namespace

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void wholeWriteOnAFullDiskLeavesTheOldFile_data()
    {
        // room is how many bytes the disk takes before it is full: none, one, part of a 16 KiB
        // write, one byte short of it, and a third of a 300000-byte file; each time the old 777
        // bytes must survive.
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("size");
        QTest::newRow("no room, small file") << qint64(0) << 300;
        QTest::newRow("one byte of room") << qint64(1) << 300;
        QTest::newRow("cut inside 16 KiB") << qint64(9000) << 16384;
        QTest::newRow("one byte short") << qint64(16383) << 16384;
        QTest::newRow("cut in a large file") << qint64(100000) << 300000;
    }
    void wholeWriteOnAFullDiskLeavesTheOldFile()
    {
        QFETCH(qint64, room);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        const QByteArray old = pattern(777);
        writeRaw(path, old);
        QString error;
        {
            // The checks below run once disk has gone out of scope at the end of this block.
            DiskFaults disk;
            disk.fullAfter(room);
            QVERIFY(!writeFileAtomic(path, pattern(size, 'A'), &error));
        }
        QCOMPARE(error, NoSpace);
        QCOMPARE(readAll(path), old);
        QCOMPARE(entries(dir.path()), QStringList{"log.txt"}); // no temporary file left
    }

    void failedFlushOrRenameLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("what"); // 0 flush, 1 rename
        QTest::addColumn<int>("err");
        QTest::newRow("flush: no space") << 0 << ENOSPC;
        QTest::newRow("flush: I/O error") << 0 << EIO;
        QTest::newRow("rename fails") << 1 << EIO;
    }
    void failedFlushOrRenameLeavesTheOldFile()
    {
        QFETCH(int, what);
        QFETCH(int, err);
        QTemporaryDir dir;
        const QString path = dir.filePath("QSOpref.txt");
        writeRaw(path, "old");
        QString error;
        {
            DiskFaults disk;
            if (what == 0)
                disk.failFlush(err);
            else
                disk.failRename(err);
            QVERIFY(!writeFileAtomic(path, "new contents", &error));
        }
        // The message is the system's text for the injected errno, such as strerror(EIO) for a
        // failed rename.
        QCOMPARE(error, QString::fromLocal8Bit(strerror(err)));
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(entries(dir.path()), QStringList{"QSOpref.txt"});
    }

    void wholeWriteReplacesTheFileAndKeepsItsMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("CWpref.txt");
        writeRaw(path, "old");
        // The 0640 mode set here must be on the replacing file afterwards, as the stat below
        // checks.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        QString error;
        const QByteArray data = pattern(20000);
        QVERIFY2(writeFileAtomic(path, data, &error), qPrintable(error));
        QCOMPARE(readAll(path), data);
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0640);
        QCOMPARE(entries(dir.path()), QStringList{"CWpref.txt"});
        // A new file, and an empty one.
        QVERIFY(writeFileAtomic(dir.filePath("new.txt"), QByteArray()));
        QCOMPARE(readAll(dir.filePath("new.txt")), QByteArray());
    }

    void appendCutShortIsTakenBackToTheByte_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("flushFails");
        // The record is 98 bytes and CRLF, 100 in all: no byte fits, 40 fit, all but CRLF fit, or
        // all are written and the flush fails; each time the file must be the old 4002 bytes
        // again.
        QTest::newRow("no room") << qint64(0) << false;
        QTest::newRow("half a record") << qint64(40) << false;
        QTest::newRow("all but the line end") << qint64(98) << false;
        QTest::newRow("written, flush fails") << qint64(-1) << true;
    }
    void appendCutShortIsTakenBackToTheByte()
    {
        QFETCH(qint64, room);
        QFETCH(bool, flushFails);
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        const QByteArray old = pattern(4000) + "\r\n";
        writeRaw(path, old);
        QString error;
        {
            DiskFaults disk;
            if (room >= 0)
                disk.fullAfter(room);
            // failFlush() with no errno is expected to report lack of space, as the check after
            // the block shows.
            if (flushFails)
                disk.failFlush();
            QVERIFY(!appendDurably(path, pattern(98) + "\r\n", &error));
        }
        QCOMPARE(error, NoSpace);
        QCOMPARE(readAll(path), old);
        // The next append goes on from a whole line.
        QVERIFY(appendDurably(path, "next\r\n", &error));
        QCOMPARE(readAll(path), old + "next\r\n");
    }

    void appendThatCannotBeTakenBackSaysSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        writeRaw(path, "12345\r\n");
        QString error;
        {
            DiskFaults disk;
            // The file is 7 bytes, only 3 of the 8 appended bytes fit, and cutting back fails with
            // EIO: the error must give the no-space reason first and name the 7-byte length the
            // file could not be cut back to.
            disk.fullAfter(3);
            disk.failTruncate(EIO);
            QVERIFY(!appendDurably(path, "abcdef\r\n", &error));
        }
        QVERIFY2(error.startsWith(NoSpace), qPrintable(error));
        QVERIFY2(error.contains("could not be cut back to 7 bytes"), qPrintable(error));
    }

    void appendOnALineOfItsOwn_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // OwnLine adds CRLF first only when the file has bytes and its last one is not a line
        // feed: a lone \n counts as a line end, but a lone \r gets CRLF after it, giving \r\r\n.
        QTest::newRow("no file") << false << QByteArray() << QByteArray("next\r\n");
        QTest::newRow("empty file") << true << QByteArray() << QByteArray("next\r\n");
        QTest::newRow("whole line") << true << QByteArray("12345\r\n") << QByteArray("12345\r\nnext\r\n");
        QTest::newRow("line feed alone") << true << QByteArray("12345\n") << QByteArray("12345\nnext\r\n");
        QTest::newRow("open line") << true << QByteArray("12345") << QByteArray("12345\r\nnext\r\n");
        QTest::newRow("carriage return alone") << true << QByteArray("12345\r") << QByteArray("12345\r\r\nnext\r\n");
    }
    void appendOnALineOfItsOwn()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        if (exists)
            writeRaw(path, before);
        QVERIFY(appendDurably(path, "next\r\n", nullptr, AppendStart::OwnLine));
        QTEST(readAll(path), "after");
        // As it is, the data follows whatever the file ends with.
        if (exists) {
            writeRaw(path, before);
            QVERIFY(appendDurably(path, "next\r\n"));
            QCOMPARE(readAll(path), before + "next\r\n");
        }
    }

    void appendCreatesTheFileOrLeavesNone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        {
            DiskFaults disk;
            // Only 2 bytes of a new file fit; the failed append must leave no file at all, not a
            // short one, and a retry then creates it whole.
            disk.fullAfter(2);
            QVERIFY(!appendDurably(path, "abcdef\r\n"));
        }
        QVERIFY(!QFile::exists(path));
        QVERIFY(appendDurably(path, "abcdef\r\n"));
        QCOMPARE(readAll(path), QByteArray("abcdef\r\n"));
    }

    void leftoversOfInterruptedWritesAreRemoved()
    {
        QTemporaryDir dir;
        // Only names of the form .~ name . six letters or digits .tmp count as leftovers: an
        // underscore, five characters, an empty name or a missing .~ keeps a file, while mixed
        // case or all digits are still removed; the return is the count removed, 2.
        const QStringList keep = {"log.txt", ".~log.txt", "x.tmp", ".~log.txt.ab_def.tmp", ".~log.txt.abcde.tmp",
                                  ".~.abcdef.tmp", "log.txt.abcdef.tmp"};
        const QStringList stale = {".~log.txt.aB3dEf.tmp", ".~QSOpref.txt.000000.tmp"};
        for (const QString &name : keep + stale)
            writeRaw(dir.filePath(name), "x");
        QCOMPARE(removeInterruptedWrites(dir.path()), int(stale.size()));
        QStringList left = keep;
        left.sort();
        QCOMPARE(entries(dir.path()), left);
    }

    // The same on a real file system that is full, where the machine lets the
    // test mount one.
    void realFullDisk()
    {
        // A 64 KiB file system; where it cannot be mounted the test is skipped with disk's reason.
        SmallDisk disk(64 * 1024);
        if (!disk.ok())
            QSKIP(qPrintable(disk.why()));
        const QString path = disk.path() + "/log.txt";
        const QByteArray old = pattern(4000) + "\r\n"; // most of one page
        QVERIFY(writeFileAtomic(path, old));
        QVERIFY(writeFileAtomic(disk.path() + "/QSOpref.txt", "\"W1AW\"\r\n"));
        // After fill(), the listing at the end expects a file named filler beside the two others.
        disk.fill();

        QString error;
        // Both whole writes fail on the full disk and leave the earlier contents as they were.
        QVERIFY(!writeFileAtomic(path, pattern(10000), &error));
        QCOMPARE(error, NoSpace);
        QCOMPARE(readAll(path), old);
        QVERIFY(!writeFileAtomic(disk.path() + "/QSOpref.txt", "\"K1ABC\"\r\n", &error));
        QCOMPARE(readAll(disk.path() + "/QSOpref.txt"), QByteArray("\"W1AW\"\r\n"));

        // The append fits the rest of the file's page only in part.
        QVERIFY(!appendDurably(path, pattern(200) + "\r\n", &error));
        QCOMPARE(error, NoSpace);
        QCOMPARE(readAll(path), old);
        // No temporary file from the three failed writes is left on the disk.
        QCOMPARE(entries(disk.path()), (QStringList{"QSOpref.txt", "filler", "log.txt"}));
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
