// Points, multipliers, score and the county and DX lists after a reload.

#include "fixture.h"
#include "logwindow/oper_time.h"
#include "contest/score.h"
#include "contest/spc_table.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Out-of-state: 11 points (1+3+1+2+2+2), PH 3, CW 2, DG 1; counties Ashbury,
// Bellhaven and Birch Hollow worked: 3 multipliers, score 33.
const std::vector<Qso> OutLog = {
    {"K1AA", "", "Ashbury", "PH", "40"},
    {"K2BB/M", "", "Bellhaven", "CW", "20"},
    {"K3CC", "", "ashbury", "PH", "40"},
    {"W4DD", "", "Birch Hollow", "DG", "80"},
    {"N5EE/m", "", "Nowhere", "PH", "40"},
    {"K6FF", "", "", "CW", "20"},
};

// In-state: 19 points, PH 4, CW 6, DG 1; states KM, OH, NY, ON, counties
// Ashbury and Bellhaven, DX England and Germany: 8 multipliers, score 152.
const std::vector<Qso> InLog = {
    {"K1AA", "KM", "Ashbury", "PH", "40"},      // 1
    {"K2BB/M", "KM", "Bellhaven", "CW", "20"},  // 3, mobile in Kestmark
    {"W8XX", "OH", "", "PH", "40"},             // 1
    {"W8YY", "oh", "", "CW", "20"},             // 2, state already worked
    {"K2CC/M", "NY", "", "PH", "40"},           // 1, mobile outside Kestmark
    {"DL1AA", "Germany", "", "CW", "20"},       // 2
    {"DL2BB", "germany", "", "PH", "40"},       // 1, same country on another band
    {"G3CC", "England", "", "CW", "2"},         // 2, a band without a list
    {"XX9ZZ", "Not Found", "", "CW", "20"},     // 2, no country
    {"VE3AA", "ON", "", "DG", "40"},            // 2
    {"W1ZZ", "USA", "", "CW", "40"},            // 2, not a DX country
};
} // namespace

// Each test checks the scoring core against contact lists whose totals are traced by hand, or
// checks a lookup it uses: the state and province grid, points, the DX rule and number grouping.
class TestScore : public QObject {
    Q_OBJECT
private slots:
    // The grid's rows are 1-based from 1 to SpcCount. Rows outside that range give an empty
    // abbreviation, and findSpcRow returns 0 for a code it does not know.
    void stateTable()
    {
        QCOMPARE(SpcCount, 63);
        QSet<QString> codes;
        int kestmark = 0;
        for (int r = 1; r <= SpcCount; ++r) {
            codes.insert(SpcAbbrev(r));
            QVERIFY(!SpcName(r).isEmpty());
            if (SpcAbbrev(r) == QLatin1String("KM")) {
                kestmark = r;
                QCOMPARE(SpcName(r), QStringLiteral("Kestmark"));
            }
        }
        // There are 63 distinct codes for 63 rows, so no abbreviation appears twice.
        QCOMPARE(codes.size(), 63);
        // Kestmark must fall among rows 1 to 50, the rows that the next test compares with the
        // state file.
        QVERIFY(kestmark >= 1 && kestmark <= 50);
        QVERIFY(!codes.contains(QStringLiteral("IA")));
        QCOMPARE(SpcAbbrev(51), QStringLiteral("NB"));
        QCOMPARE(SpcName(60), QStringLiteral("Newfoundland/Labrador"));
        QCOMPARE(SpcAbbrev(63), QStringLiteral("NU"));
        QVERIFY(SpcAbbrev(0).isEmpty());
        QVERIFY(SpcAbbrev(64).isEmpty());
        // The lookup ignores case ("km" finds the KM row), and a country name is not a grid code.
        QCOMPARE(findSpcRow(QStringLiteral("km")), kestmark);
        QCOMPARE(findSpcRow(QStringLiteral("XX")), 0);
        QCOMPARE(findSpcRow(QStringLiteral("Germany")), 0);
    }

