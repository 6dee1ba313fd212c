// The commit of a contact through the core: the log.txt line written, the
// date and time, the points, every failed check with its message and focus,
// the dupe test, the post-contest fields and a commit that cannot be made.

#include "fixture.h"
#include "contest/spc_table.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Drives whole commits through LogWindowCore using fixture stations, optionally seeded with
// earlier contacts. Each test sets the mode, band, offset or clock, then calls fill for the entry
// line and Mains to commit. A good commit is checked by comparing the bytes appended to log.txt,
// the in-memory log, the score and the view. A refused commit is checked for what it leaves
// untouched: the file bytes, the record count, the points, the typed fields and, unless stated,
// the pending frequency. LogTxt is the path inside the fixture tree that a test rewrites after
// breaking the log file.
const QString LogTxt = QStringLiteral("work/log.txt");

} // namespace

class TestContactCommit : public QObject {
    Q_OBJECT
private slots:
    void commitWritesTheLine_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("localTime");
        QTest::addColumn<double>("utcOffset");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("cntry");
        QTest::addColumn<QString>("sec");
        QTest::addColumn<QString>("freq");
        // line is the exact record appended to log.txt, quotes and CR LF included. The second and
        // third fields are the report sent and the report received, the fourth is the state field
        // and the fifth the county; in state the seventh holds the county sent.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<double>("points");

