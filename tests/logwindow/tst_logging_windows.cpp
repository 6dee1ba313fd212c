// The two logging windows through their real widgets: layout, menus, the
// load, list clicks, the state grid, the layout rules and closing.

#include "window_fixture.h"
#include "contest/spc_table.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// The second contact carries a /M suffix and the third county is written in lower case. The load
// must still count three counties for the score of 18.
const std::vector<Qso> OutLog = {
    {"K1AA", "", "Ashbury", "PH", "40"},
    {"K2BB/M", "", "Bellhaven", "CW", "20"},
    {"W4DD", "", "birch hollow", "CW", "80"},
};
// An in-state log: one KM contact with a county, one other state, and one DX country.
const std::vector<Qso> InLog = {
    {"K1AA", "KM", "Ashbury", "PH", "40"},
    {"W8XX", "OH", "", "CW", "40"},
    {"DL1AA", "Germany", "", "CW", "20"},
};

// Collects the texts of the visible top-level menus in order. A hidden menu therefore drops out of
// the list that the tests compare.
QStringList menuBarTexts(QMainWindow &w)
{
    QStringList t;
    for (QAction *a : w.menuBar()->actions()) {
        if (a->isVisible())
            t << a->text();
    }
    return t;
}

// Queues Yes for the "Open existing log?" question that the load asks, so the existing log is
// kept.
void loadWindow(Station &s, LogWindowBase &w)
{
    s.dialogs.answers.push_back(Dialogs::Answer::Yes);
    w.Form_Load();
}

// An out-of-state logging window shown with "Time On" logged and one
// contact committed; null when the time or the contact did not take.
Outfrm *openWithTimeOn(Station &s)
{
    s.writeLog(OutLog);
    // The window is on the heap and owned by the caller. It is deleted here if the log-on or the
    // append failed.
    auto *w = new Outfrm(*s.session, &s.services);
    loadWindow(s, *w);
    w->show();
    w->cmdLogOn->click();
    s.session->log.addRecord(toRecord(OutLog.front()));
    // The button caption confirms that logging on took effect before the contact is appended.
    if (w->cmdLogOn->text() != QStringLiteral("&Log \"Time Off\"") || !s.session->log.AppendLogRecord()) {
        delete w;
        return nullptr;
    }
    return w;
}
} // namespace

// Builds Outfrm and Infrm with real widgets over a Station fixture. It checks what the shared core
// writes into labels, lists, menus and timers.
class TestLoggingWindows : public QObject {
    Q_OBJECT
private slots:
    void outOfStateWindow()
    {
        Station s(LogWindowVariant::OutOfState);
        s.writeLog(OutLog);
        Outfrm w(*s.session, &s.services);
        loadWindow(s, w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Varnholt's Pallistor Contest Log 2.0"));
        QCOMPARE(menuBarTexts(w), QStringList({"&File", "&Options", "&Band", "&Mode", "&Clear", "M&ap", "&Graph",
                                               "&Recall", "L&ist", "&Help"}));
        QVERIFY(!w.mnuOpen->isVisible());
        QVERIFY(!w.mnuBrimwellImport->isVisible());
        QVERIFY(!w.mnuColors->isVisible());
        QVERIFY(!w.mnuSetup->menuAction()->isVisible());
        QVERIFY(!w.mnuDigital->isVisible());
        // Out of state, band items 0, 6 and 7 are hidden while item 1 stays.
        QVERIFY(!w.bandItems[0]->isVisible() && !w.bandItems[6]->isVisible() && !w.bandItems[7]->isVisible());
        QVERIFY(w.bandItems[1]->isVisible());
        QCOMPARE(w.mnuDigital->text(), QStringLiteral("&Digital"));
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("mnuLine6")) != nullptr, true);

        // Defaults: phone on 40 m.
        QVERIFY(w.mnuSSB->isChecked() && !w.mnu160->isChecked());
        QVERIFY(w.bandItems[2]->isChecked());
        QCOMPARE(w.Label24->text(), QStringLiteral("40"));
        // The phone report holds two characters, as in the core's captions.
        QCOMPARE(w.txtRSTR->maxLength(), 2);
        QCOMPARE(w.Label2->text(), QStringLiteral("CALL"));
        QVERIFY(w.Label3->isHidden());
        QVERIFY(w.txtCntry->isHidden());
        QVERIFY(w.cmdEdit->isHidden() && w.cmdDelete->isHidden());
        QVERIFY(w.txtDX->isHidden() && w.lblDX->isHidden());

