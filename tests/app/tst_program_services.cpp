// The program's parts behind the logging window: the keyer keys change the
// keyers' state and the CW speed of the keyer settings, and the county and
// report windows open from the menus with what the window holds and give
// back what they change.

#include "logwindow/window_fixture.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"
#include "app/program.h"
#include "support/fake_devices.h"
#include "platform/registry.h"
#include "records/ui/county_edit.h"
#include "records/ui/de_cabrillo_in.h"
#include "records/ui/county_map_km.h"
#include "records/ui/frm_county_change.h"
#include "records/ui/frm_county_list.h"
#include "records/ui/graph_qso.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QTimer>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// The submission file written through the window's menu and the summary
// sheet's write button; its bytes, or nothing when it was not written.
QByteArray writeSubmissionFromMenu(Station &s, LogWindowBase &w)
{
    // The file name is queued for the fake save dialog, so writing goes to K1ABC.log in the test
    // tree.
    s.dialogs.fileNames.push_back(s.tree.root + QStringLiteral("/K1ABC.log"));
    bool written = false;
    // The menu shows the summary sheet modally. A zero-delay timer runs inside its loop, calls the
    // write button's handler directly and closes the sheet.
    QTimer::singleShot(0, [&written] {
        if (auto *d = qobject_cast<DECabrilloIn *>(QApplication::activeModalWidget())) {
            written = d->Command4_Click().status == SubmissionResult::Status::Written;
            d->close();
        }
    });
    w.mnuWriteSumm->trigger();
    // Only a Written status reads the file back; any other result returns an empty array.
    return written ? s.tree.read(QStringLiteral("K1ABC.log")) : QByteArray();
}
} // namespace

class TestProgramServices : public QObject {
    Q_OBJECT
private slots:
    void keyerStateIsTheSessions()
    {
        Station s(LogWindowVariant::OutOfState);
        // The keyer state services are made straight on the session's keyer settings, with no
        // program behind them.
        KeyerStatePorts services(s.session->keyer);
        KeyerSettings &k = s.session->keyer;
        KeyerState &state = services.state;
        // From 13, two steps up give 15 and one step down gives 14; the speed text is written back
        // to the settings.
        k.cw.Speed = QStringLiteral("13");
        services.cwSpeedUp();
        services.cwSpeedUp();
        QCOMPARE(services.cwSpeedText(), QString("15"));
        services.cwSpeedDown();
        QCOMPARE(k.cw.Speed, QString("14"));
        // A step up leaves a speed that is not a number as it is.
        k.cw.Speed = QStringLiteral("fast");
        services.cwSpeedUp();
        QCOMPARE(k.cw.Speed, QString("fast"));

        services.setKeyboardCwMode(true);
        QCOMPARE(state.KeyboardCwMode, quint8(1));
        // Adding three characters and taking the last one out leaves CQ. Taking from an empty
        // buffer reports false.
        services.appendToCwBuffer(QLatin1Char('C'));
        services.appendToCwBuffer(QLatin1Char('Q'));
        services.appendToCwBuffer(QLatin1Char('X'));
        QVERIFY(services.removeLastCwChar());
        QCOMPARE(state.CwBuffer, QStringLiteral("CQ"));
        services.clearCwBuffer();
        QVERIFY(state.CwBuffer.isEmpty());
        QVERIFY(!services.removeLastCwChar());
        // The services read back repeat and sending flags that are set directly, and ending repeat
        // sets the flag to 0.
        state.CwRepeatOn = 1;
        QVERIFY(services.cwRepeatOn());
        services.endCwRepeat();
        QCOMPARE(state.CwRepeatOn, quint8(0));
        state.CwSending = 1;
        QVERIFY(services.cwSending());
    }

    void arrowsChangeTheKeyerSpeedThroughTheWindow()
    {
        Station s(LogWindowVariant::OutOfState);
        s.session->station().CurrentMode = QStringLiteral("CW");
        s.session->keyer.CwKeyingOption = 1;
        s.session->keyer.cw.Speed = QStringLiteral("20");
        FakeDevices devices;
        Program program(*s.session, devices);
        ProgramServices &services = program.services;
        Outfrm w(*s.session, &services);
        services.setWindow(&w);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        // Up and Down in the call field step the keyer speed by one each: 20 up to 21, then twice
        // down to 19.
        QTest::keyClick(w.txtCall, Qt::Key_Up);
        QCOMPARE(s.session->keyer.cw.Speed, QString("21"));
        QTest::keyClick(w.txtCall, Qt::Key_Down);
        QTest::keyClick(w.txtCall, Qt::Key_Down);
        QCOMPARE(s.session->keyer.cw.Speed, QString("19"));
    }

