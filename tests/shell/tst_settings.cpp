#include "shell/session.h"
#include "shell/settings.h"
#include "support/disk_faults.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
QsoPrefs sample()
{
    QsoPrefs p = QsoPrefs::defaults();
    p.Station.OwnCall = QStringLiteral("K0XYZ");
    p.Station.OwnCity = QStringLiteral("Ames, Story"); // a comma inside a text
    p.Station.OwnCounty = QStringLiteral("Red Oak");
    p.Station.UtcOffset = 5.5f;
    p.Station.OwnLongitude = 93.21f;
    p.Station.OwnLatitude = -0.25f;
    p.FormSizePercent = 85;
    p.WorkedColor = 255;
    p.RemainingColor = -1;
    p.OperTimeSaved = 3600.5f;
    p.OutOfState = 1;
    p.IsRover = 1;
    p.VoiceNavLevel = 2;
    p.RigType = QStringLiteral("Other");
    p.TaskbarOption = 1;
    p.ListPrevious = 1;
    return p;
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void fileLayoutAndRoundTrip()
    {
        TempTree t;
        QsoPrefsFile file(t.work());
        const QsoPrefs p = sample();
        QVERIFY(file.SaveQsoPrefs(p));
        const QByteArray bytes = t.read("work/QSOpref.txt");
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 26); // 25 lines and the empty rest after the last CR LF
        QCOMPARE(lines[0], QByteArray("\"K0XYZ\"\r"));
        QCOMPARE(lines[7], QByteArray("\"Ames, Story\"\r"));
        QCOMPARE(lines[10], QByteArray("5.5\r"));
        QCOMPARE(lines[12], QByteArray("-.25\r"));
        QCOMPARE(lines[15], QByteArray("255\r"));
        QCOMPARE(lines[16], QByteArray("-1\r"));
        QCOMPARE(lines[17], QByteArray("3600.5\r"));
        QCOMPARE(lines[22], QByteArray("\"Other\"\r"));

        QsoPrefs back = QsoPrefs::defaults();
        const auto r = file.LoadQsoPrefs(back);
        QVERIFY(r.ok);
        QCOMPARE(r.valuesRead, 25);
        QCOMPARE(back, p);
        QVERIFY(file.SaveQsoPrefs(back));
        QCOMPARE(t.read("work/QSOpref.txt"), bytes);
    }

    void shortOrBadFilesKeepDefaults_data()
    {
        QTest::addColumn<int>("keepLines");
        QTest::addColumn<int>("badLine");
        QTest::addColumn<QByteArray>("badValue");
        QTest::addColumn<int>("valuesRead");
        QTest::newRow("ends after line 24") << 24 << 0 << QByteArray() << 24;
        QTest::newRow("byte above 255") << 25 << 15 << QByteArray("256") << 14;
        QTest::newRow("text for a number") << 25 << 15 << QByteArray("\"big\"") << 14;
        QTest::newRow("beyond single precision") << 25 << 18 << QByteArray("1E+39") << 17;
        QTest::newRow("empty file") << 0 << 0 << QByteArray() << 0;
    }
    void shortOrBadFilesKeepDefaults()
    {
        QFETCH(int, keepLines);
        QFETCH(int, badLine);
        QFETCH(QByteArray, badValue);
        QFETCH(int, valuesRead);
        TempTree t;
        QsoPrefsFile file(t.work());
        QVERIFY(file.SaveQsoPrefs(sample()));
        QList<QByteArray> lines = t.read("work/QSOpref.txt").split('\n').mid(0, keepLines);
        if (badLine > 0)
            lines[badLine - 1] = badValue + '\r';
        t.write("work/QSOpref.txt", lines.join('\n') + (keepLines ? "\n" : ""));

        QsoPrefs p = QsoPrefs::defaults();
        const auto r = file.LoadQsoPrefs(p);
        QVERIFY(!r.ok);
        QCOMPARE(r.valuesRead, valuesRead);
        QVERIFY(r.message.contains("QSOpref.txt"));
        // What was read is in effect; the rest keeps the defaults.
        QCOMPARE(p.ListPrevious, quint8(0));
        QCOMPARE(p.Station.CurrentMode, valuesRead >= 9 ? QString("PH") : QsoPrefs::defaults().Station.CurrentMode);
        QCOMPARE(p.Station.OwnCall, valuesRead >= 1 ? QString("K0XYZ") : QString());
        QVERIFY(!p.Station.CurrentBand.isEmpty());
    }

    void missingFileFails()
    {
        TempTree t;
        QsoPrefs p = QsoPrefs::defaults();
        QVERIFY(!QsoPrefsFile(t.work()).LoadQsoPrefs(p).ok);
        QCOMPARE(p, QsoPrefs::defaults());
    }

    void shippedFirstRunFileLoads()
    {
        QsoPrefs p;
        const auto r = QsoPrefsFile(PAL_DATA_DIR).LoadQsoPrefs(p);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(p.Station.PartyState, QString("KM"));
        QCOMPARE(p.RigType, QString("None"));
        QVERIFY(p.FormSizePercent > 0 && p.FormSizePercent <= 100);
    }

    void utcOffsetCheck_data()
    {
        QTest::addColumn<int>("localBehindMinutes");
        QTest::addColumn<float>("stored");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<float>("result");
        QTest::newRow("4 h behind, accept") << 240 << 5.0f << "4" << true << 4.0f;
        QTest::newRow("4 h behind, cancel") << 240 << 5.0f << "" << true << 5.0f;
        QTest::newRow("typed number wins") << 240 << 5.0f << "-3.5" << true << -3.5f;
        QTest::newRow("letters keep") << 240 << 5.0f << "abc" << true << 5.0f;
        QTest::newRow("already right") << 240 << 4.0f << "9" << false << 4.0f;
        QTest::newRow("zone ahead is negative") << -330 << 0.0f << "-5.5" << true << -5.5f;
        QTest::newRow("twenty minutes") << 20 << 0.0f << "0.33" << true << 0.33f;
    }
    void utcOffsetCheck()
    {
        QFETCH(int, localBehindMinutes);
        QFETCH(float, stored);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(float, result);
        TempTree t;
        FakeClock clock;
        clock.utc = QDateTime(QDate(2026, 9, 12), QTime(19, 0, 42), Qt::UTC);
        clock.local = clock.utc.addSecs(-60 * localBehindMinutes).addSecs(-30);
        FakeDialogs dialogs;
        dialogs.inputs.push_back(answer);
        QsoPrefsFile file(t.work());
        QsoPrefs p = QsoPrefs::defaults();
        p.Station.UtcOffset = stored;
        CheckUtcOffset(p, file, clock, dialogs);
        QCOMPARE(dialogs.shown.size(), size_t(asked ? 1 : 0));
        QCOMPARE(p.Station.UtcOffset, result);
        QCOMPARE(QFile::exists(t.work() + "/QSOpref.txt"), result != stored);
        if (asked) {
            const auto &box = dialogs.shown.front();
            QCOMPARE(box.title, QString("Update the Local Time / UTC Offset?"));
            QVERIFY(box.text.startsWith("Would you like to adjust the UTC offset"));
            QVERIFY(box.text.contains("Current System Time: 19:00\r\n\r\n"));
            QVERIFY(box.text.contains(QString("Current Offset Setting: %1\r\n").arg(double(stored))));
        }
    }

    void utcOffsetAnswerOutOfRange_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("25 hours") << "25";
        QTest::newRow("-24.5") << "-24.5";
        QTest::newRow("a date in 2140") << "1000000";
        QTest::newRow("beyond the clock") << "3e15";
    }
    void utcOffsetAnswerOutOfRange()
    {
        QFETCH(QString, answer);
        TempTree t;
        FakeClock clock;
        clock.utc = QDateTime(QDate(2026, 9, 12), QTime(19, 0), Qt::UTC);
        clock.local = clock.utc.addSecs(-4 * 3600);
        FakeDialogs dialogs;
        dialogs.inputs.push_back(answer);
        QsoPrefs p = QsoPrefs::defaults();
        p.Station.UtcOffset = 5;
        QVERIFY(!CheckUtcOffset(p, QsoPrefsFile(t.work()), clock, dialogs));
        QCOMPARE(p.Station.UtcOffset, 5.0f);
        QVERIFY(!QFile::exists(t.work() + "/QSOpref.txt"));
        QCOMPARE(dialogs.shown.size(), size_t(2));
        QCOMPARE(dialogs.shown.back().title, QString("UTC Offset"));
        QCOMPARE(dialogs.shown.back().text, "The UTC offset must be between -24 and +24 hours; " + answer
                                                + " was not taken.\r\n\r\nThe offset stays at 5.");
    }

    // An offset out of range in the file keeps its earlier value; the values
    // after it are still read.
    void fileOffsetOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("offset");
        QTest::newRow("116106 hours") << QByteArray("116106");
        QTest::newRow("-25") << QByteArray("-25");
        QTest::newRow("clock overflow") << QByteArray("2.7E+15");
    }
    void fileOffsetOutOfRange()
    {
        QFETCH(QByteArray, offset);
        TempTree t;
        QByteArray data = QsoPrefsFile::format(sample());
        data.replace("\r\n5.5\r\n", "\r\n" + offset + "\r\n");
        t.write("work/QSOpref.txt", data);
        QsoPrefs p = QsoPrefs::defaults();
        const auto r = QsoPrefsFile(t.work()).LoadQsoPrefs(p);
        QVERIFY(!r.ok);
        QCOMPARE(r.valuesRead, QsoPrefsFile::ValueCount);
        QVERIFY2(r.message.endsWith("QSOpref.txt, line 11: the UTC offset " + QString::number(offset.toDouble(), 'g', 7)
                                    + " is outside -24 to +24 hours; it stays at 0."),
                 qPrintable(r.message));
        QCOMPARE(p.Station.UtcOffset, 0.0f);
        QsoPrefs expected = sample();
        expected.Station.UtcOffset = 0;
        QCOMPARE(p, expected);
    }

    void failedSaveIsShownAndKeepsTheFile()
    {
        TempTree t;
        FakeDialogs dialogs;
        FakeClock clock;
        Folders folders;
        folders.WorkDir = t.work();
        folders.UserDataDir = t.documents();
        folders.SharedDir = t.documents();
        Session s(folders, dialogs, clock);
        s.prefs = sample();
        QVERIFY(s.SaveQsoPrefs());
        const QByteArray before = t.read("work/QSOpref.txt");
        s.prefs.Station.OwnCall = QStringLiteral("K0NEW");
        {
            DiskFaults disk;
            disk.failFlush();
            QVERIFY(!s.SaveQsoPrefs());
        }
        QCOMPARE(t.read("work/QSOpref.txt"), before);
        QCOMPARE(dialogs.shown.size(), size_t(1));
        QCOMPARE(dialogs.shown.front().title, QString("File Error"));
        QVERIFY2(dialogs.shown.front().text.contains("QSOpref.txt: No space left on device"),
                 qPrintable(dialogs.shown.front().text));
    }

    void recommendedOffsetText()
    {
        FakeClock clock;
        clock.utc = QDateTime(QDate(2026, 9, 12), QTime(0, 10), Qt::UTC);
        clock.local = QDateTime(QDate(2026, 9, 11), QTime(18, 40), Qt::UTC); // across midnight
        QCOMPARE(recommendedUtcOffset(clock), 5.5f);
        FakeDialogs dialogs;
        QsoPrefs p;
        TempTree t;
        CheckUtcOffset(p, QsoPrefsFile(t.work()), clock, dialogs);
        QCOMPARE(dialogs.lastDefault, QString("5.5"));
        QVERIFY(dialogs.shown.front().text.contains("Recommended Offset Setting: 5.5\r\n"));
    }

    void sharedPrefsFileInAnyCase()
    {
        TempTree t;
        FakeDialogs dialogs;
        FakeClock clock;
        const QString shared = t.documents() + "/shared";
        const QString path = t.write("documents/shared/sharedUserPreferences.XML",
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>K0XYZ</OWN_CALL>\r\n");
        Session s({t.work(), t.documents(), shared}, dialogs, clock);
        QCOMPARE(s.sharedPrefsPath(), path);
        s.sharedPrefs.LoadSharedPrefs(s.sharedPrefsPath());
        QCOMPARE(s.sharedPrefs.value("OWN_CALL").value(), QString("K0XYZ"));
    }

    void startNewLog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("erased");
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("YES with a space") << "YES " << false;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("cancel") << "" << false;
    }
    void startNewLog()
    {
        QFETCH(QString, answer);
        QFETCH(bool, erased);
        TempTree t;
        FakeDialogs dialogs;
        FakeClock clock;
        const QByteArray line = "\"W1AW\",\"59\",\"59\",\"\",\"Red Oak\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\","
                                "\"19:01:02\",\"PH\",\"40\",0,\"\",\"\",\"\"\r\n";
        t.write("work/log.txt", line + line);
        Session s({t.work(), t.documents(), t.documents() + "/shared"}, dialogs, clock);
        QVERIFY(s.log.LoadLog());
        s.prefs.OperTimeSaved = 100;
        s.OperTimeTotal = 50;
        dialogs.inputs.push_back(answer);
        QCOMPARE(s.StartNewLog(), erased);
        QCOMPARE(dialogs.shown.front().title, QString("WARNING - Your existing log file will be ERASED!"));
        QCOMPARE(s.log.count(), erased ? 0 : 2);
        QCOMPARE(t.read("work/log.txt").size(), erased ? 0 : 2 * line.size());
        QCOMPARE(s.prefs.OperTimeSaved, erased ? 0.0f : 100.0f);
        QCOMPARE(QFile::exists(t.work() + "/QSOpref.txt"), erased);
        // The log is backed up before it is erased, even with the count unchanged.
        QCOMPARE(QDir(t.documents() + "/BACKUP").entryList(QDir::Files).size(), erased ? 1 : 0);
    }

    // A log that cannot be backed up (a full disk) is not erased.
    void startNewLogOnAFullDisk()
    {
        TempTree t;
        FakeDialogs dialogs;
        FakeClock clock;
        const QByteArray line = "\"W1AW\",\"59\",\"59\",\"\",\"Red Oak\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\","
                                "\"19:01:02\",\"PH\",\"40\",0,\"\",\"\",\"\"\r\n";
        t.write("work/log.txt", line + line);
        Session s({t.work(), t.documents(), t.documents() + "/shared"}, dialogs, clock);
        QVERIFY(s.log.LoadLog());
        dialogs.inputs.push_back("YES");
        {
            DiskFaults disk;
            disk.fullAfter(0);
            QVERIFY(!s.StartNewLog());
        }
        QCOMPARE(s.log.count(), 2);
        QCOMPARE(t.read("work/log.txt"), line + line);
        QCOMPARE(dialogs.shown.back().title, QString("File Error"));
        QVERIFY2(dialogs.shown.back().text.contains("No space left on device"), qPrintable(dialogs.shown.back().text));
        QVERIFY(dialogs.shown.back().text.contains("The log was not erased."));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