    void statesMatchTheStateFile()
    {
        // Every US row of the grid is a state of states.txt, and back.
        StateTable states;
        // The file is loaded from the data folder fixed at build time; the load must succeed,
        // otherwise the comparison would pass against an empty set.
        QVERIFY(states.LoadStateTable(QStringLiteral(PAL_DATA_DIR)));
        QSet<QString> file;
        for (const StateRow &s : states.rows)
            file.insert(s.StateCode);
        QSet<QString> grid;
        for (int r = 1; r <= 50; ++r)
            grid.insert(SpcAbbrev(r));
        // Comparing sets ignores order, so the file need not list the states in grid order.
        QCOMPARE(grid, file);
    }

    // Phone scores 1 and CW or digital scores 2. A /M suffix in either case adds 1, but in-state
    // only when the spc is KM. For example, K1AA/M from OH on CW scores 3 out-of-state and 2
    // in-state. /P earns no bonus.
    void points_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("spc");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("outPoints");
        QTest::addColumn<double>("inPoints");
        QTest::newRow("phone") << "K1AA" << "KM" << "PH" << 1.0 << 1.0;
        QTest::newRow("cw") << "K1AA" << "KM" << "CW" << 2.0 << 2.0;
        QTest::newRow("digital") << "K1AA" << "KM" << "DG" << 2.0 << 2.0;
        QTest::newRow("mobile phone") << "K1AA/M" << "KM" << "ph" << 2.0 << 2.0;
        QTest::newRow("mobile cw, lower case") << "K1AA/m" << "km" << "CW" << 3.0 << 3.0;
        QTest::newRow("mobile outside Kestmark") << "K1AA/M" << "OH" << "CW" << 3.0 << 2.0;
        QTest::newRow("portable is not mobile") << "K1AA/P" << "KM" << "PH" << 1.0 << 1.0;
    }
    void points()
    {
        QFETCH(QString, call);
        QFETCH(QString, spc);
        QFETCH(QString, mode);
        QFETCH(double, outPoints);
        QFETCH(double, inPoints);
        ContactRecord r;
        r.setLogCall(call);
        r.setLogSpc(spc);
        r.setLogMode(mode);
        // A contact committed, and the log counted anew.
        for (const auto &[variant, points] : {std::pair{LogWindowVariant::OutOfState, outPoints},
                                              std::pair{LogWindowVariant::InState, inPoints}}) {
            ScoreState committed;
            committed.countContact(r, variant);
            QCOMPARE(committed.QsoPoints, points);
            QCOMPARE(computeScore({r}, CountyIndex(), variant).QsoPoints, points);
        }
    }

    // Only a full country name counts. Two-letter codes, empty text and "not found" are rejected,
    // as are USA, Canada, Alaska and Hawaii in any case.
    void dxCountryRule_data()
    {
        QTest::addColumn<QString>("spc");
        QTest::addColumn<bool>("dx");
        QTest::newRow("country") << "Germany" << true;
        QTest::newRow("two letters") << "XX" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not found") << "not found" << false;
        QTest::newRow("usa") << "USA" << false;
        QTest::newRow("canada") << "Canada" << false;
        QTest::newRow("alaska") << "ALASKA" << false;
        QTest::newRow("hawaii") << "Hawaii" << false;
    }
    void dxCountryRule()
    {
        QFETCH(QString, spc);
        QFETCH(bool, dx);
        QCOMPARE(isDxCountry(spc), dx);
    }

    // A comma is placed every three digits counted from the right, and nothing is placed below
    // 1000.
    void groupedNumbers()
    {
        QCOMPARE(formatGrouped(0), QStringLiteral("0"));
        QCOMPARE(formatGrouped(999), QStringLiteral("999"));
        QCOMPARE(formatGrouped(1000), QStringLiteral("1,000"));
        QCOMPARE(formatGrouped(1234567), QStringLiteral("1,234,567"));
    }

    void outOfStateRecount()
    {
        Station s(LogWindowVariant::OutOfState);
        s.writeLog(OutLog);
        s.load();
        LogWindowCore &c = *s.core;
        QVERIFY(c.logReady());
        // The counties are matched without regard to case, so ashbury repeats Ashbury. Nowhere is
        // not in the table and the blank county counts nothing, leaving 3 multipliers.
        QCOMPARE(c.scoreboard().score.QsoPoints, 11.0);
        QCOMPARE(c.scoreboard().score.PhQsoCount, 3.0);
        QCOMPARE(c.scoreboard().score.CwQsoCount, 2.0);
        QCOMPARE(c.scoreboard().score.DgQsoCount, 1.0);
        QCOMPARE(c.scoreboard().score.MultiplierCount, 3);
        QCOMPARE(c.view.lblTotCon, QStringLiteral("3"));
        // Of the table's 5 counties, 3 are worked and 2 remain; 11 points times 3 gives 33.
        QCOMPARE(c.view.lblsectogo, QStringLiteral("2"));
        QCOMPARE(c.view.lblTotSec, QStringLiteral("3"));
        QCOMPARE(c.view.lblTotScore, QStringLiteral("33"));
        // A logged county missing from the table is listed as worked.
        QCOMPARE(c.view.workedCounties,
                 QStringList({"Ashbury", "Bellhaven", "Birch Hollow", "Nowhere"}));
        QCOMPARE(c.view.remainingCounties, QStringList({"Blackwater", "Brannock"}));
        // The heading counts the listed counties, Nowhere included, so it reads 4 while the
        // multiplier count stays 3.
        QCOMPARE(c.view.workedHeading, QStringLiteral("Counties Worked - 4"));
        QCOMPARE(c.view.remainingHeading, QStringLiteral("Counties To Go - 2"));
        QVERIFY(c.view.dxCountries.isEmpty());
    }

    void inStateRecount()
    {
        Station s(LogWindowVariant::InState);
        s.writeLog(InLog);
        s.load();
        LogWindowCore &c = *s.core;
        QCOMPARE(c.scoreboard().score.QsoPoints, 19.0);
        QCOMPARE(c.scoreboard().score.PhQsoCount, 4.0);
        QCOMPARE(c.scoreboard().score.CwQsoCount, 6.0);
        QCOMPARE(c.scoreboard().score.DgQsoCount, 1.0);
        // MultiplierCount is 6 here (KM, OH, NY and ON plus England and Germany), while the
        // label's 8 also takes in the two counties; 19 points times 8 gives 152.
        QCOMPARE(c.scoreboard().score.MultiplierCount, 6);
        QCOMPARE(c.view.lblTotSec, QStringLiteral("8"));
        QCOMPARE(c.view.lblTotScore, QStringLiteral("152"));
        QCOMPARE(c.view.dxCountries, QStringList({"England", "Germany"}));
        QCOMPARE(c.view.dxHeading, QStringLiteral("DX All - 2"));
        // Each band keeps the spelling first logged on it, so 20 m holds "Germany" and 40 m holds
        // "germany".
        QCOMPARE(c.scoreboard().score.dxByBand.list(DxCountryLists::bandIndex(QStringLiteral("20"))), QStringList({"Germany"}));
        QCOMPARE(c.scoreboard().score.dxByBand.list(DxCountryLists::bandIndex(QStringLiteral("40"))), QStringList({"germany"}));
        // Band "2" has no list, so England is not recorded by band, yet it still appears in
        // dxCountries above.
        QVERIFY(!c.scoreboard().score.dxByBand.contains(QStringLiteral("2"), QStringLiteral("England")));
        QCOMPARE(c.view.workedCounties, QStringList({"Ashbury", "Bellhaven"}));
        QCOMPARE(c.view.workedHeading, QStringLiteral("Cnty Wkd - 2"));
        // The table has 5 counties and 2 are worked, which leaves 3.
        QCOMPARE(c.view.remainingHeading, QStringLiteral("Cnty Rem - 3"));
        QSet<QString> grid;
        for (int r = 1; r <= SpcCount; ++r) {
            if (c.view.gridWorked[size_t(r)])
                grid.insert(SpcAbbrev(r));
        }
        // The grid marks only SPC codes. "oh" marks the same row as OH, while USA, Germany and
        // "Not Found" have no row.
        QCOMPARE(grid, QSet<QString>({"KM", "OH", "NY", "ON"}));
        const int oh = findSpcRow(QStringLiteral("OH"));
        QCOMPARE(c.view.gridColor(oh), quint32(s.session->prefs.WorkedColor));
        QCOMPARE(c.view.gridColor(findSpcRow(QStringLiteral("TX"))), quint32(s.session->prefs.RemainingColor));
        // Ohio's total of 2 counts both W8XX and W8YY; a row with no contacts shows 0.
        QCOMPARE(c.gridMouseOverText(oh), QStringLiteral("  Ohio    Total = 2"));
        QCOMPARE(c.gridMouseOverText(findSpcRow(QStringLiteral("TX"))), QStringLiteral("  Texas    Total = 0"));
    }

    // Command1 switches the lists between all modes and the current mode, which is CW here.
    void currentModeView()
    {
        Station s(LogWindowVariant::InState);
        s.session->station().CurrentMode = QStringLiteral("CW");
        s.writeLog(InLog);
        s.load();
        LogWindowCore &c = *s.core;
        c.Command1_Click();
        QCOMPARE(c.view.command1, QStringLiteral("Crnt Mode"));
        // Ashbury was worked on phone only.
        QCOMPARE(c.view.workedCounties, QStringList({"Bellhaven"}));
        // Only Bellhaven was worked on CW, so 4 of the 5 counties remain. OH counts through W8YY's
        // CW contact, while NY was worked on phone only.
        QCOMPARE(c.view.remainingHeading, QStringLiteral("Cnty Rem - 4"));
        QVERIFY(c.view.gridWorked[size_t(findSpcRow(QStringLiteral("OH")))]);
        QVERIFY(!c.view.gridWorked[size_t(findSpcRow(QStringLiteral("NY")))]);
        // The score does not depend on the view.
        QCOMPARE(c.view.lblTotScore, QStringLiteral("152"));
        c.Command1_Click();
        QCOMPARE(c.view.command1, QStringLiteral("All Modes"));
        QCOMPARE(c.view.workedCounties, QStringList({"Ashbury", "Bellhaven"}));
    }

    // With an empty log every total is 0 and all 5 counties of the table remain; only the wording
    // of the heading differs by variant.
    void emptyLog_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::newRow("out-of-state") << false;
        QTest::newRow("in-state") << true;
    }
    void emptyLog()
    {
        QFETCH(bool, inState);
        Station s(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState);
        s.load();
        LogWindowCore &c = *s.core;
        QCOMPARE(c.view.lblTotCon, QStringLiteral("0"));
        QCOMPARE(c.view.lblsectogo, QStringLiteral("0"));
        QCOMPARE(c.view.lblTotSec, QStringLiteral("0"));
        QCOMPARE(c.view.lblTotScore, QStringLiteral("0"));
        QCOMPARE(c.view.lblAQSO20, QStringLiteral("0"));
        QCOMPARE(c.view.lblAQSO60, QStringLiteral("0"));
        QCOMPARE(c.view.remainingCounties.size(), 5);
        QCOMPARE(c.view.remainingHeading,
                 inState ? QStringLiteral("Cnty Rem - 5") : QStringLiteral("Counties To Go - 5"));
        if (inState)
            QCOMPARE(c.view.dxHeading, QStringLiteral("DX All - 0"));
    }

    // Committing the contacts one by one gives what a reload gives, so the
    // score stays the same across a restart.
    void commitAndReloadAgree_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::newRow("out-of-state") << false;
        QTest::newRow("in-state") << true;
    }
    void commitAndReloadAgree()
    {
        QFETCH(bool, inState);
        const auto variant = inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState;
        const std::vector<Qso> &qsos = inState ? InLog : OutLog;
        Station s(variant);
        s.load();
        LogWindowCore &c = *s.core;
        for (const Qso &q : qsos) {
            // Before each contact is stored, the station's current band is set to that contact's
            // band.
            s.session->station().CurrentBand = QString::fromUtf8(q.band);
            // The desk's one way to count a contact it stores.
            QVERIFY(c.desk().store(toRecord(q)));
        }
        // The view is copied before ReloadAndRecount overwrites it, so the two results can be
        // compared field by field.
        const LogWindowView committed = c.view;
        const QStringList bands20 = c.scoreboard().score.dxByBand.list(DxCountryLists::bandIndex(QStringLiteral("20")));
        c.ReloadAndRecount();
        QCOMPARE(committed.lblTotScore, c.view.lblTotScore);
        QCOMPARE(committed.lblTotSec, c.view.lblTotSec);
        QCOMPARE(committed.workedCounties, c.view.workedCounties);
        QCOMPARE(committed.remainingCounties, c.view.remainingCounties);
        QCOMPARE(committed.dxCountries, c.view.dxCountries);
        QCOMPARE(committed.gridWorked, c.view.gridWorked);
        QCOMPARE(bands20, c.scoreboard().score.dxByBand.list(DxCountryLists::bandIndex(QStringLiteral("20"))));
        // These are the same totals the recount tests reach, so both paths also agree with the
        // hand-traced figures.
        QCOMPARE(c.view.lblTotScore, inState ? QStringLiteral("152") : QStringLiteral("33"));
    }

    void countiesBeyondRow63()
    {
        QByteArray table;
        for (int i = 1; i <= 70; ++i)
            table += QStringLiteral("\"KMCounty %1\",\"C%1\"\r\n").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
        Station s(LogWindowVariant::OutOfState, table);
        s.writeLog({{"K1AA", "", "County 65", "CW", "40"}, {"K1AB", "", "County 70", "CW", "40"},
                    {"K1AC", "", "County 01", "CW", "40"}});
        s.load();
        // Counties 65 and 70 lie beyond row 63 and still count. Three CW contacts give 6 points,
        // times 3 makes 18, and 70 minus 3 leaves 67 to go.
        QCOMPARE(s.core->scoreboard().score.MultiplierCount, 3);
        QCOMPARE(s.core->view.lblTotScore, QStringLiteral("18"));
        QCOMPARE(s.core->view.remainingHeading, QStringLiteral("Counties To Go - 67"));
    }

    void listClicks()
    {
        Station out(LogWindowVariant::OutOfState);
        // Out-of-state, a remaining county fills only the section field and sends the focus to the
        // call field.
        auto f = out.core->countyListClicked(LogWindowCore::CountyListKind::Remaining, QStringLiteral("Brannock"));
        QVERIFY(f.setSec && !f.setCntry);
        QCOMPARE(f.txtSec, QStringLiteral("Brannock"));
        QCOMPARE(f.focus, EntryField::txtCall);

        Station in(LogWindowVariant::InState);
        // In-state, the same click also sets the state to KM and moves the focus to the section
        // field.
        f = in.core->countyListClicked(LogWindowCore::CountyListKind::Remaining, QStringLiteral("Brannock"));
        QVERIFY(f.setSec && f.setCntry);
        QCOMPARE(f.txtCntry, QStringLiteral("KM"));
        QCOMPARE(f.focus, EntryField::txtSec);
        // A DX country fills only the country field, and the focus goes there.
        f = in.core->countyListClicked(LogWindowCore::CountyListKind::DxCountries, QStringLiteral("Germany"));
        QVERIFY(!f.setSec && f.setCntry);
        QCOMPARE(f.txtCntry, QStringLiteral("Germany"));
        QCOMPARE(f.focus, EntryField::txtCntry);
        // A grid click sets the row's code and leaves the focus where it was.
        f = in.core->gridClicked(findSpcRow(QStringLiteral("OH")));
        QCOMPARE(f.txtCntry, QStringLiteral("OH"));
        QCOMPARE(f.focus, EntryField::None);
    }
};

// These tests read the core's view fields rather than widgets, so a GUI-less application is
// enough.
QTEST_GUILESS_MAIN(TestScore)
#include "tst_score.moc"