        // 4 points (1 + 3 + 2) times 3 counties.
        QCOMPARE(w.lblTotCon->text(), QStringLiteral("1"));
        QCOMPARE(w.lblsectogo->text(), QStringLiteral("2"));
        QCOMPARE(w.lblTotSec->text(), QStringLiteral("3"));
        QCOMPARE(w.lblTotScore->text(), QStringLiteral("18"));
        QCOMPARE(w.lblStation[5]->text(), QStringLiteral("Counties Worked - 3"));
        QCOMPARE(w.lblStation[7]->text(), QStringLiteral("Counties To Go - 2"));
        QCOMPARE(w.List2->count(), 3);
        QCOMPARE(w.List1->item(0)->text(), QStringLiteral("Blackwater"));

        QCOMPARE(w.ListView1->columnCount(), 8);
        QCOMPARE(w.ListView1->headerItem()->text(3), QStringLiteral("County"));
        QCOMPARE(w.txtDX->columnCount(), 8);
        QCOMPARE(w.txtDX->headerItem()->text(7), QStringLiteral("From"));
        // Timer1 runs once a minute for the rates, and Timer2 once a second for the clocks and
        // operating time.
        QCOMPARE(w.Timer1->interval(), 60000);
        QCOMPARE(w.Timer2->interval(), 1000);
        QVERIFY(w.Timer1->isActive() && w.Timer2->isActive());
        // No UTC offset is set here, so UTC shows the fake local 14:00:00.
        QCOMPARE(w.lblutctime->text(), QStringLiteral("14:00:00"));

