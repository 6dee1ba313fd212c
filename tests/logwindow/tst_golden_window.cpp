// The golden logs typed through the real logging window: after every
// contact, the standing the window shows (the QSO counts, multipliers and
// score, the county lists, the DX list and the state grid) is the standing
// counted anew from log.txt as it now stands on disk.

#include "window_fixture.h"
#include "support/golden_station.h"
#include "contest/contest_desk.h"
#include "contest/spc_table.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Replays each golden log through the real logging window, one keystroke at a time. After every
// contact it checks the window's standing against a scoreboard recounted from log.txt as read back
// from disk. goldenLog parses the shipped log into records. GoldenWindow builds a temporary tree,
// fake dialogs and a fake clock, a session and a contest desk, then opens an in-state or
// out-of-state window and logs on. For each record the test picks the band and mode from the
// menus, advances the clock, types the fields, presses Return and calls compareWithRecount; a
// final check compares everything typed with a fresh scoreboard.
std::vector<ContactRecord> goldenLog(const QString &name)
{
    std::vector<ContactRecord> records;
    LogStore::parseLog(goldenLogBytes(name), goldenLogPath(name), records);
    return records;
}

struct GoldenWindow {
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    RecordingServices services;
    Session session;
    const StationKind kind;
    // Members are built in declaration order, so session and kind already exist when the desk is
    // built from them.
    ContestDesk desk{session, kind};
    std::unique_ptr<LogWindowBase> w;

    GoldenWindow(bool inState, bool rover)
        : session(Folders{tree.work(), tree.documents() + QStringLiteral("/Varnholt Software/Kestmark"),
                          tree.documents() + QStringLiteral("/Varnholt Software/Shared")},
                  dialogs, clock),
          kind(inState ? StationKind::InState : StationKind::OutOfState)
    {
        QDir().mkpath(session.folders.UserDataDir + QStringLiteral("/BACKUP"));
        tree.installData(QStringLiteral("county2.txt"));
        session.countries.rows = shippedCountryRows();
        setUpGoldenStation(session, inState, rover);
        // The desk is set before makeLoggingWindow receives the services.
        services.desk = &desk;
        w = makeLoggingWindow(session, inState, &services);
        dialogs.answers.push_back(Dialogs::Answer::No); // a new log
        w->Form_Load();
        w->core.cmdLogOn_Click();
        w->show();
        w->activateWindow();
    }

    // The band and mode of the contact, chosen from the menus as the
    // operator chooses them.
    void selectBandAndMode(const ContactRecord &r)
    {
        LogWindowCore &c = w->core;
        // A menu is clicked only when the band or mode differs from the current one; any mode
        // other than PH or DG goes through the third menu handler.
        if (session.station().CurrentBand != r.LogBand())
            c.mnuBandCh_Click(ContestDesk::bandItemOf(r.LogBand()));
        if (session.station().CurrentMode != r.LogMode()) {
            if (r.LogMode() == QLatin1String("PH"))
                c.mnuSSB_Click();
            else if (r.LogMode() == QLatin1String("DG"))
                c.mnuDigital_Click();
            else
                c.mnu160_Click();
        }
    }

    // Types `text` over whatever the field holds.
    static void typeInto(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        // selectAll followed by Backspace empties the field whatever it held, for example a "59"
        // filled in earlier, before the new text is typed.
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }

    void typeContact(const ContactRecord &r)
    {
        // The own county is set before typing, and a record with no county sent falls back to the
        // default one.
        session.station().OwnCounty = r.LogCountySent().isEmpty() ? QStringLiteral("Ashbury") : r.LogCountySent();
        typeInto(w->txtCall, r.LogCall());
        typeInto(w->txtRSTR, r.LogRstRcvd());
        // Only the in-state window gets a state typed.
        if (kind == StationKind::InState)
            typeInto(w->txtCntry, r.LogSpc());
        typeInto(w->txtSec, r.LogCounty());
        typeInto(w->txtRSTS, r.LogRstSent());
        // Return in the report sent commits the contact.
        QTest::keyClick(w->txtRSTS, Qt::Key_Return);
    }

