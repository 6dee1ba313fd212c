/*
 * Tests QsoPrefsFile, which saves and loads the settings file QSOpref.txt, the UTC offset check,
 * and the Session steps that save settings and start a new log. The file holds 25 values, one per
 * CR LF line, with texts in double quotes and numbers bare. LoadQsoPrefs fills a QsoPrefs, counts
 * the values it read and, for each value it cannot use, leaves that field as it was and adds one
 * message line naming the file and the line. CheckUtcOffset compares the fake clock's UTC and
 * local times with the stored offset, asks through FakeDialogs and saves only a changed offset.
 */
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
// Gives the writer a comma inside a text, fractional and negative floats, -1 for a colour and
// several flags set to 1.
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
        // Floats are written plainly, 5.5 as 5.5.
        QCOMPARE(lines[10], QByteArray("5.5\r"));
        // -0.25 is written -.25, without the leading zero.
        QCOMPARE(lines[12], QByteArray("-.25\r"));
        QCOMPARE(lines[15], QByteArray("255\r"));
        QCOMPARE(lines[16], QByteArray("-1\r"));
        QCOMPARE(lines[17], QByteArray("3600.5\r"));
        QCOMPARE(lines[22], QByteArray("\"Other\"\r"));

        QsoPrefs back = QsoPrefs::defaults();
        const auto r = file.LoadQsoPrefs(back);
        QVERIFY(r.ok);
        // All 25 values were read.
        QCOMPARE(r.valuesRead, 25);
        QCOMPARE(back, p);
        // Saving the loaded settings gives the same bytes again.
        QVERIFY(file.SaveQsoPrefs(back));
        QCOMPARE(t.read("work/QSOpref.txt"), bytes);
    }

    void shortFilesKeepDefaults_data()
    {
        QTest::addColumn<int>("keepLines");
        QTest::newRow("ends after line 24") << 24;
        QTest::newRow("ends after line 9") << 9;
        QTest::newRow("empty file") << 0;
    }
    void shortFilesKeepDefaults()
    {
        QFETCH(int, keepLines);
        TempTree t;
        QsoPrefsFile file(t.work());
        QVERIFY(file.SaveQsoPrefs(sample()));
        // Splitting at LF leaves the CR at the end of each kept line.
        const QList<QByteArray> lines = t.read("work/QSOpref.txt").split('\n').mid(0, keepLines);
        // Joining with LF and adding a last LF restores CR LF after every kept line; an empty file
        // gets nothing.
        t.write("work/QSOpref.txt", lines.join('\n') + (keepLines ? "\n" : ""));

        QsoPrefs p = QsoPrefs::defaults();
        const auto r = file.LoadQsoPrefs(p);
        // A short file is reported as a failure even though the values it held are in effect.
        QVERIFY(!r.ok);
        QCOMPARE(r.valuesRead, keepLines);
        QVERIFY2(r.message.endsWith(QStringLiteral("QSOpref.txt ends after line %1; the other settings keep their "
                                                   "defaults.").arg(keepLines)),
                 qPrintable(r.message));
        // What was read is in effect; the rest keeps the defaults.
        QCOMPARE(p.ListPrevious, quint8(0));
        QCOMPARE(p.Station.CurrentMode, keepLines >= 9 ? QString("PH") : QsoPrefs::defaults().Station.CurrentMode);
        QCOMPARE(p.Station.OwnCall, keepLines >= 1 ? QString("K0XYZ") : QString());
        QCOMPARE(p.Station.CurrentBand, QString("40"));
    }

    // A value that is damaged or that the program cannot use keeps its
    // default, told at its own line, and every other value is read from its
    // own line.
    void badValuesFallBackAndTheRestIsRead_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("told");
        QTest::newRow("band line without its closing quote")
            << 10 << QByteArray("\"20") << "the line is damaged (a quoted value is not closed on its line); it stays at 40.";
        QTest::newRow("band not in the table") << 10 << QByteArray("\"12\"")
                                               << "the band \"12\" is not one of 160, 80, 40, 20, 15, 10, 6 and 2; it stays at 40.";
        QTest::newRow("band with a blank") << 10 << QByteArray("\"40 \"") << "the band \"40 \" is not one of";
        QTest::newRow("mode not in the table") << 9 << QByteArray("\"USB\"")
                                               << "the mode \"USB\" is not one of PH, CW and DG; it stays at PH.";
        QTest::newRow("two values on a line") << 1 << QByteArray("\"K0XYZ\",\"X\"")
                                              << "the line is damaged (the line holds more than one value); it stays empty.";
        QTest::newRow("quote out of place") << 7 << QByteArray("Red Oak\"") << "the line is damaged (a double quote is out of place)";
        QTest::newRow("longitude out of range") << 12 << QByteArray("500")
                                                << "the longitude 500 is outside -180 to +180 degrees; it stays at 0.";
        QTest::newRow("latitude out of range") << 13 << QByteArray("-91") << "the latitude -91 is outside -90 to +90";
        QTest::newRow("form size above a byte") << 15 << QByteArray("256") << "the form size 256 is outside 30 to 100 per cent; it stays at 100.";
        QTest::newRow("form size too small") << 15 << QByteArray("29") << "the form size 29 is outside";
        QTest::newRow("text for a number") << 15 << QByteArray("\"big\"") << "the form size \"big\" is not a number; it stays at 100.";
        // 1E+39 is past the range of a float; the message shows it as 1e+39.
        QTest::newRow("operating time beyond single precision") << 18 << QByteArray("1E+39") << "the operating time 1e+39 is outside";
        QTest::newRow("negative operating time") << 18 << QByteArray("-5") << "the operating time -5 is outside";
        QTest::newRow("Kestmark answer 2") << 20 << QByteArray("2") << "the Kestmark answer 2 is outside 0 to 1; it stays at 0.";
        QTest::newRow("voice navigation 3") << 22 << QByteArray("3") << "the voice navigation level 3 is outside 0 to 2";
        QTest::newRow("list previous empty") << 25 << QByteArray("\"\"") << "the list-previous option \"\" is not a number";
    }
    void badValuesFallBackAndTheRestIsRead()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, bad);
        QFETCH(QString, told);
        TempTree t;
        QsoPrefsFile file(t.work());
        // format gives the bytes that SaveQsoPrefs writes; the bad value gets back the CR that the
        // split at LF left on each line.
        QList<QByteArray> lines = QsoPrefsFile::format(sample()).split('\n');
        lines[line - 1] = bad + '\r';
        t.write("work/QSOpref.txt", lines.join('\n'));

        QsoPrefs p = QsoPrefs::defaults();
        const auto r = file.LoadQsoPrefs(p);
        QVERIFY(!r.ok);
        // The other 24 lines are still read, so all 25 values count as read.
        QCOMPARE(r.valuesRead, QsoPrefsFile::ValueCount);
        QVERIFY2(r.message.contains(QStringLiteral("QSOpref.txt, line %1: ").arg(line) + told), qPrintable(r.message));
        QCOMPARE(r.message.count(QLatin1Char('\n')), 0); // one problem, one line
        // The sample with that one line as the defaults have it.
        QList<QByteArray> expected = QsoPrefsFile::format(sample()).split('\n');
        // The expected file is the sample with that one line as the defaults format it.
        expected[line - 1] = QsoPrefsFile::format(QsoPrefs::defaults()).split('\n')[line - 1];
        QCOMPARE(QsoPrefsFile::format(p), expected.join('\n'));
    }

    // A mode written in any letter case is the program's own code once read;
    // one outside the set keeps the default.
    void modeInAnyCaseIsTakenInTheProgramsForm_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("ok");
        QTest::newRow("cw") << QByteArray("\"cw\"") << "CW" << true;
        QTest::newRow("Ph") << QByteArray("\"Ph\"") << "PH" << true;
        QTest::newRow("dG") << QByteArray("\"dG\"") << "DG" << true;
        QTest::newRow("CW") << QByteArray("\"CW\"") << "CW" << true;
        // A mode outside the set keeps the default PH and makes the load fail.
        QTest::newRow("usb") << QByteArray("\"usb\"") << "PH" << false;
        QTest::newRow("empty") << QByteArray("\"\"") << "PH" << false;
    }
    void modeInAnyCaseIsTakenInTheProgramsForm()
    {
        QFETCH(QByteArray, written);
        QFETCH(QString, taken);
        QFETCH(bool, ok);
        TempTree t;
        QsoPrefsFile file(t.work());
        QList<QByteArray> lines = QsoPrefsFile::format(sample()).split('\n');
        lines[8] = written + '\r';
        t.write("work/QSOpref.txt", lines.join('\n'));

        QsoPrefs p = QsoPrefs::defaults();
        QCOMPARE(file.LoadQsoPrefs(p).ok, ok);
        QCOMPARE(p.Station.CurrentMode, taken);
        QVERIFY(file.SaveQsoPrefs(p));
        // The save writes the mode in capitals whatever case was read.
        QCOMPARE(t.read("work/QSOpref.txt").split('\n')[8], "\"" + taken.toLatin1() + "\"\r");
    }

    void everyProblemIsTold()
    {
        TempTree t;
        QList<QByteArray> lines = QsoPrefsFile::format(sample()).split('\n');
        lines[9] = "\"20\r";
        lines[14] = "0\r";
        t.write("work/QSOpref.txt", lines.join('\n'));
        QsoPrefs p = QsoPrefs::defaults();
        const auto r = QsoPrefsFile(t.work()).LoadQsoPrefs(p);
        const QStringList told = r.message.split(QLatin1Char('\n'));
        // One message line for each problem, in file order.
        QCOMPARE(told.size(), 2);
        QVERIFY(told[0].contains(QStringLiteral("QSOpref.txt, line 10: the line is damaged")));
        QVERIFY(told[1].contains(QStringLiteral("QSOpref.txt, line 15: the form size 0 is outside")));
        QCOMPARE(p.ListPrevious, quint8(1));
    }

    // The save writes a whole file whatever a text holds.
    void savedTextsKeepToTheirLines()
    {
        TempTree t;
        QsoPrefs p = sample();
        // A quote and a CR LF inside the call; the band also holds a line break.
        p.Station.OwnCall = QStringLiteral("K0\"XYZ\r\n");
        p.Station.CurrentBand = QStringLiteral("20\r\n5");
        QVERIFY(QsoPrefsFile(t.work()).SaveQsoPrefs(p));
        const QByteArray bytes = t.read("work/QSOpref.txt");
        // The writer drops the quote and the line breaks from texts, so the file keeps its 25
        // lines.
        QCOMPARE(bytes.count("\r\n"), 25);
        QVERIFY(bytes.startsWith("\"K0XYZ\"\r\n"));
        QsoPrefs back = QsoPrefs::defaults();
        QVERIFY(!QsoPrefsFile(t.work()).LoadQsoPrefs(back).ok); // "205" is no band
        QCOMPARE(back.Station.OwnCall, QStringLiteral("K0XYZ"));
        QCOMPARE(back.ListPrevious, quint8(1));
    }

    void missingFileFails()
    {
        TempTree t;
        QsoPrefs p = QsoPrefs::defaults();
        QVERIFY(!QsoPrefsFile(t.work()).LoadQsoPrefs(p).ok);
        // A missing file leaves every field as it was.
        QCOMPARE(p, QsoPrefs::defaults());
    }

    void shippedFirstRunFileLoads()
    {
        // Default-constructed rather than defaults(), so each checked value comes from the shipped
        // file.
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
        // An offset that already matches opens no dialog, and the typed answer is not used.
        QTest::newRow("already right") << 240 << 4.0f << "9" << false << 4.0f;
        QTest::newRow("zone ahead is negative") << -330 << 0.0f << "-5.5" << true << -5.5f;
        // 20 minutes behind gives an offset of about a third of an hour, which the answer 0.33
        // sets.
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
        // Local time is the offset in minutes plus 30 seconds behind UTC; for 240 it is 4 hours 30
        // seconds, which gives the offset 4.
        clock.local = clock.utc.addSecs(-60 * localBehindMinutes).addSecs(-30);
        FakeDialogs dialogs;
        dialogs.inputs.push_back(answer);
        QsoPrefsFile file(t.work());
        QsoPrefs p = QsoPrefs::defaults();
        p.Station.UtcOffset = stored;
        CheckUtcOffset(p, file, clock, dialogs);
        QCOMPARE(dialogs.shown.size(), size_t(asked ? 1 : 0));
        QCOMPARE(p.Station.UtcOffset, result);
        // The file is written only when the offset changed.
        QCOMPARE(QFile::exists(t.work() + "/QSOpref.txt"), result != stored);
        if (asked) {
            const auto &box = dialogs.shown.front();
            QCOMPARE(box.title, QString("Update the Local Time / UTC Offset?"));
            QVERIFY(box.text.startsWith("Would you like to adjust the UTC offset"));
            // The box shows 19:00, the clock's UTC time without seconds.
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
        // The check returns false and keeps the stored offset.
        QVERIFY(!CheckUtcOffset(p, QsoPrefsFile(t.work()), clock, dialogs));
        QCOMPARE(p.Station.UtcOffset, 5.0f);
        QVERIFY(!QFile::exists(t.work() + "/QSOpref.txt"));
        // Two dialogs: the question and then the refusal.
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
        // The message shows the value with 7 significant digits, so 2.7E+15 appears as 2.7e+15.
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
        // A first save writes the file that the failed save must leave alone.
        QVERIFY(s.SaveQsoPrefs());
        const QByteArray before = t.read("work/QSOpref.txt");
        s.prefs.Station.OwnCall = QStringLiteral("K0NEW");
        {
            DiskFaults disk;
            // The flush fails inside the block, so the save is refused.
            disk.failFlush();
            QVERIFY(!s.SaveQsoPrefs());
        }
        // The earlier file is kept byte for byte.
        QCOMPARE(t.read("work/QSOpref.txt"), before);
        QCOMPARE(dialogs.shown.size(), size_t(1));
        QCOMPARE(dialogs.shown.front().title, QString("File Error"));
        // The error dialog names the file and the reason.
        QVERIFY2(dialogs.shown.front().text.contains("QSOpref.txt: No space left on device"),
                 qPrintable(dialogs.shown.front().text));
    }

    void recommendedOffsetText()
    {
        FakeClock clock;
        clock.utc = QDateTime(QDate(2026, 9, 12), QTime(0, 10), Qt::UTC);
        // Local time is on the day before; 00:10 UTC against 18:40 local gives 5.5 hours.
        clock.local = QDateTime(QDate(2026, 9, 11), QTime(18, 40), Qt::UTC); // across midnight
        QCOMPARE(recommendedUtcOffset(clock), 5.5f);
        FakeDialogs dialogs;
        QsoPrefs p;
        TempTree t;
        CheckUtcOffset(p, QsoPrefsFile(t.work()), clock, dialogs);
        // 5.5 is also the text offered in the input box.
        QCOMPARE(dialogs.lastDefault, QString("5.5"));
        QVERIFY(dialogs.shown.front().text.contains("Recommended Offset Setting: 5.5\r\n"));
    }

    void sharedPrefsFileInAnyCase()
    {
        TempTree t;
        FakeDialogs dialogs;
        FakeClock clock;
        const QString shared = t.documents() + "/shared";
        // The file name is in another letter case than the one the program asks for.
        const QString path = t.write("documents/shared/sharedUserPreferences.XML",
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>K0XYZ</OWN_CALL>\r\n");
        Session s({t.work(), t.documents(), shared}, dialogs, clock);
        // Session finds the file as it is named on disk.
        QCOMPARE(s.sharedPrefsPath(), path);
        s.sharedPrefs.LoadSharedPrefs(s.sharedPrefsPath());
        QCOMPARE(s.sharedPrefs.value("OWN_CALL").value(), QString("K0XYZ"));
    }

    void startNewLog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("erased");
        // YES in any letter case erases; a trailing space, another word or cancel does not.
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
        // A total of 50 lets the check show that only the saved time is reset to 0.
        s.OperTimeTotal = 50;
        dialogs.inputs.push_back(answer);
        // Only an erase returns true.
        QCOMPARE(s.StartNewLog(), erased);
        QCOMPARE(dialogs.shown.front().title, QString("WARNING - Your existing log file will be ERASED!"));
        QCOMPARE(s.log.count(), erased ? 0 : 2);
        // An erased log is an empty file; otherwise the two lines stay.
        QCOMPARE(t.read("work/log.txt").size(), erased ? 0 : 2 * line.size());
        QCOMPARE(s.prefs.OperTimeSaved, erased ? 0.0f : 100.0f);
        // The settings are saved only when the log is erased.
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
            // The disk is full from the first byte, so the backup before the erase fails.
            disk.fullAfter(0);
            QVERIFY(!s.StartNewLog());
        }
        QCOMPARE(s.log.count(), 2);
        // The records and the file both keep the two contacts.
        QCOMPARE(t.read("work/log.txt"), line + line);
        QCOMPARE(dialogs.shown.back().title, QString("File Error"));
        QVERIFY2(dialogs.shown.back().text.contains("No space left on device"), qPrintable(dialogs.shown.back().text));
        // The File Error dialog gives the reason and says the log was not erased.
        QVERIFY(dialogs.shown.back().text.contains("The log was not erased."));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