    void countyListFillsTheCountyFieldOfTheWindowInUse_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::newRow("out of state") << false;
        QTest::newRow("in state") << true;
    }
    void countyListFillsTheCountyFieldOfTheWindowInUse()
    {
        QFETCH(bool, inState);
        Station s(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState);
        FakeDevices devices;
        Program program(*s.session, devices);
        ProgramServices &services = program.services;
        // The window of the requested kind is made, set as the one in use and loaded with its
        // question answered Yes. The county field starts with other text.
        std::unique_ptr<LogWindowBase> w = makeLoggingWindow(*s.session, inState, &services);
        services.setWindow(w.get());
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->core.setText(EntryField::txtSec, QStringLiteral("Bla"));

        // The county list is modal. A zero-delay timer runs inside its loop, checks that five
        // counties are listed and clicks the third entry as a user would.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<frmCountyList *>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->ListView1->topLevelItemCount(), 5);
            d->ListView1_Click(d->ListView1->topLevelItem(2));
        });
        // show returns only after the modal list closes, so the field can be checked right after.
        services.show(ToolWindow::frmCountyList);
        // The whole text is replaced by the county's name.
        QCOMPARE(w->core.text(EntryField::txtSec), QStringLiteral("Birch Hollow"));
        QCOMPARE(w->txtSec->text(), QStringLiteral("Birch Hollow"));

        // Closed with its close box, the list leaves the field alone.
        QTimer::singleShot(0, [] {
            if (auto *d = qobject_cast<frmCountyList *>(QApplication::activeModalWidget()))
                d->close();
        });
        services.show(ToolWindow::frmCountyList);
        QCOMPARE(w->core.text(EntryField::txtSec), QStringLiteral("Birch Hollow"));
    }

    void mapAndGraphShowTheLog()
    {
        Station s(LogWindowVariant::OutOfState);
        // One CW contact in Bellhaven is in the log before the window loads.
        s.writeLog({{"K1AA", "", "Bellhaven", "CW", "40"}});
        FakeDevices devices;
        Program program(*s.session, devices);
        ProgramServices &services = program.services;
        Outfrm w(*s.session, &services);
        services.setWindow(&w);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();

        // The map paints the counties of the window's worked list.
        bool painted = false;
        // Inside the map's modal loop the counties are coloured and the pixel under each label is
        // read. Label 1 must be coloured, label 0 must stay white and no hint may show.
        QTimer::singleShot(0, [&painted] {
            auto *d = qobject_cast<CountyMapKM *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->ColorCounties();
            const CountyMapPicture &map = d->picture();
            auto colourOf = [&](int j) { return map.image.pixel(map.labels[size_t(j)].x, map.labels[size_t(j)].y); };
            painted = colourOf(1) != qRgb(255, 255, 255) && colourOf(0) == qRgb(255, 255, 255);
            QVERIFY(!d->hintVisible());
            d->close();
        });
        services.show(ToolWindow::CountyMapKM);
        QVERIFY(painted);

        bool graph = false;
        // The graph window is only noted as shown and then closed; if another modal window is up,
        // the cast fails and nothing is set.
        QTimer::singleShot(0, [&graph] {
            if (auto *d = qobject_cast<GraphQSO *>(QApplication::activeModalWidget())) {
                graph = true;
                d->close();
            }
        });
        services.show(ToolWindow::GraphQSO);
        QVERIFY(graph);
        // One contact is not enough to draw.
        QCOMPARE(s.dialogs.titles().last(), QStringLiteral("Not Enough Contacts to Graph."));
    }

    void changeCountyStoresAndShowsTheCountySent()
    {
        Station s(LogWindowVariant::InState);
        // A rover station in Ashbury uses the in-state window, whose county label shows the county
        // sent.
        s.session->prefs.IsRover = 1;
        s.session->station().OwnCounty = QStringLiteral("Ashbury");
        FakeDevices devices;
        Program program(*s.session, devices);
        ProgramServices &services = program.services;
        Infrm w(*s.session, &services);
        services.setWindow(&w);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        QCOMPARE(w.Label25->text(), QStringLiteral("Ashbury"));

        // Through the rover list: its first county becomes the county sent.
        QTimer::singleShot(0, [] {
            auto *change = qobject_cast<frmCountyChange *>(QApplication::activeModalWidget());
            QVERIFY(change);
            QTimer::singleShot(0, [] {
                auto *rover = qobject_cast<frmCountyChangeRover *>(QApplication::activeModalWidget());
                QVERIFY(rover);
                // Each county typed followed by Return adds it to the list. Command1 then
                // finishes, and the entry typed last becomes the county sent.
                for (const char *county : {"Brannock", "Blackwater"}) {
                    rover->Text1->setText(QString::fromLatin1(county));
                    QTest::keyClick(rover->Text1, Qt::Key_Return);
                }
                rover->Command1->click();
            });
            change->cmdMultipleCounties->click();
        });
        w.mnuChangeCounty->trigger();
        QCOMPARE(s.session->station().OwnCounty, QStringLiteral("Blackwater"));
        QCOMPARE(w.Label25->text(), QStringLiteral("Blackwater"));
        // The rover list keeps the newest county first, and the county sent is stored in
        // QSOpref.txt in quotes.
        QCOMPARE(program.roverCounties.entries(), QStringList({"Blackwater", "Brannock"}));
        QVERIFY(s.tree.read(QStringLiteral("work/QSOpref.txt")).contains("\"Blackwater\""));

        // Opened again: the rover dialog still holds its list.
        int listed = -1;
        // The same nesting runs again to count what the rover list still holds, without changing
        // it.
        QTimer::singleShot(0, [&listed] {
            auto *change = qobject_cast<frmCountyChange *>(QApplication::activeModalWidget());
            QVERIFY(change);
            QTimer::singleShot(0, [&listed] {
                auto *rover = qobject_cast<frmCountyChangeRover *>(QApplication::activeModalWidget());
                QVERIFY(rover);
                listed = rover->List1->count();
                rover->Command1->click();
            });
            change->cmdMultipleCounties->click();
        });
        w.mnuChangeCounty->trigger();
        QCOMPARE(listed, 2);
        QCOMPARE(w.Label25->text(), QStringLiteral("Blackwater"));
    }

    // "&Write Submission File" from the in-state window: the file claims the
    // score the window shows and explains it with the window's multipliers.
    void submissionAgreesWithTheWindow()
    {
        Station s(LogWindowVariant::InState);
        s.session->registry = Registry(s.tree.root + QStringLiteral("/registry"));
        // Four contacts: two in state with counties, one in another state and one in another
        // country. The window's totals come from this log.
        s.writeLog({{"K1AA", "KM", "Ashbury", "PH", "40"},
                    {"W8XX", "OH", "", "CW", "40"},
                    {"DL1AA", "Germany", "", "CW", "20"},
                    {"N0KM/M", "KM", "Bellhaven", "CW", "20"}});
        FakeDevices devices;
        Program program(*s.session, devices);
        ProgramServices &services = program.services;
        Infrm w(*s.session, &services);
        services.setWindow(&w);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        QCOMPARE(w.lblTotSec->text(), QStringLiteral("5")); // KM, OH, Germany, two counties
        QCOMPARE(w.lblTotScore->text(), QStringLiteral("40")); // 1 + 2 + 2 + 3 points

        const QByteArray file = writeSubmissionFromMenu(s, w);
        // The file must claim the window's 40 and explain it: 2 counties plus 3 states, provinces
        // or countries make 5 multipliers, and 8 QSO points times 5 plus no bonus gives 40.
        QVERIFY(file.contains("\r\nCLAIMED-SCORE:  40 \r\n"));
        QVERIFY(file.contains("\r\nSCORE-SUMMARY: TOTAL NUMBER OF KM COUNTIES WORKED  2 \r\n"));
        QVERIFY(file.contains("\r\nSCORE-SUMMARY: TOTAL NUMBER OF STATE/PROVINCES/COUNTRIES WORKED  3 \r\n"));
        QVERIFY(file.contains("\r\nSCORE-SUMMARY:          TOTAL MULTIPLIERS =  5 \r\n"));
        QVERIFY(file.contains("TOTAL QSO POINTS 8 X TOTAL MULTIPLIERS 5 + BONUS POINTS 0 = 40\r\n"));
    }

    // The window's current-mode view lists fewer counties; the file still
    // counts every county of the log.
    void submissionCountsTheLogNotTheView()
    {
        Station s(LogWindowVariant::InState);
        s.session->registry = Registry(s.tree.root + QStringLiteral("/registry"));
        s.session->station().CurrentMode = QStringLiteral("CW");
        s.writeLog({{"K1AA", "KM", "Ashbury", "PH", "40"}, {"N0KM/M", "KM", "Bellhaven", "CW", "20"}});
        FakeDevices devices;
        Program program(*s.session, devices);
        ProgramServices &services = program.services;
        Infrm w(*s.session, &services);
        services.setWindow(&w);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        // The Crnt Mode button narrows the window's view to CW contacts, leaving Bellhaven as the
        // only worked county in it.
        w.core.Command1_Click(); // "Crnt Mode": CW only
        QCOMPARE(w.core.view.workedCounties, QStringList{QStringLiteral("Bellhaven")});

        const QByteArray file = writeSubmissionFromMenu(s, w);
        // The file still counts both counties of the log: 2 counties plus KM make 3 multipliers,
        // not the 2 the view would give.
        QVERIFY(file.contains("\r\nSCORE-SUMMARY: TOTAL NUMBER OF KM COUNTIES WORKED  2 \r\n"));
        QVERIFY(file.contains("\r\nSCORE-SUMMARY:          TOTAL MULTIPLIERS =  3 \r\n")); // KM and two counties
    }
};

QTEST_MAIN(TestProgramServices)
#include "tst_program_services.moc"
