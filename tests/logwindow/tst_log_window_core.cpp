// The logging window's load, start prompt, clocks, rates, operating time and
// shut-down, driven through the core with a fixed clock.

#include "fixture.h"
#include "logwindow/oper_time.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Three contacts, one phone on 40 and two CW on 20; once loaded they give the total score of 15
// that the tests check.
const std::vector<Qso> ThreeContacts = {
    {"K1AA", "", "Ashbury", "PH", "40"},
    {"K2BB", "", "Bellhaven", "CW", "20"},
    {"K3CC", "", "Brannock", "CW", "20"},
};

// The fake clock's local time is 14:00:00; with an offset of 5 hours UTC is
// 19:00:00 on 2026/09/12.
Qso at(const char *time, const char *date = "2026/09/12") { return {"K1AA", "", "Ashbury", "CW", "40", date, time}; }
} // namespace

// Each slot that needs a station builds its own Station, so no log, settings or clock state
// carries from one test to the next. The fake clock starts at 14:00:00 local on 2026/09/12 and
// moves only when advance() is called.
class TestLogWindowCore : public QObject {
    Q_OBJECT
private slots:
    // Expected captions for each variant and input. Lower-case "ph" still counts as phone: item 1
    // with a two-character report. RTTY with no band shows "160", "CALL" and "USA" in place of the
    // blanks. Band "2" is item 7. In-state, Label25 shows the own county and an empty call stays
    // empty.
    void startCaptions_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("ownCall");
        QTest::addColumn<QString>("ownSpc");
        QTest::addColumn<int>("modeItem");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("bandItem");
        QTest::addColumn<QString>("label24");
        QTest::addColumn<QString>("label2");
        QTest::addColumn<QString>("label25");
        QTest::newRow("out phone lower case") << false << "ph" << "40" << "W9XYZ" << "IL" << 1 << 2 << 2 << "40"
                                              << "W9XYZ" << "IL";
        QTest::newRow("out rtty, no band, no call") << false << "RTTY" << "" << "" << "" << 0 << 3 << -1 << "160"
                                                    << "CALL" << "USA";
        QTest::newRow("out digital, band 2") << false << "DG" << "2" << "W9XYZ" << "" << 2 << 3 << 7 << "2"
                                             << "W9XYZ" << "USA";
        QTest::newRow("in cw, empty call") << true << "CW" << "15" << "" << "" << 0 << 3 << 4 << "15" << ""
                                           << "Ashbury";
    }
    void startCaptions()
    {
        QFETCH(bool, inState);
        QFETCH(QString, mode);
        QFETCH(QString, band);
        QFETCH(QString, ownCall);
        QFETCH(QString, ownSpc);
        // The variant picks between the in-state and out-of-state rules that beginLoad applies.
        Station s(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState);
        StationRecord &st = s.session->station();
        st.CurrentMode = mode;
        st.CurrentBand = band;
        st.OwnCall = ownCall;
        st.OwnSpc = ownSpc;
        // The county is fixed so the in-state row can check both Label25 and the upper-cased
        // county sent in the CW messages.
        st.OwnCounty = QStringLiteral("Ashbury");
        // Only beginLoad runs: the captions are set before any log is read or any question is
        // asked.
        s.core->beginLoad();
        const LogWindowView &v = s.core->view;
        QTEST(v.modeItem, "modeItem");
        QTEST(v.reportMaxLength, "maxLength");
        QTEST(v.bandItem, "bandItem");
        QTEST(v.Label24, "label24");
        QTEST(v.Label2, "label2");
        QTEST(v.Label25, "label25");
        // Label30 repeats the mode exactly as stored, so "ph" stays lower case there even though
        // it selects the phone item.
        QCOMPARE(v.Label30, mode);
        // Partial dupes are expected on in every row, whatever the variant or mode.
        QCOMPARE(s.core->partialDupesOn(), quint8(1));
        // The county sent goes into the CW messages (in-state only).
        QCOMPARE(s.core->keyerSnapshot().countySent, inState ? QStringLiteral("ASHBURY") : QString());
        if (inState) {
            QCOMPARE(v.lblDialog, QStringLiteral("Select a band, mode and Click Log \"Time On\"!"));
            QCOMPARE(v.countyHeading, QStringLiteral("KM County"));
            QCOMPARE(v.countyTooltip,
                     QStringLiteral("Enter KM in the St / Prv / Country field to enable the County field"));
        } else {
            QCOMPARE(v.lblDialog, QStringLiteral("Select a band and mode. Click Log \"Time On\" below!"));
        }
    }

    // Rover and ListPrevious are settings. A second station without them shows that the rover
    // column and the change-county item come from the settings, not from the in-state defaults.
    void roverAndListPrevious()
    {
        Station s(LogWindowVariant::InState);
        s.session->prefs.IsRover = 1;
        s.session->prefs.ListPrevious = 1;
        s.core->beginLoad();
        QVERIFY(s.core->view.roverColumn);
        QVERIFY(s.core->view.changeCountyEnabled);
        QVERIFY(s.core->view.listPreviousChecked);
        Station t(LogWindowVariant::InState);
        t.core->beginLoad();
        QVERIFY(!t.core->view.roverColumn);
        QVERIFY(!t.core->view.changeCountyEnabled);
    }

    // A Yes answer keeps the log without a second question. No asks for a typed confirmation, and
    // only "YES" in any case erases. A trailing blank, an empty answer (cancel) or "no" all keep
    // the three contacts.
    void startPrompt_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("contacts");
        QTest::newRow("yes keeps the log") << true << "" << false << 3;
        QTest::newRow("no, YES erases") << false << "YES" << true << 0;
        QTest::newRow("no, yes erases") << false << "yes" << true << 0;
        QTest::newRow("no, YES with a blank keeps") << false << "YES " << true << 3;
        QTest::newRow("no, cancel keeps") << false << "" << true << 3;
        QTest::newRow("no, no keeps") << false << "no" << true << 3;
    }
    void startPrompt()
    {
        QFETCH(bool, yes);
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(int, contacts);
        Station s(LogWindowVariant::OutOfState);
        s.writeLog(ThreeContacts);
        // 600 saved seconds show as 00:10:00 when the log is kept. Erasing also clears the shown
        // time, so it reads 00:00:00.
        s.session->prefs.OperTimeSaved = 600;
        // The scripted answer and typed text are used in order by the dialogs loadLog shows.
        s.dialogs.answers.push_back(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        s.dialogs.inputs.push_back(typed);
        s.core->beginLoad();
        // Set to visible first, so the check below shows that loadLog hides the edit buttons
        // rather than leaving a default.
        s.core->view.editButtonsVisible = true;
        s.core->loadLog();
        QCOMPARE(s.dialogs.shown.front().title, QStringLiteral("Open existing log?"));
        QCOMPARE(s.dialogs.shown.front().text,
                 QStringLiteral("Do you want to continue an existing contest? (Yes opens your existing log, No "
                                "erases any existing log and starts a new log.)"));
        // The input dialog appears as the second dialog only after a No answer.
        QCOMPARE(s.dialogs.shown.size() > 1 && s.dialogs.shown[1].kind == QLatin1String("input"), asked);
        QCOMPARE(s.session->log.LogCount(), contacts);
        QCOMPARE(s.core->view.lblTotCon, contacts ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(s.core->view.lblttrack, contacts ? QStringLiteral("00:10:00") : QStringLiteral("00:00:00"));
        QVERIFY(!s.core->view.editButtonsVisible);
        QVERIFY(s.core->logReady());
        // An erased log was kept in the backup folder first.
        QCOMPARE(s.backups().size(), contacts ? 0 : 1);
    }

    // The log is loaded and logged on, and 90 seconds run before the New command is tried twice.
    // The first try is not confirmed; the second is confirmed with "YES".
    void newLogCommand()
    {
        Station s(LogWindowVariant::OutOfState);
        s.writeLog(ThreeContacts);
        s.load();
        s.core->cmdLogOn_Click();
        s.clock.advance(90);
        s.core->Timer2_Timer();
        // Not confirmed: nothing changes.
        s.dialogs.inputs.push_back(QStringLiteral("nope"));
        s.core->mnuNew_Click();
        QCOMPARE(s.session->log.LogCount(), 3);
        QCOMPARE(s.core->view.lblTotScore, QStringLiteral("15"));
        // Confirmed while logged on: the saved time is zero, the running
        // period keeps counting from its start.
        s.dialogs.inputs.push_back(QStringLiteral("YES"));
        // Erasing zeroes the saved time but not the running period. After 10 more seconds the
        // shown time is 90 + 10 = 100 s, which is 00:01:40.
        s.core->mnuNew_Click();
        QCOMPARE(s.session->log.LogCount(), 0);
        QCOMPARE(s.core->view.lblTotScore, QStringLiteral("0"));
        QCOMPARE(s.core->view.lblttrack, QStringLiteral("00:00:00"));
        QCOMPARE(s.session->prefs.OperTimeSaved, 0.0f);
        s.clock.advance(10);
        s.core->Timer2_Timer();
        QCOMPARE(s.core->view.lblttrack, QStringLiteral("00:01:40"));
        // With the log emptied, the remaining-counties heading is expected to count 5.
        QCOMPARE(s.core->view.remainingHeading, QStringLiteral("Counties To Go - 5"));
    }

    // A short two-field record after the first line of the file makes the load fail. The window
    // must then refuse to log, must not overwrite the file, and must recover once the file is good
    // again.
    void badLogLine()
    {
        Station s(LogWindowVariant::OutOfState);
        QByteArray text = logText(ThreeContacts);
        text.insert(text.indexOf("\r\n") + 2, "\"K9ZZ\",\"59\"\r\n");
        s.tree.write(QStringLiteral("work/log.txt"), text);
        s.load();
        QVERIFY(!s.core->logReady());
        const auto &err = s.dialogs.shown.back();
        QCOMPARE(err.title, QStringLiteral("File Error"));
        QVERIFY(err.text.startsWith(LogWindowCore::FileErrorText));
        QVERIFY2(err.text.contains(QStringLiteral("log.txt, line 2")), qPrintable(err.text));
        QVERIFY(s.core->view.lblDialog.contains(QStringLiteral("logging is off")));
        // The failed load leaves an empty log, so the score shows 0 rather than 15.
        QCOMPARE(s.core->view.lblTotScore, QStringLiteral("0"));
        const int beeps = s.dialogs.beeps;
        // refuseUnlessReady returns true while the log is not ready, and it beeps exactly once per
        // refusal.
        QVERIFY(s.core->refuseUnlessReady());
        QCOMPARE(s.dialogs.beeps, beeps + 1);
        // Nothing rewrites the file from the empty log.
        QVERIFY(!s.session->log.RewriteLog());
        QCOMPARE(s.tree.read(QStringLiteral("work/log.txt")), text);
        // Once the file is mended a reload makes the log usable.
        s.writeLog(ThreeContacts);
        // ReloadAndRecount reads the mended file again, which is enough to clear the not-ready
        // state and restore the score of 15.
        s.core->ReloadAndRecount();
        QVERIFY(s.core->logReady());
        QVERIFY(!s.core->refuseUnlessReady());
        QVERIFY(!s.core->view.lblDialog.contains(QStringLiteral("logging is off")));
        QCOMPARE(s.core->view.lblTotScore, QStringLiteral("15"));
    }

    // The station is built with empty data for the county table. The error must name county2.txt,
    // and the log itself must still load.
    void missingCountyTable()
    {
        Station s(LogWindowVariant::InState, QByteArray());
        s.writeLog(ThreeContacts);
        s.load();
        QVERIFY(!s.core->logReady());
        QCOMPARE(s.dialogs.shown.front().title, QStringLiteral("File Error"));
        QVERIFY(s.dialogs.shown.front().text.contains(QStringLiteral("county2.txt"), Qt::CaseInsensitive));
        // The rest of the load still ran: the log is shown.
        QCOMPARE(s.session->log.LogCount(), 3);
        QVERIFY(s.core->refuseUnlessReady());
        // The status line keeps naming the missing table, so the reason for refusing stays on
        // screen.
        QVERIFY(s.core->view.lblDialog.contains(QStringLiteral("county2.txt")));
    }

    // Only "None", compared without case, skips starting the rig. An empty name still starts it
    // once, like any radio name.
    void rigStart_data()
    {
        QTest::addColumn<QString>("rig");
        QTest::addColumn<int>("starts");
        QTest::newRow("None") << "None" << 0;
        QTest::newRow("none") << "none" << 0;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("a radio") << "Kenwood" << 1;
    }
    void rigStart()
    {
        QFETCH(QString, rig);
        Station s(LogWindowVariant::OutOfState);
        s.session->prefs.RigType = rig;
        s.load();
        QTEST(s.services.rigStarts, "starts");
    }

    // Hours are not bounded at 24, and a negative value shows its absolute size. Worked examples:
    // 45296 = 12·3600 + 34·60 + 56 gives 12:34:56, 3725 gives 01:02:05, and 360000 gives
    // 100:00:00.
    void operTimeText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "00:00:00";
        QTest::newRow("12:34:56") << 45296.0 << "12:34:56";
        QTest::newRow("hour less a second") << 3599.0 << "00:59:59";
        QTest::newRow("3725") << 3725.0 << "01:02:05";
        QTest::newRow("100 hours does not wrap") << 360000.0 << "100:00:00";
        QTest::newRow("negative shows its size") << -61.0 << "00:01:01";
    }
    void operTimeText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatOperTime(seconds), text);
    }

    // Operating time grows only while logged on. Each log-off adds the period to OperTimeSaved and
    // writes it to the settings file. The next log-on continues from the saved total.
    void timeOnAndOff()
    {
        Station s(LogWindowVariant::InState);
        // An offset of 5 hours makes the logged-off stamp read local time plus 5 hours.
        s.session->station().UtcOffset = 5;
        s.session->prefs.OperTimeSaved = 100;
        s.load();
        LogWindowCore &c = *s.core;
        QSignalSpy focus(&c, &LogWindowCore::focusRequested);
        QCOMPARE(c.view.lblttrack, QStringLiteral("00:01:40"));
        QCOMPARE(c.view.cmdLogOn, LogWindowCore::TimeOnCaption);
        // Logged off, the operating time stands still.
        s.clock.advance(50);
        c.Timer2_Timer();
        QCOMPARE(c.view.lblttrack, QStringLiteral("00:01:40"));

        c.cmdLogOn_Click();
        QCOMPARE(c.loggedOn(), quint8(1));
        QCOMPARE(c.view.cmdLogOn, QStringLiteral("&Log \"Time Off\""));
        QCOMPARE(c.view.lblDialog, QStringLiteral(" "));
        // 100 saved + 3625 running = 3725 s, which shows as 01:02:05.
        s.clock.advance(3625);
        c.Timer2_Timer();
        QCOMPARE(c.view.lblttrack, QStringLiteral("01:02:05"));

        s.clock.advance(1);
        c.cmdLogOn_Click();
        QCOMPARE(c.loggedOn(), quint8(0));
        QCOMPARE(c.view.cmdLogOn, QStringLiteral("&Log \"Time On\""));
        // 3725 + 1 more second before logging off = 3726 s saved.
        QCOMPARE(s.session->prefs.OperTimeSaved, 3726.0f);
        QVERIFY(c.view.lblDialog.startsWith(QStringLiteral("Logged Off at ")));
        // The local time is 14:00:00 + 50 + 3625 + 1 s = 15:01:16, and adding 5 hours for UTC
        // gives 20:01:16.
        QVERIFY(c.view.lblDialog.endsWith(QStringLiteral(" 20:01:16")));
        // The saved time went to the settings file.
        QsoPrefs back = QsoPrefs::defaults();
        QVERIFY(s.session->prefsFile.LoadQsoPrefs(back).ok);
        QCOMPARE(back.OperTimeSaved, 3726.0f);

        // On again: the time goes on from where it stood.
        c.cmdLogOn_Click();
        s.clock.advance(4);
        c.Timer2_Timer();
        // 3726 saved + 4 s = 3730 s, which shows as 01:02:10.
        QCOMPARE(c.view.lblttrack, QStringLiteral("01:02:10"));
        // Three clicks of the log button, three focus requests, the last one to the call field.
        QCOMPARE(focus.count(), 3);
        QCOMPARE(focus.last().at(0).value<EntryField>(), EntryField::txtCall);
    }

    // UTC is local time plus the offset, wrapped around 24 h. For example 22:30 + 4 gives 02:30,
    // 9:15 + 5.5 gives 14:45, and 00:05 − 2 gives 22:05. The regular clock is 12-hour with no
    // leading zero, so 00:05 shows as 12:05 AM and noon shows as 12:00 PM.
    void clocks_data()
    {
        QTest::addColumn<QTime>("local");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("regular");
        QTest::addColumn<QString>("ampm");
        QTest::newRow("afternoon") << QTime(14, 0, 5) << 5.0 << "19:00:05" << "2:00:05" << "PM";
        QTest::newRow("half hour offset") << QTime(9, 15, 0) << 5.5 << "14:45:00" << "9:15:00" << "AM";
        QTest::newRow("midnight wraps") << QTime(22, 30, 0) << 4.0 << "02:30:00" << "10:30:00" << "PM";
        QTest::newRow("noon") << QTime(12, 0, 0) << 0.0 << "12:00:00" << "12:00:00" << "PM";
        QTest::newRow("after midnight") << QTime(0, 5, 0) << -2.0 << "22:05:00" << "12:05:00" << "AM";
    }
    void clocks()
    {
        QFETCH(QTime, local);
        QFETCH(double, offset);
        Station s(LogWindowVariant::OutOfState);
        s.clock.local.setTime(local);
        s.session->station().UtcOffset = float(offset);
        // One Timer2 tick updates all three clock labels, with no load needed first.
        s.core->Timer2_Timer();
        QTEST(s.core->view.lblutctime, "utc");
        QTEST(s.core->view.lblCurTime, "regular");
        QTEST(s.core->view.Label16, "ampm");
    }

    // The fake UTC "now" is 19:00:00 (14:00 local + 5). rate20 is three times the number of
    // contacts under 20 minutes old. rate60 counts the contacts under an hour old. Ages 4000, 1500
    // and 100 s give 1×3 = 3 and 2. In "twelve", the 7 contacts from 18:41 onward are inside 20
    // minutes, giving 21, and all 12 are inside the hour.
    void rates_data()
    {
        QTest::addColumn<std::vector<Qso>>("log");
        QTest::addColumn<QString>("rate20");
        QTest::addColumn<QString>("rate60");
        QTest::newRow("ages 4000, 1500, 100 s") << std::vector<Qso>{at("17:53:20"), at("18:35:00"), at("18:58:20")}
                                               << "3" << "2";
        std::vector<Qso> twelve;
        for (const char *t : {"18:05:00", "18:10:00", "18:20:00", "18:30:00", "18:39:00"})
            twelve.push_back(at(t));
        for (const char *t : {"18:41:00", "18:45:00", "18:50:00", "18:52:00", "18:55:00", "18:58:00", "19:00:00"})
            twelve.push_back(at(t));
        QTest::newRow("7 in 20 minutes, 5 more in the hour") << twelve << "21" << "12";
        QTest::newRow("a later contact counts in both")
            << std::vector<Qso>{at("18:50:00"), at("19:30:00")} << "6" << "2";
        // The count walks back from the newest record and stops at the previous-day contact. The
        // 18:50 record before it is therefore not counted: only 18:55 is, giving 3 and 1.
        QTest::newRow("an old contact stops the walk")
            << std::vector<Qso>{at("18:50:00"), at("10:00", "2026/09/11"), at("18:55:00")} << "3" << "1";
        // The time 18:45 with no seconds is read as 15 minutes old.
        QTest::newRow("a typed time without seconds")
            << std::vector<Qso>{at("18:45")} << "3" << "1";
        // An age of exactly 3600 s falls outside the 60-minute window, and so also outside the
        // 20-minute one.
        QTest::newRow("exactly an hour old") << std::vector<Qso>{at("18:00:00")} << "0" << "0";
    }
    void rates()
    {
        QFETCH(std::vector<Qso>, log);
        Station s(LogWindowVariant::OutOfState);
        s.session->station().UtcOffset = 5;
        s.writeLog(log);
        s.load();
        QTEST(s.core->view.lblAQSO20, "rate20");
        QTEST(s.core->view.lblAQSO60, "rate60");
    }

    // Timer1 recomputes the rates against the advancing clock. The 18:50 contact is 25 minutes old
    // after 15 minutes, so it leaves the 20-minute count but stays in the hour.
    void ratesAgeOnTheTimer()
    {
        Station s(LogWindowVariant::InState);
        s.session->station().UtcOffset = 5;
        s.writeLog({at("18:50:00")});
        s.load();
        QCOMPARE(s.core->view.lblAQSO20, QStringLiteral("3"));
        s.clock.advance(15 * 60);
        s.core->Timer1_Timer();
        QCOMPARE(s.core->view.lblAQSO20, QStringLiteral("0"));
        QCOMPARE(s.core->view.lblAQSO60, QStringLiteral("1"));
        // A record whose time cannot be read leaves the rates as they were.
        s.session->log.addRecord(toRecord(at("later")));
        s.clock.advance(60 * 60);
        s.core->Timer1_Timer();
        // The 18:50 contact would now be 85 minutes old, so a recount would give 0. The unreadable
        // newest record leaves the 1 from the last tick in place.
        QCOMPARE(s.core->view.lblAQSO60, QStringLiteral("1"));
    }

    // A backup is made on close only when the log count changed since the load. Going from empty
    // to one contact counts as a change, while an empty log that stays empty does not.
    void backupOnClose_data()
    {
        QTest::addColumn<int>("atLoad");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("backups");
        QTest::newRow("unchanged log") << 3 << 0 << 0;
        QTest::newRow("one more contact") << 3 << 1 << 1;
        QTest::newRow("empty log stays empty") << 0 << 0 << 0;
        QTest::newRow("first contact of an empty log") << 0 << 1 << 1;
    }
    void backupOnClose()
    {
        QFETCH(int, atLoad);
        QFETCH(int, added);
        Station s(LogWindowVariant::InState);
        // The first atLoad of the three contacts are written before the load.
        s.writeLog(std::vector<Qso>(ThreeContacts.begin(), ThreeContacts.begin() + atLoad));
        s.load();
        for (int i = 0; i < added; ++i) {
            s.session->log.addRecord(toRecord(at("18:59:00")));
            QVERIFY(s.session->log.AppendLogRecord());
        }
        QVERIFY(s.core->Form_QueryUnload());
        s.core->Form_Unload();
        QTEST(int(s.backups().size()), "backups");
        if (!s.backups().isEmpty())
            QCOMPARE(s.backups().front(), QStringLiteral("202609121400.log"));
        // The expected order in which closing unloads the tool windows. The in-state window ends
        // with the rover county window and the keyer.
        const std::vector<ToolWindow> order = {
            ToolWindow::PhoneFrm,    ToolWindow::CWFrm,         ToolWindow::BlindFrm,
            ToolWindow::PacketSpotfrm, ToolWindow::SpectrumMap, ToolWindow::RigControlfrm,
            ToolWindow::Form1,       ToolWindow::frmCountyChangeRover, ToolWindow::frmWinKey};
        QVERIFY(s.services.unloaded == order);
    }

    void closeWhileSendingCw()
    {
        Station s(LogWindowVariant::OutOfState);
        s.load();
        s.services.sending = true;
        // While CW is being sent, the close is refused and the CW is cleared once.
        QVERIFY(!s.core->Form_QueryUnload());
        QCOMPARE(s.services.cwClears, 1);
        s.services.sending = false;
        QVERIFY(s.core->Form_QueryUnload());
        s.core->Form_Unload();
        // The out-of-state window has no rover window to close.
        QCOMPARE(s.services.unloaded.size(), size_t(8));
    }

    // Close and Exit are tried, each logged on and logged off. Both must emit quitRequested once
    // and leave the window logged off. Only a logged-on run has a running period to add to the 60
    // saved seconds.
    void endSavesRunningTime_data()
    {
        QTest::addColumn<bool>("exitMenu");
        QTest::addColumn<bool>("loggedOn");
        QTest::newRow("close, logged on") << false << true;
        QTest::newRow("close, logged off") << false << false;
        QTest::newRow("exit, logged on") << true << true;
        QTest::newRow("exit, logged off") << true << false;
    }
    void endSavesRunningTime()
    {
        QFETCH(bool, exitMenu);
        QFETCH(bool, loggedOn);
        Station s(LogWindowVariant::OutOfState);
        s.writeLog(ThreeContacts);
        s.session->prefs.OperTimeSaved = 60;
        s.load();
        // A contact is appended after the load, so the close path has a grown log to back up.
        s.session->log.addRecord(toRecord(at("18:59:00")));
        QVERIFY(s.session->log.AppendLogRecord());
        if (loggedOn)
            s.core->cmdLogOn_Click();
        s.clock.advance(30);
        QSignalSpy quit(s.core.get(), &LogWindowCore::quitRequested);
        if (exitMenu) {
            s.core->mnuExit_Click();
        } else {
            QVERIFY(s.core->Form_QueryUnload());
            s.core->Form_Unload();
            s.core->Form_Terminate();
        }
        QCOMPARE(quit.count(), 1);
        QCOMPARE(s.core->loggedOn(), quint8(0));
        QsoPrefs back = QsoPrefs::defaults();
        // The result is not checked here, because the logged-off rows make no claim about the
        // saved time.
        s.session->prefsFile.LoadQsoPrefs(back);
        if (loggedOn)
            QCOMPARE(back.OperTimeSaved, 90.0f);
        // Exit makes no backup; closing does, the log having grown.
        QCOMPARE(s.backups().size(), exitMenu ? 0 : 1);
        QVERIFY(s.services.unloaded.empty() == exitMenu);
    }
};

// A core-only application with no widgets; the core runs without a GUI.
QTEST_GUILESS_MAIN(TestLogWindowCore)
#include "tst_log_window_core.moc"