        // Phone scores 1 point and "ash" expands to the full county name. 14:00:00 local plus an
        // offset of 5 hours is stored as 19:00:00.
        QTest::newRow("out, phone, county abbreviation")
            << false << "PH" << "14:00:00" << 5.0 << "K1ABC" << "" << "ash" << "7.035"
            << QByteArray("\"K1ABC\",\"59\",\"57\",\"\",\"Ashbury\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\","
                          "\"19:00:00\",\"PH\",\"40\",0,\"\",\"\",\"7.035\"\r\n")
            << 1.0;
        // CW scores 2 and the /M mobile adds 1, giving 3. An empty frequency leaves the last field
        // empty.
        QTest::newRow("out, CW mobile, no frequency")
            << false << "CW" << "14:00:00" << 5.0 << "K2XYZ/M" << "" << "Bellhaven" << ""
            << QByteArray("\"K2XYZ/M\",\"59\",\"57\",\"\",\"Bellhaven\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\","
                          "\"19:00:00\",\"CW\",\"40\",0,\"\",\"\",\"\"\r\n")
            << 3.0;
        // Phone gives 1, plus 1 for the mobile, which is recognised in lower case too. Out of
        // state the typed state field is left out of the line.
        QTest::newRow("out, phone mobile in lower case, state field not stored")
            << false << "PH" << "14:00:00" << 5.0 << "K2XYZ/m" << "OH" << "BLACKWATER" << ""
            << QByteArray("\"K2XYZ/m\",\"59\",\"57\",\"\",\"BLACKWATER\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\","
                          "\"19:00:00\",\"PH\",\"40\",0,\"\",\"\",\"\"\r\n")
            << 2.0;
        // 22:30:15 plus 4.5 hours passes midnight, so the stored time is 03:00:15 and the date
        // moves to the next day. Digital scores 2.
        QTest::newRow("out, digital, UTC past midnight")
            << false << "DG" << "22:30:15" << 4.5 << "W9AA" << "" << "Brannock" << "14.070"
            << QByteArray("\"W9AA\",\"59\",\"57\",\"\",\"Brannock\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/13\","
                          "\"03:00:15\",\"DG\",\"40\",0,\"\",\"\",\"14.070\"\r\n")
            << 2.0;
        // 01:10:00 minus 3 hours gives 22:10:00 on the day before.
        QTest::newRow("out, negative offset")
            << false << "CW" << "01:10:00" << -3.0 << "W9AA" << "" << "Brannock" << ""
            << QByteArray("\"W9AA\",\"59\",\"57\",\"\",\"Brannock\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/11\","
                          "\"22:10:00\",\"CW\",\"40\",0,\"\",\"\",\"\"\r\n")
            << 2.0;
        // In state the line keeps the state field and the county sent, and "birc" expands to Birch
        // Hollow.
        QTest::newRow("in, party state with county and county sent")
            << true << "PH" << "14:00:00" << 5.0 << "K0KM" << "KM" << "birc" << "7.200"
            << QByteArray("\"K0KM\",\"59\",\"57\",\"KM\",\"Birch Hollow\",\"\",\"Brannock\",\"\",\"\",\"\",\"\","
                          "\"2026/09/12\",\"19:00:00\",\"PH\",\"40\",0,\"\",\"\",\"7.200\"\r\n")
            << 1.0;
        // A mobile in the party state earns the extra point on CW, giving 2 plus 1. The state
        // field is stored as typed, in lower case.
        QTest::newRow("in, mobile in the party state on CW")
            << true << "CW" << "14:00:00" << 5.0 << "K0KM/M" << "km" << "Ashbury" << ""
            << QByteArray("\"K0KM/M\",\"59\",\"57\",\"km\",\"Ashbury\",\"\",\"Brannock\",\"\",\"\",\"\",\"\","
                          "\"2026/09/12\",\"19:00:00\",\"CW\",\"40\",0,\"\",\"\",\"\"\r\n")
            << 3.0;
        // Outside the party state the county is dropped from the line. The mobile earns nothing
        // extra there, so only the 2 CW points remain.
        QTest::newRow("in, /M outside the party state, county dropped")
            << true << "CW" << "14:00:00" << 5.0 << "W8XX/M" << "OH" << "Ashbury" << ""
            << QByteArray("\"W8XX/M\",\"59\",\"57\",\"OH\",\"\",\"\",\"Brannock\",\"\",\"\",\"\",\"\","
                          "\"2026/09/12\",\"19:00:00\",\"CW\",\"40\",0,\"\",\"\",\"\"\r\n")
            << 2.0;
        // A DX country goes in the state field with no county, and phone scores 1.
        QTest::newRow("in, DX country on phone")
            << true << "PH" << "14:00:00" << 5.0 << "DL1AA" << "Germany" << "" << ""
            << QByteArray("\"DL1AA\",\"59\",\"57\",\"Germany\",\"\",\"\",\"Brannock\",\"\",\"\",\"\",\"\","
                          "\"2026/09/12\",\"19:00:00\",\"PH\",\"40\",0,\"\",\"\",\"\"\r\n")
            << 1.0;
    }
    void commitWritesTheLine()
    {
        QFETCH(bool, inState);
        QFETCH(QString, mode);
        QFETCH(QString, localTime);
        QFETCH(double, utcOffset);
        QFETCH(QString, call);
        QFETCH(QString, cntry);
        QFETCH(QString, sec);
        QFETCH(QString, freq);
        QFETCH(QByteArray, line);
        QFETCH(double, points);

        // The seeded contact makes the new commit record 2. In state, that seeded contact carries
        // the party state.
        OnAirStation s(inState, {{"K9OLD", inState ? "KM" : "", "Ashbury", "CW", "20"}});
        s.session->station().CurrentMode = mode;
        s.session->station().UtcOffset = float(utcOffset);
        // The fixture clock supplies local time, and the offset is added to it to get the stored
        // UTC time.
        s.clock.local = QDateTime(QDate(2026, 9, 12), QTime::fromString(localTime, QStringLiteral("HH:mm:ss")), Qt::UTC);
        LogWindowCore &c = *s.core;
        const QByteArray before = s.logFile();
        const double pointsBefore = c.scoreboard().score.QsoPoints;
        fill(c, {call, QStringLiteral("57"), cntry, sec, QStringLiteral("59")});
        c.setPendingFreq(freq);
        c.Mains();

        // The file must grow by exactly the expected line, and formatRecord of the stored record
        // must give the same bytes, so the file and memory agree.
        QCOMPARE(s.logFile(), before + line);
        QCOMPARE(s.session->log.LogCount(), 2);
        QCOMPARE(LogStore::formatRecord(s.session->log.record(2)), line);
        QCOMPARE(c.scoreboard().score.QsoPoints - pointsBefore, points);
        // A good commit clears the line, moves focus back to the call, drops the pending frequency
        // and leaves no message, dupe line or beep.
        QVERIFY(lineEmpty(c));
        QCOMPARE(c.focus(), EntryField::txtCall);
        QVERIFY(c.pendingFreq().isEmpty());
        QVERIFY(c.view.lblDialog.isEmpty());
        QVERIFY(!c.view.dialogDupe);
        QCOMPARE(s.dialogs.beeps, 0);
        // The log reloads to the same records.
        const std::vector<ContactRecord> kept = s.session->log.records();
        // Reloading parses the file back into records equal to those in memory, so the written
        // line round-trips.
        QVERIFY(s.session->log.LoadLog());
        QVERIFY(s.session->log.records() == kept);
    }

    void commitStartsTimeOn()
    {
        Station s(LogWindowVariant::OutOfState);
        s.load();
        // The first commit turns time on: loggedOn goes from 0 to 1, and the log-on button shows
        // the time-off caption.
        QCOMPARE(s.core->loggedOn(), quint8(0));
        fill(*s.core, {"K1ABC", "59", "", "Ashbury", "59"});
        s.core->Mains();
        QCOMPARE(s.core->loggedOn(), quint8(1));
        QCOMPARE(s.core->view.cmdLogOn, LogWindowCore::TimeOffCaption);
        QCOMPARE(s.session->log.LogCount(), 1);
    }

    void countsFollowTheCommit()
    {
        // Out of state: the county moves to the worked list and the score,
        // the counts and the rates follow.
        {
            OnAirStation s(false, {{"K1AA", "", "Ashbury", "PH", "40"}});
            LogWindowCore &c = *s.core;
            // The seeded phone contact gives 1 point times 1 county.
            QCOMPARE(c.view.lblTotScore, QStringLiteral("1"));
            fill(c, {"K2BB/M", "599", "", "Bellhaven", "599"});
            s.session->station().CurrentMode = QStringLiteral("CW");
            c.Mains();
            QCOMPARE(c.view.lblTotCon, QStringLiteral("1"));
            QCOMPARE(c.view.lblsectogo, QStringLiteral("1"));
            QCOMPARE(c.view.lblTotSec, QStringLiteral("2"));
            // The CW mobile adds 2 plus 1 points, so 4 points times 2 counties gives 8.
            QCOMPARE(c.view.lblTotScore, QStringLiteral("8"));
            QVERIFY(c.view.workedCounties.contains(QStringLiteral("Bellhaven")));
            QVERIFY(!c.view.remainingCounties.contains(QStringLiteral("Bellhaven")));
            // One contact of the last 20 minutes: 3 an hour; 1 in the last hour.
            QCOMPARE(c.view.lblAQSO20, QStringLiteral("3"));
            QCOMPARE(c.view.lblAQSO60, QStringLiteral("1"));
        }
        // In state: a state, the party state with its county, a DX country
        // (once, whatever the band), and the grid.
        {
            OnAirStation s(true);
            LogWindowCore &c = *s.core;
            s.session->station().CurrentMode = QStringLiteral("CW");
            const int oh = findSpcRow(QStringLiteral("OH"));
            fill(c, {"W8XX", "599", "oh", "", "599"});
            c.Mains();
            // The grid cell at OH's row in the section table is marked as worked.
            QVERIFY(c.view.gridWorked[size_t(oh)]);
            QCOMPARE(c.view.lblTotSec, QStringLiteral("1"));
            fill(c, {"K0KM", "599", "KM", "Ashbury", "599"});
            c.Mains();
            // The party state with a county adds two multipliers at once, the state and the
            // county, taking the total from 1 to 3.
            QCOMPARE(c.view.lblTotSec, QStringLiteral("3"));
            QCOMPARE(c.view.workedHeading, QStringLiteral("Cnty Wkd - 1"));
            fill(c, {"DL1AA", "599", "Germany", "", "599"});
            c.Mains();
            QCOMPARE(c.view.dxHeading, QStringLiteral("DX All - 1"));
            QCOMPARE(c.view.dxCountries, QStringList{QStringLiteral("Germany")});
            s.session->station().CurrentBand = QStringLiteral("20");
            fill(c, {"DL2BB", "599", "germany", "", "599"});
            c.Mains();
            // Germany on another band still counts once in the DX list, while dxByBand records it
            // under band 20.
            QCOMPARE(c.view.dxHeading, QStringLiteral("DX All - 1"));
            QVERIFY(c.scoreboard().score.dxByBand.contains(QStringLiteral("20"), QStringLiteral("Germany")));
            fill(c, {"W1AW", "599", "USA", "", "599"});
            c.Mains();
            // USA is not taken as a DX country, so the list stays at one.
            QCOMPARE(c.view.dxHeading, QStringLiteral("DX All - 1"));
            // 2 points each for five CW contacts, times OH, KM, Ashbury and Germany.
            QCOMPARE(c.view.lblsectogo, QStringLiteral("5"));
            QCOMPARE(c.view.lblTotSec, QStringLiteral("4"));
            QCOMPARE(c.view.lblTotScore, QStringLiteral("40"));
            // The recount from the file agrees with what the commits kept.
            const ScoreState kept = c.scoreboard().score;
            // ReloadAndRecount rebuilds the score from log.txt. Its totals must equal the running
            // totals kept commit by commit.
            c.ReloadAndRecount();
            QCOMPARE(c.scoreboard().score.QsoPoints, kept.QsoPoints);
            QCOMPARE(c.scoreboard().score.multipliers(), kept.multipliers());
        }
    }

    void failedChecks_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("rstr");
        QTest::addColumn<QString>("cntry");
        QTest::addColumn<QString>("sec");
        QTest::addColumn<QString>("rsts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<EntryField>("focus");
        QTest::addColumn<int>("beeps");

        // Out of state each failed check beeps once: four missing fields plus the county check
        // give 5 beeps. The label and the focus show the last failed check.
        QTest::newRow("out, all empty: the county check speaks last")
            << false << "" << "" << "" << "" << "" << " is not a valid county!" << EntryField::txtSec << 5;
        // An empty county fails twice, once as a missing field and once as an invalid county,
        // hence 2 beeps.
        QTest::newRow("out, no county") << false << "K1ABC" << "59" << "" << "" << "59" << " is not a valid county!"
                                        << EntryField::txtSec << 2;
        QTest::newRow("out, no report received") << false << "K1ABC" << "" << "" << "Ashbury" << "59"
                                                 << "Report Received!" << EntryField::txtRSTR << 1;
        QTest::newRow("out, two-letter call") << false << "K1" << "59" << "" << "Ashbury" << "59"
                                              << "Need Call Sign!" << EntryField::txtCall << 1;
        QTest::newRow("out, no report sent") << false << "K1ABC" << "59" << "" << "Ashbury" << ""
                                             << "Need Report Sent!" << EntryField::txtRSTS << 1;
        QTest::newRow("out, unknown county") << false << "K1ABC" << "59" << "" << "Nowhere" << "59"
                                             << "Nowhere is not a valid county!" << EntryField::txtSec << 1;
        // A name the loaded county list lacks is refused just like an unknown one.
        QTest::newRow("out, county of another state") << false << "K1ABC" << "59" << "" << "Other" << "59"
                                                      << "Other is not a valid county!" << EntryField::txtSec << 1;
        // In state the county is not required, so four missing fields beep. The report sent is
        // checked last, so its message and field are the ones shown.
        QTest::newRow("in, all empty") << true << "" << "" << "" << "" << "" << "Need Report Sent!"
                                       << EntryField::txtRSTS << 4;
        QTest::newRow("in, party state in lower case needs a county")
            << true << "K0KM" << "59" << "km" << "" << "59" << "Need County!" << EntryField::txtSec << 1;
        QTest::newRow("in, no country") << true << "K0KM" << "59" << "" << "" << "59" << "Need Country!"
                                        << EntryField::txtCntry << 1;
        // XX passes the missing-field check but fails the section check, which puts focus on the
        // St/Prv/Country field.
        QTest::newRow("in, unknown section") << true << "W8XX" << "59" << "XX" << "" << "59" << "Invald Section!"
                                             << EntryField::txtCntry << 1;
        QTest::newRow("in, unknown county") << true << "K0KM" << "59" << "KM" << "Nowhere" << "59"
                                            << "Nowhere is not a valid county!" << EntryField::txtSec << 1;
    }
    void failedChecks()
    {
        QFETCH(bool, inState);
        QFETCH(QString, call);
        QFETCH(QString, rstr);
        QFETCH(QString, cntry);
        QFETCH(QString, sec);
        QFETCH(QString, rsts);
        QFETCH(QString, message);
        QFETCH(EntryField, focus);
        QFETCH(int, beeps);

        // The seeded contact is record 1, so a refused commit must leave the count at 1 and the
        // file bytes unchanged.
        OnAirStation s(inState, {{"K9OLD", "", "Ashbury", "CW", "20"}});
        LogWindowCore &c = *s.core;
        const QByteArray before = s.logFile();
        const double points = c.scoreboard().score.QsoPoints;
        fill(c, {call, rstr, cntry, sec, rsts});
        c.setPendingFreq(QStringLiteral("7.035"));
        c.Mains();
        QCOMPARE(c.view.lblDialog, message);
        QVERIFY(!c.view.dialogDupe);
        QCOMPARE(c.focus(), focus);
        QCOMPARE(s.dialogs.beeps, beeps);
        QCOMPARE(s.session->log.LogCount(), 1);
        QCOMPARE(s.logFile(), before);
        QCOMPARE(c.scoreboard().score.QsoPoints, points);
        // A refused commit keeps the typed call but still drops the pending frequency.
        QCOMPARE(c.text(EntryField::txtCall), call);
        QVERIFY(c.pendingFreq().isEmpty());
    }

    void correctedEntryCommits()
    {
        // After an invalid two-letter state, a DX country logs the contact.
        OnAirStation s(true);
        LogWindowCore &c = *s.core;
        fill(c, {"DL1AA", "59", "XX", "", "59"});
        c.Mains();
        // The invalid section sets the flag and logs nothing. Correcting the field and pressing
        // Enter again logs the contact and clears the flag.
        QCOMPARE(c.sectionInvalid(), quint8(1));
        c.setText(EntryField::txtCntry, QStringLiteral("Germany"));
        c.Mains();
        QCOMPARE(s.session->log.LogCount(), 1);
        QCOMPARE(c.sectionInvalid(), quint8(0));
        // A one-letter entry passes the checks; a known state sets the
        // continent when it is empty.
        fill(c, {"W8XX", "59", "O", "", "59"});
        c.Mains();
        QCOMPARE(s.session->log.LogCount(), 2);
        fill(c, {"W8YY", "59", "OH", "", "59"});
        // CheckSection alone, without a commit, fills the continent label for a known state.
        c.CheckSection();
        QCOMPARE(c.view.Label19, QStringLiteral("NA"));
    }

    void dupes_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("message");
        // The two variants format the dupe message differently. Both name record 3, the older of
        // the two matching contacts.
        QTest::newRow("out") << false << "Duplicate K1AA  2026/09/12  18:00:00   Rec#  3";
        QTest::newRow("in") << true << "Duplicate K1AA 09/12 18:00:00  Rec#  3";
    }
    void dupes()
    {
        QFETCH(bool, inState);
        QFETCH(QString, message);
        const char *spc = inState ? "KM" : "";
        // Records 3 and 4 both match on call, mode, band and county; record 3 has a lower-case
        // mode and an upper-case county, so the match ignores case. Record 1 differs in mode and
        // band, and record 2 in call.
        OnAirStation s(inState, {{"K1AA", spc, "Bellhaven", "CW", "20"},
                          {"K2BB", spc, "Ashbury", "PH", "40"},
                          {"K1AA", spc, "ASHBURY", "ph", "40", "2026/09/12", "18:00:00", "Brannock"},
                          {"K1AA", spc, "Ashbury", "PH", "40", "2026/09/12", "18:30:00", "Brannock"}});
        LogWindowCore &c = *s.core;
        const QByteArray before = s.logFile();
        fill(c, {"K1AA", "59", spc, "Ashbury", "59"});
        c.setPendingFreq(QStringLiteral("7.035"));
        c.Mains();
        // The oldest matching record is named, on red; the line is emptied.
        QCOMPARE(c.view.lblDialog, message);
        QVERIFY(c.view.dialogDupe);
        QCOMPARE(c.dupeFound(), quint8(1));
        // dupeTime is the clock's local time at the moment of the Enter.
        QCOMPARE(c.dupeTime(), s.clock.local);
        QVERIFY(lineEmpty(c));
        QCOMPARE(c.focus(), EntryField::txtCall);
        QCOMPARE(s.session->log.LogCount(), 4);
        QCOMPARE(s.logFile(), before);
        QCOMPARE(s.dialogs.beeps, 1);
        // A dupe beeps once, asks the services for the "Dupe" prompt, writes nothing and clears
        // the line.
        QCOMPARE(s.services.prompts, QStringList{QStringLiteral("Dupe")});
        QVERIFY(c.pendingFreq().isEmpty());

        // Another mode is no dupe.
        s.session->station().CurrentMode = QStringLiteral("CW");
        fill(c, {"K1AA", "599", spc, "Ashbury", "599"});
        c.Mains();
        // The same call on CW is a new contact, logged as record 5, and the dupe flag resets.
        QCOMPARE(s.session->log.LogCount(), 5);
        QCOMPARE(c.dupeFound(), quint8(0));
    }

    void emptyCountyIsFilledFromTheOldestContact()
    {
        // Out of state the county is required: the first Enter fills it from
        // the oldest contact with the call, the second logs it.
        OnAirStation s(false, {{"K1AA", "", "Bellhaven", "CW", "20"}, {"K1AA", "", "Ashbury", "PH", "40"}});
        LogWindowCore &c = *s.core;
        // Band 80 matches neither earlier contact, so no dupe blocks the commit.
        s.session->station().CurrentBand = QStringLiteral("80");
        fill(c, {"K1AA", "59", "", "", "59"});
        // The first Enter logs nothing. It takes Bellhaven from record 1, the oldest contact with
        // K1AA, and selects all 9 of its letters so that typing replaces it.
        c.Mains();
        QCOMPARE(s.session->log.LogCount(), 2);
        QCOMPARE(c.text(EntryField::txtSec), QStringLiteral("Bellhaven"));
        QCOMPARE(c.view.field(EntryField::txtSec).selLength, 9);
        c.Mains();
        QCOMPARE(s.session->log.LogCount(), 3);
        QCOMPARE(s.session->log.record(3).LogCounty(), QStringLiteral("Bellhaven"));

        // In state the St/Prv/Country is filled the same way.
        OnAirStation t(true, {{"W8XX", "OH", "", "CW", "20"}});
        fill(*t.core, {"W8XX", "59", "", "", "59"});
        // The state field is filled from the earlier contact in the same way, and the second Enter
        // logs the contact.
        t.core->Mains();
        QCOMPARE(t.core->text(EntryField::txtCntry), QStringLiteral("OH"));
        t.core->Mains();
        QCOMPARE(t.session->log.LogCount(), 2);
    }

    void roverFromAnotherCountyIsNoDupe()
    {
        // The earlier contact was sent from Bellhaven, while the station now sends Brannock. So
        // the same call, mode, band and county is logged as a new record carrying the new county
        // sent.
        OnAirStation s(true, {{"K1AA", "KM", "Ashbury", "PH", "40", "2026/09/12", "18:00:00", "Bellhaven"}});
        fill(*s.core, {"K1AA", "59", "KM", "Ashbury", "59"});
        s.core->Mains();
        QCOMPARE(s.session->log.LogCount(), 2);
        QCOMPARE(s.session->log.record(2).LogCountySent(), QStringLiteral("Brannock"));
    }

    void dupeHoldNeverBlocks()
    {
        OnAirStation s(true, {{"K1AA", "KM", "Ashbury", "PH", "40", "2026/09/12", "18:00:00", "Brannock"}});
        LogWindowCore &c = *s.core;
        fill(c, {"K1AA", "59", "KM", "Ashbury", "59"});
        c.moveFocus(EntryField::txtCall);
        // Key 13 is Enter, pressed in the call field. It finds the dupe and starts the hold.
        c.keyPress(EntryField::txtCall, 13);
        QCOMPARE(c.dupeFound(), quint8(1));
        QVERIFY(c.dupeHoldActive());
        // The red line stays after the Enter.
        QVERIFY(c.view.dialogDupe);
        QVERIFY(c.view.lblDialog.startsWith(QStringLiteral("Duplicate K1AA")));

        // A key one second later is taken at once; the flag clears two
        // seconds later by itself.
        s.clock.advance(1);
        // During the hold a typed key is still accepted and upper-cased, and the dupe flag stays
        // set.
        c.keyPress(EntryField::txtCall, 'w');
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("W"));
        QCOMPARE(c.dupeFound(), quint8(1));
        QCOMPARE(c.dupeHoldInterval(), 2000);
        // The flag clears on the scheduler's 2000 ms timer: it is still set at 1999 ms and cleared
        // at 2000.
        s.services.fakeScheduler.advance(1999);
        QCOMPARE(c.dupeFound(), quint8(1));
        s.services.fakeScheduler.advance(1);
        QCOMPARE(c.dupeFound(), quint8(0));

        // A key typed after the three seconds clears it at once.
        fill(c, {"K1AA", "59", "KM", "Ashbury", "59"});
        c.keyPress(EntryField::txtCall, 13);
        QCOMPARE(c.dupeFound(), quint8(1));
        // Five seconds on, the hold has run out, so the key clears the flag at once without
        // waiting for the timer.
        s.clock.advance(5);
        c.keyPress(EntryField::txtCall, 'w');
        QCOMPARE(c.dupeFound(), quint8(0));
        QVERIFY(!c.dupeHoldActive());
    }

    void checkMessageStaysAfterEnterInTheCallField()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        fill(c, {"K1ABC", "59", "", "", "59"});
        c.moveFocus(EntryField::txtCall);
        c.keyPress(EntryField::txtCall, 13);
        // Enter in the call field with an empty county shows the county message with the empty
        // name, and the message stays.
        QCOMPARE(c.view.lblDialog, QStringLiteral(" is not a valid county!"));
    }

    void postContest_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("storedDate"); // empty: refused
        QTest::addColumn<QString>("storedTime");
        QTest::addColumn<QString>("message");
        // A bare 930 is padded to 09:30, and the date gets a two-digit month and day.
        QTest::newRow("930") << "2026/9/13" << "930" << "2026/09/13" << "09:30" << "";
        QTest::newRow("1430, month first") << "9/14/2026" << "1430" << "2026/09/14" << "14:30" << "";
        QTest::newRow("typed with colon") << "2026-09-14" << "14:30" << "2026/09/14" << "14:30" << "";
        // A refused time is still reformatted in its field, as 9999 becomes 99:99, but nothing is
        // logged.
        QTest::newRow("9999") << "2026/09/14" << "9999" << "" << "99:99" << "Invalid time format!";
        QTest::newRow("25:00") << "2026/09/14" << "25:00" << "" << "25:00" << "Invalid time format!";
        QTest::newRow("no date") << "" << "1200" << "" << "1200" << "Invalid date format!";
        // A day that does not exist in its month is refused as a date.
        QTest::newRow("no such day") << "2026/02/30" << "1200" << "" << "1200" << "Invalid date format!";
    }
    void postContest()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, storedDate);
        QFETCH(QString, storedTime);
        QFETCH(QString, message);
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        c.mnuPostContest_Click();
        c.setText(EntryField::txtPostConDate, date);
        c.setText(EntryField::txtPostConTime, time);
        fill(c, {"K1ABC", "59", "", "Ashbury", "59"});
        c.setPendingFreq(QStringLiteral("7.035"));
        c.Mains();
        QCOMPARE(c.text(EntryField::txtPostConTime), storedTime);
        // A refused date or time beeps once and keeps both the line and the pending frequency for
        // another try.
        if (storedDate.isEmpty()) {
            QCOMPARE(c.view.lblDialog, message);
            QCOMPARE(s.dialogs.beeps, 1);
            QCOMPARE(s.session->log.LogCount(), 0);
            QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("K1ABC"));
            QCOMPARE(c.pendingFreq(), QStringLiteral("7.035"));
            return;
        }
        QCOMPARE(s.session->log.LogCount(), 1);
        QCOMPARE(s.session->log.record(1).LogDate(), storedDate);
        QCOMPARE(s.session->log.record(1).LogTime(), storedTime);
        // The date and time stay for the next late contact.
        QCOMPARE(c.text(EntryField::txtPostConDate), storedDate);
        QVERIFY(lineEmpty(c));
        // Off again, the clock counts.
        c.mnuPostContest_Click();
        fill(c, {"K2ABC", "59", "", "Ashbury", "59"});
        c.Mains();
        QCOMPARE(s.session->log.record(2).LogTime(), QStringLiteral("19:00:00"));
    }

    void commitThatCannotBeWrittenKeepsEverything()
    {
        OnAirStation s(false, {{"K9OLD", "", "Ashbury", "CW", "20"}});
        LogWindowCore &c = *s.core;
        const QByteArray before = s.logFile();
        const QString path = s.session->log.logPath();
        QVERIFY(QFile::remove(path));
        // A directory at the log path makes opening log.txt for writing fail.
        QVERIFY(QDir().mkdir(path)); // log.txt cannot be opened for writing
        fill(c, {"K1ABC", "59", "", "Ashbury", "59"});
        c.setPendingFreq(QStringLiteral("7.035"));
        const double points = c.scoreboard().score.QsoPoints;
        c.Mains();
        // The failed write leaves the count, the points, the typed fields and the pending
        // frequency as they were.
        QVERIFY2(c.view.lblDialog.endsWith(QStringLiteral("the contact was not logged!")), qPrintable(c.view.lblDialog));
        QCOMPARE(s.dialogs.beeps, 1);
        QCOMPARE(s.session->log.LogCount(), 1);
        QCOMPARE(c.scoreboard().score.QsoPoints, points);
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("K1ABC"));
        QCOMPARE(c.text(EntryField::txtSec), QStringLiteral("Ashbury"));
        QCOMPARE(c.pendingFreq(), QStringLiteral("7.035"));

        // With the file back, the same Enter logs it with its frequency.
        QVERIFY(QDir().rmdir(path));
        // Restoring the file with its earlier bytes lets the same Enter log the contact, still
        // carrying 7.035.
        s.tree.write(LogTxt, before);
        c.Mains();
        QCOMPARE(s.session->log.LogCount(), 2);
        QCOMPARE(s.session->log.record(2).LogFreq(), QStringLiteral("7.035"));
        QVERIFY(s.logFile().startsWith(before));
    }

    void fullLogTakesNoMore()
    {
        OnAirStation s(false);
        ContactRecord r = toRecord({"K9OLD", "", "Ashbury", "CW", "20"});
        // addRecord fills the log to MaxRecords in memory only, so log.txt stays empty and any
        // write would show up in it.
        for (int i = 0; i < LogStore::MaxRecords; ++i)
            s.session->log.addRecord(r);
        fill(*s.core, {"K1ABC", "59", "", "Ashbury", "59"});
        s.core->Mains();
        // The full log is refused before anything is written, and the typed call stays in place.
        QCOMPARE(s.core->view.lblDialog, QStringLiteral("The log is full (11,000 contacts) - the contact was not logged!"));
        QCOMPARE(s.session->log.LogCount(), LogStore::MaxRecords);
        QVERIFY(s.logFile().isEmpty());
        QCOMPARE(s.core->text(EntryField::txtCall), QStringLiteral("K1ABC"));
    }

    void noSecondCommitInsideTheFirst()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        // Anything that asks for a commit while one runs (a keyer's "!", a
        // key) is turned away.
        int nested = 0;
        // The Score part of viewChanged is emitted while the commit runs. Calling Mains from that
        // handler checks that a nested commit is turned away.
        connect(&c, &LogWindowCore::viewChanged, &c, [&](LogWindowCore::Parts parts) {
            if (parts & LogWindowCore::Score) {
                ++nested;
                c.Mains();
            }
        });
        fill(c, {"K1ABC", "59", "", "Ashbury", "59"});
        c.Mains();
        QVERIFY(nested > 0);
        // Only the outer commit logs, and the nested calls leave no message or dupe line behind.
        QCOMPARE(s.session->log.LogCount(), 1);
        QVERIFY(!c.view.dialogDupe);
        QVERIFY(c.view.lblDialog.isEmpty());
    }

    void quotesNeverReachTheLog()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        // Editing the call strips both kinds of quote as they are typed.
        c.fieldEdited(EntryField::txtCall, QStringLiteral("K1\"AB'C"), 7, 0);
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("K1ABC"));
        c.setText(EntryField::txtRSTR, QStringLiteral("59"));
        c.setText(EntryField::txtRSTS, QStringLiteral("59"));
        c.setText(EntryField::txtSec, QStringLiteral("Ashbury"));
        // The pending frequency loses its quote and its CR LF before being stored, so the line
        // stays a single record.
        c.setPendingFreq(QStringLiteral("7.0\"35\r\n"));
        c.Mains();
        QCOMPARE(s.session->log.record(1).LogFreq(), QStringLiteral("7.035"));
        // Reloading reads back exactly one record, showing the written line still parses as one.
        QVERIFY(s.session->log.LoadLog());
        QCOMPARE(s.session->log.LogCount(), 1);
    }

    void notReadyLogsNothing()
    {
        // The empty county data leaves the core not ready, so Enter logs nothing and the not-ready
        // message is shown.
        Station s(LogWindowVariant::OutOfState, QByteArray()); // no county2.txt
        s.load();
        fill(*s.core, {"K1ABC", "59", "", "Ashbury", "59"});
        s.core->Mains();
        QCOMPARE(s.session->log.LogCount(), 0);
        QCOMPARE(s.core->view.lblDialog, QStringLiteral("county2.txt could not be read - logging is off."));
    }
};

QTEST_MAIN(TestContactCommit)
#include "tst_contact_commit.moc"