    // The window's standing against the standing of log.txt counted anew.
    void compareWithRecount(int contact) const
    {
        std::vector<ContactRecord> onDisk;
        // log.txt is read back from disk and must hold exactly `contact` records.
        QVERIFY(LogStore::parseLog(tree.read(QStringLiteral("work/log.txt")), QStringLiteral("log.txt"), onDisk));
        QCOMPARE(int(onDisk.size()), contact);
        const Scoreboard b = Scoreboard::fromLog(onDisk, session.counties, kind);
        const LogWindowView &v = w->core.view;
        // The four labels are compared with the grouped phone count, CW count, multipliers and
        // claimed score of the recount.
        QCOMPARE(w->lblTotCon->text(), formatGrouped(b.score.PhQsoCount));
        QCOMPARE(w->lblsectogo->text(), formatGrouped(b.score.CwQsoCount));
        QCOMPARE(w->lblTotSec->text(), formatGrouped(b.multipliers()));
        QCOMPARE(w->lblTotScore->text(), formatGrouped(b.claimedScore()));
        QCOMPARE(v.workedCounties, b.countyLists.worked.items());
        QCOMPARE(v.remainingCounties, b.countyLists.remaining.items());
        QCOMPARE(v.workedHeading, b.countyLists.workedCaption(kind));
        QCOMPARE(v.remainingHeading, b.countyLists.remainingCaption(kind));
        QCOMPARE(w->List2->count(), int(b.countyLists.worked.items().size()));
        // The DX list and the state grid are checked only in-state; the grid runs over rows 1 to
        // SpcCount.
        if (kind == StationKind::InState) {
            QCOMPARE(v.dxCountries, b.score.dxAll.items());
            QCOMPARE(w->List1->count(), int(b.score.dxAll.items().size()));
            for (int row = 1; row <= SpcCount; ++row)
                QCOMPARE(bool(v.gridWorked[size_t(row)]), b.score.worked.states[size_t(row)] != 0);
        }
        // The scoreboard the window reads is the one counted contact by contact.
        QCOMPARE(w->core.scoreboard().score.QsoPoints, b.score.QsoPoints);
        QCOMPARE(w->core.scoreboard().multipliers(), b.multipliers());
    }
};

} // namespace

class TestGoldenWindow : public QObject {
    Q_OBJECT
private slots:
    void typedLogKeepsTheRecountStanding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inState");
        QTest::addColumn<bool>("rover");
        // There are three rows: out of state, in state, and a rover in state.
        QTest::newRow("out of state") << "out_of_state" << false << false;
        QTest::newRow("in state") << "in_state" << true << false;
        QTest::newRow("rover") << "rover" << true << true;
    }
    void typedLogKeepsTheRecountStanding()
    {
        QFETCH(QString, name);
        QFETCH(bool, inState);
        QFETCH(bool, rover);
        const std::vector<ContactRecord> golden = goldenLog(name);
        QVERIFY(!golden.empty());

        GoldenWindow g(inState, rover);
        QVERIFY(QTest::qWaitForWindowActive(g.w.get()));
        QVERIFY(g.w->core.logReady());
        int written = 0;
        std::vector<ContactRecord> typed;
        for (const ContactRecord &r : golden) {
            // Outside Kestmark the window asks for a county an old log may lack.
            if (!inState && r.LogCounty().isEmpty())
                continue;
            g.selectBandAndMode(r);
            // The fake clock moves on 60 before each contact, so no two contacts share a time.
            g.clock.advance(60);
            g.typeContact(r);
            ++written;
            typed.push_back(r);
            // On failure the message shows the call and the message line text, which carries the
            // reason a commit was refused.
            QVERIFY2(g.session.log.LogCount() == written, qPrintable(r.LogCall() + QLatin1Char(' ')
                                                                      + g.w->lblDialog->text()));
            g.compareWithRecount(written);
            // A failed QCOMPARE returns only from compareWithRecount, so the loop checks for
            // failure here and stops, naming the contact.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after contact %1 (%2)").arg(written).arg(r.LogCall())));
        }
        // What was typed is what the golden log holds: the same standing.
        const Scoreboard expected = Scoreboard::fromLog(typed, g.session.counties, g.kind);
        QCOMPARE(g.w->core.scoreboard().claimedScore(), expected.claimedScore());
        QCOMPARE(g.w->core.scoreboard().score.QsoPoints, expected.score.QsoPoints);
        QCOMPARE(g.w->core.scoreboard().countyLists.worked.items(), expected.countyLists.worked.items());
        QCOMPARE(g.w->core.scoreboard().score.dxAll.items(), expected.score.dxAll.items());
    }
};

QTEST_MAIN(TestGoldenWindow)
#include "tst_golden_window.moc"