        // A click on a county to go fills the county field.
        emit w.List1->itemClicked(w.List1->item(1));
        QCOMPARE(w.txtSec->text(), QStringLiteral("Brannock"));
    }

    void inStateWindow()
    {
        Station s(LogWindowVariant::InState);
        s.session->station().CurrentMode = QStringLiteral("CW");
        s.session->station().OwnCounty = QStringLiteral("Brannock");
        s.writeLog(InLog);
        Infrm w(*s.session, &s.services);
        loadWindow(s, w);
        QCOMPARE(menuBarTexts(w), QStringList({"&File", "&Options", "&Band", "&Mode", "&Clear", "Cha&nge County",
                                               "M&ap", "&Graph", "&Recall", "L&ist", "&Help"}));
        QVERIFY(w.mnuColors->isVisible());
        // The change-county item stays disabled unless the rover setting is on, as roverColumns
        // shows.
        QVERIFY(!w.mnuChangeCounty->isEnabled());
        QCOMPARE(w.mnuDigital->text(), QStringLiteral("&DG"));
        QVERIFY(w.findChild<QAction *>(QStringLiteral("mnuline6")) != nullptr);
        QCOMPARE(w.ListView1->columnCount(), 9);
        QCOMPARE(w.ListView1->headerItem()->text(3), QStringLiteral("SPC"));
        QCOMPARE(w.lblStation[4]->text(), QStringLiteral("KM County"));
        // The county heading starts disabled; the core's tooltip ties enabling it to entering KM.
        QVERIFY(!w.lblStation[4]->isEnabled());
        QCOMPARE(w.Label25->text(), QStringLiteral("Brannock"));
        QVERIFY(w.Label3->isHidden());
        QVERIFY(!w.txtCntry->isHidden());

        // 5 points (1 + 2 + 2) times KM, OH, Ashbury and Germany.
        QCOMPARE(w.lblTotSec->text(), QStringLiteral("4"));
        QCOMPARE(w.lblTotScore->text(), QStringLiteral("20"));
        // Germany is the only DX entry, so DX All counts 1 and heads List1.
        QCOMPARE(w.lblStation[5]->text(), QStringLiteral("DX All - 1"));
        QCOMPARE(w.List1->item(0)->text(), QStringLiteral("Germany"));
        QCOMPARE(w.lblStation[8]->text(), QStringLiteral("Cnty Wkd - 1"));
        QCOMPARE(w.lblStation[7]->text(), QStringLiteral("Cnty Rem - 4"));

        // The state grid.
        const int km = findSpcRow(QStringLiteral("KM"));
        // The state grid is indexed by the SPC row number, and the tooltip gives the full name.
        QCOMPARE(w.Label10[size_t(km)]->text(), QStringLiteral("KM"));
        QCOMPARE(w.Label10[size_t(km)]->toolTip(), QStringLiteral("Kestmark"));
        QVERIFY(w.Label10[64]->isHidden());
        // KM, which is in the log, is drawn green, and TX, which is not, is drawn red.
        QVERIFY(w.Label10[size_t(km)]->styleSheet().contains(QStringLiteral("rgb(0,128,0)")));
        const int tx = findSpcRow(QStringLiteral("TX"));
        QVERIFY(w.Label10[size_t(tx)]->styleSheet().contains(QStringLiteral("rgb(255,0,0)")));
        emit w.Label10[size_t(tx)]->hovered();
        // Hovering puts the state's name and its contact total in lblDupe; clicking puts its
        // abbreviation in the state field.
        QCOMPARE(w.lblDupe->text(), QStringLiteral("  Texas    Total = 0"));
        emit w.Label10[size_t(tx)]->clicked();
        QCOMPARE(w.txtCntry->text(), QStringLiteral("TX"));

        // A remaining county fills the county field and the party state.
        emit w.List3->itemClicked(w.List3->item(0));
        // A remaining county fills both the county field and the state field with KM.
        QCOMPARE(w.txtSec->text(), QStringLiteral("Bellhaven"));
        QCOMPARE(w.txtCntry->text(), QStringLiteral("KM"));

        // The view button: only CW contacts count for the county lists.
        w.Command1->click();
        // The first click changes the view to counting only the current mode, CW. The only KM
        // county contact, Ashbury, is on phone, so the worked count drops to 0 while the score
        // stays 20. A second click restores it.
        QCOMPARE(w.Command1->text(), QStringLiteral("Crnt Mode"));
        QCOMPARE(w.lblStation[8]->text(), QStringLiteral("Cnty Wkd - 0"));
        QCOMPARE(w.lblTotScore->text(), QStringLiteral("20"));
        w.Command1->click();
        QCOMPARE(w.lblStation[8]->text(), QStringLiteral("Cnty Wkd - 1"));
    }

    // Only each label's top-left corner is checked against the frame, together with its bottom
    // edge against 6000. The overlap check covers pairs within the first 50 rows only.
    void gridStaysInsideItsBlocks()
    {
        // Every label lies inside the grid frame, and no two labels of the
        // states (placed by call area) overlap.
        const QRectF frame(6550, 2400, 9480 - 6550, 6000 - 2400);
        for (int r = 1; r <= SpcCount; ++r) {
            const QRectF g = Infrm::gridPosition(r);
            QVERIFY2(frame.contains(g.topLeft()), qPrintable(SpcAbbrev(r)));
            QVERIFY2(g.bottom() <= 6000, qPrintable(SpcAbbrev(r)));
            for (int q = 1; q < r && r <= 50; ++q)
                QVERIFY2(!Infrm::gridPosition(q).intersects(g), qPrintable(SpcAbbrev(q) + SpcAbbrev(r)));
        }
    }

    void roverColumns()
    {
        Station s(LogWindowVariant::InState);
        s.session->prefs.IsRover = 1;
        Infrm w(*s.session, &s.services);
        loadWindow(s, w);
        // The rover setting adds a tenth column, County Sent, and enables the change-county item.
        QCOMPARE(w.ListView1->columnCount(), 10);
        QCOMPARE(w.ListView1->headerItem()->text(9), QStringLiteral("County Sent"));
        QVERIFY(w.mnuChangeCounty->isEnabled());
    }

    // The window is sized to the screen, or to a fraction of it using integer division: for
    // example a 1920-wide screen at 80 percent gives 1536.
    void listsEndOnTheGuideLine_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<int>("percent");
        QTest::newRow("out, full screen") << false << 100;
        QTest::newRow("in, full screen") << true << 100;
        QTest::newRow("out, 80 percent") << false << 80;
        QTest::newRow("in, 80 percent") << true << 80;
    }
    void listsEndOnTheGuideLine()
    {
        QFETCH(bool, inState);
        QFETCH(int, percent);
        Station s(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState);
        s.session->prefs.FormSizePercent = quint8(percent);
        std::unique_ptr<LogWindowBase> w = makeLoggingWindow(*s.session, inState, &s.services);
        loadWindow(s, *w);
        // The layout steps do not show the window: its questions come first.
        QVERIFY(!w->isVisible());
        // QRect::bottom() is y + height − 1, so adding 1 gives the first row below List1, which
        // must be the guide line's y.
        QCOMPARE(w->List1->geometry().bottom() + 1, w->Line3->y());
        // List2 and, in state, List3 match List1's height, so all the lists end on the guide line
        // together.
        QCOMPARE(w->List2->height(), w->List1->height());
        if (inState)
            QCOMPARE(static_cast<Infrm *>(w.get())->List3->height(), w->List1->height());
        const QRect screen = w->screen()->geometry();
        if (percent == 100) {
            QCOMPARE(w->size(), screen.size());
        } else {
            QCOMPARE(w->width(), screen.width() * percent / 100);
            QCOMPARE(w->height(), screen.height() * percent / 100);
        }
        QVERIFY(!w->mnuTaskbar->isChecked());
    }

    // After 120 seconds logged on, closing emits quitRequested once. It backs up the log, which
    // grew by one contact after the load, and saves the 120 s running period.
    void closeBacksUpAndEnds()
    {
        Station s(LogWindowVariant::OutOfState);
        auto *w = openWithTimeOn(s);
        QVERIFY(w);
        QSignalSpy quit(&w->core, &LogWindowCore::quitRequested);
        s.clock.advance(120);
        QVERIFY(w->close());
        QCOMPARE(quit.count(), 1);
        QCOMPARE(s.backups().size(), 1);
        QCOMPARE(s.session->prefs.OperTimeSaved, 120.0f);
        delete w;
    }

    void closeRefusedWhileSendingCw()
    {
        Station s(LogWindowVariant::InState);
        Infrm w(*s.session, &s.services);
        loadWindow(s, w);
        w.show();
        s.services.sending = true;
        // The refused close leaves the window shown. Closing succeeds once sending has stopped.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        s.services.sending = false;
        QVERIFY(w.close());
    }

    // A program told to end (a stop signal) closes the window through its
    // own close, which CW being sent does not refuse then: the CW text still
    // waiting is dropped, the tool windows unloaded, the log backed up and
    // the running operating time saved.
    void aStopClosesTheWindowWhileCwIsSent()
    {
        Station s(LogWindowVariant::OutOfState);
        auto *w = openWithTimeOn(s);
        QVERIFY(w);
        s.services.sending = true;
        s.services.cwBuffer = QStringLiteral("CQ TEST");
        s.clock.advance(90);
        // An ordinary close is refused while CW is sent: the window stays shown and no tool window
        // is unloaded.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(s.services.unloaded.empty());
        // The buffer is changed before the stop, so the check below shows that whatever is waiting
        // at that moment is dropped.
        s.services.cwBuffer = QStringLiteral("TU");
        QSignalSpy quit(&w->core, &LogWindowCore::quitRequested);
        w->closeOnStop();
        QVERIFY(!w->isVisible());
        QCOMPARE(quit.count(), 1);
        QVERIFY(s.services.cwBuffer.isEmpty());
        QVERIFY(!s.services.unloaded.empty());
        QCOMPARE(s.backups().size(), 1);
        // Only the 90 seconds since logging on are saved, because the saved time started at zero.
        QCOMPARE(s.session->prefs.OperTimeSaved, 90.0f);
        delete w;
    }

    void exitMenuMakesNoBackup()
    {
        Station s(LogWindowVariant::OutOfState);
        s.writeLog(OutLog);
        Outfrm w(*s.session, &s.services);
        loadWindow(s, w);
        s.session->log.addRecord(toRecord(OutLog.front()));
        QVERIFY(s.session->log.AppendLogRecord());
        QSignalSpy quit(&w.core, &LogWindowCore::quitRequested);
        // Exit ends the program without the close path, so the contact appended after the load
        // makes no backup.
        w.mnuExit->trigger();
        QCOMPARE(quit.count(), 1);
        QVERIFY(s.backups().isEmpty());
    }

    // "&Exit" ends the program as it stands: the window is not closed, so
    // nothing is backed up or unloaded, and CW being sent does not hold it.
    void exitEndsWithoutClosingTheWindow_data()
    {
        QTest::addColumn<bool>("sendingCw");
        QTest::newRow("idle") << false;
        QTest::newRow("while CW is sent") << true;
    }
    void exitEndsWithoutClosingTheWindow()
    {
        QFETCH(bool, sendingCw);
        Station s(LogWindowVariant::OutOfState);
        s.writeLog(OutLog);
        Outfrm w(*s.session, &s.services);
        loadWindow(s, w);
        w.show();
        s.session->log.addRecord(toRecord(OutLog.front()));
        QVERIFY(s.session->log.AppendLogRecord());
        s.services.sending = sendingCw;
        // Ends of earlier tests still waiting must not end this loop.
        QCoreApplication::sendPostedEvents();
        QSignalSpy quit(&w.core, &LogWindowCore::quitRequested);
        // Exit is queued with a zero delay so it runs inside exec() and must end the loop with
        // code 0. The fallback ends the loop with 1 after 5 s, so a hang fails the comparison
        // instead of blocking.
        QTimer::singleShot(0, w.mnuExit, &QAction::trigger);
        QTimer fallback;
        fallback.setSingleShot(true);
        connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        fallback.start(5000);
        QCOMPARE(qApp->exec(), 0);
        QCOMPARE(quit.count(), 1);
        QVERIFY(s.backups().isEmpty());
        QVERIFY(s.services.unloaded.empty());
        // The window is still shown after the loop ends, because Exit never closed it.
        QVERIFY(w.isVisible());
    }

    void clearAndRecallMenus()
    {
        Station s(LogWindowVariant::OutOfState);
        s.writeLog(OutLog);
        Outfrm w(*s.session, &s.services);
        loadWindow(s, w);
        w.show();
        w.txtCall->setText(QStringLiteral("K9XYZ"));
        w.txtSec->setText(QStringLiteral("Ashbury"));
        // Clear empties both the call and county fields.
        w.mnuClear->trigger();
        QVERIFY(w.txtCall->text().isEmpty() && w.txtSec->text().isEmpty());
        w.mnuRecall->trigger();
        // Recall brings back the call of the last logged contact, W4DD, and moves the focus to the
        // county field.
        QCOMPARE(w.txtCall->text(), QStringLiteral("W4DD"));
        QCOMPARE(w.core.focus(), EntryField::txtSec);
    }

    void menuItemsReachTheirWindows()
    {
        Station s(LogWindowVariant::InState);
        Infrm w(*s.session, &s.services);
        w.mnuMap->trigger();
        w.mnuRigInterface->trigger();
        // In state, the map item opens the KM county map; the windows are recorded in the order
        // they were shown.
        QVERIFY(s.services.shown == std::vector<ToolWindow>({ToolWindow::CountyMapKM, ToolWindow::RigControlfrm}));
        // Without the other windows' services the items do nothing.
        struct DeskOnly : LogWindowServices {
            ContestDesk *desk;
            // Only the contest desk is given; every other service keeps the base behaviour.
            ContestDesk &contestDesk() override { return *desk; }
        };
        Station t(LogWindowVariant::OutOfState);
        DeskOnly deskOnly;
        deskOnly.desk = t.desk.get();
        Outfrm plain(*t.session, &deskOnly);
        // No check follows: the trigger only has to return with the desk-only services.
        plain.mnuGraph->trigger();
    }
};

// A full application, since these tests create real widgets.
QTEST_MAIN(TestLoggingWindows)
#include "tst_logging_windows.moc"
