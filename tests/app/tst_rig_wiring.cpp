// Rig control in the program: polling starts with the logging window when a
// radio type is set, the logging window follows the radio, and the menu item
// and Ctrl+R show the rig window without stopping anything.

#include "app/program.h"
#include "logwindow/window_fixture.h"
#include "rig/ui/frm_band_plan.h"
#include "rig/ui/frm_frequency_test.h"
#include "rig/ui/frm_rig_tune.h"
#include "rig/ui/rig_controlfrm.h"
#include "support/fake_devices.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Rig settings read by the rig controller at start; the radio type stored in them decides the type
// used, which is why a preference of "kenwood" ends up as "Kenwood" in the first test.
const QByteArray KenwoodFile = "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n\"4800,N,8,2\"\r\n1\r\n"
                               "\"N\"\r\n\"M\"\r\n\"Kenwood\"\r\n0\r\n1\r\n1\r\n";

// The program with its logging window wired as at start-up. The program comes first because the
// window is built on its services; the services and form1 are then told of the window before
// Form_Load runs.
struct Running {
    Station s{LogWindowVariant::OutOfState};
    FakeDevices devices;
    std::unique_ptr<Program> program;
    std::unique_ptr<LogWindowBase> window;

    explicit Running(const QString &rigType, const QByteArray &rigCntrl = KenwoodFile)
    {
        s.session->prefs.RigType = rigType;
        s.session->station().CurrentBand = QStringLiteral("40");
        s.session->station().CurrentMode = QStringLiteral("PH");
        // A null array skips the file, while an empty but non-null one would still be written as
        // an empty file.
        if (!rigCntrl.isNull())
            s.tree.write("work/RigCntrl.txt", rigCntrl);
        program = std::make_unique<Program>(*s.session, devices);
        window = makeLoggingWindow(*s.session, false, &program->services);
        program->services.setWindow(window.get());
        program->form1.setLoggingWindow(&window->core);
        // Queued so that a question asked during Form_Load gets Yes rather than leaving the fake
        // with no answer.
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        window->Form_Load();
    }
    // The last fake port the devices created, or nullptr when none was, which is what
    // noneStartsNothing checks for.
    FakeSerialPort *port() { return devices.serialPorts.empty() ? nullptr : devices.serialPorts.back(); }
};

} // namespace

class TestRigWiring : public QObject {
    Q_OBJECT
private slots:
    void pollingStartsWithTheLoggingWindow()
    {
        Running r(QStringLiteral("kenwood")); // any case but "None"; the file decides the type
        RigController &rig = r.program->rig;
        QVERIFY(rig.isPolling());
        QCOMPARE(r.s.session->prefs.RigType, QStringLiteral("Kenwood"));
        // The first poll writes the frequency query before the mode query, with nothing in
        // between.
        QCOMPARE(r.port()->written, QByteArray("FA;MD;"));
        // A reply for 14.025 MHz and mode 3; the fake clock's 250 ms lets the poll read it, giving
        // band 20, mode CW and a pending frequency of "14.025" in place of the 40 and PH set
        // before.
        r.port()->receive("FA00014025000;MD3;");
        r.devices.clock.advance(250);
        QCOMPARE(r.s.session->station().CurrentBand, QStringLiteral("20"));
        QCOMPARE(r.s.session->station().CurrentMode, QStringLiteral("CW"));
        QCOMPARE(r.window->core.pendingFreq(), QStringLiteral("14.025"));
        // The rig window exists but is not shown.
        RigControlfrm *w = r.program->services.rigWindow();
        QVERIFY(w && !w->isVisible());
    }

    // The radio's band, mode and frequency reach the contest desk with no
    // logging window open; a window opened later shows them.
    void theRadioSetsTheDeskWithoutAWindow()
    {
        // Built by hand with no logging window, so nothing runs Form_Load and polling has to be
        // started through the services.
        Station s{LogWindowVariant::OutOfState};
        s.session->prefs.RigType = QStringLiteral("Kenwood");
        s.session->station().CurrentBand = QStringLiteral("40");
        s.session->station().CurrentMode = QStringLiteral("PH");
        s.tree.write("work/RigCntrl.txt", KenwoodFile);
        FakeDevices devices;
        Program program(*s.session, devices);
        program.services.startRigPolling();
        QVERIFY(program.rig.isPolling());
        FakeSerialPort *port = devices.serialPorts.back();
        port->receive("FA00014025000;MD3;");
        devices.clock.advance(250);
        QCOMPARE(s.session->station().CurrentBand, QStringLiteral("20"));
        QCOMPARE(s.session->station().CurrentMode, QStringLiteral("CW"));
        QCOMPARE(program.desk().pendingFreq(), QStringLiteral("14.025"));
        std::unique_ptr<LogWindowBase> window = makeLoggingWindow(*s.session, false, &program.services);
        // The window uses the program's own desk rather than one of its own, so it shows the
        // frequency polled before it existed.
        QCOMPARE(&window->core.desk(), &program.desk());
        QCOMPARE(window->core.pendingFreq(), QStringLiteral("14.025"));
        // Polling is stopped here, before program and devices are destroyed in reverse order of
        // declaration.
        program.rig.shutdown();
    }

    void noneStartsNothing()
    {
        // "None" in any letter case: polling never starts and no port is ever created.
        Running r(QStringLiteral("NONE"));
        QVERIFY(!r.program->rig.isPolling());
        QVERIFY(!r.port());
    }

    void theMenuItemAndCtrlRShowTheWindow()
    {
        Running r(QStringLiteral("Kenwood"));
        r.window->mnuRigInterface->trigger();
        RigControlfrm *w = r.program->services.rigWindow();
        QVERIFY(w->isVisible());
        QVERIFY(r.program->rig.isPolling());
        // Command2 is enabled while polling runs; aPortThatCannotOpenAtStartUpShowsTheWindow finds
        // it disabled when the port fails.
        QVERIFY(w->Command2->isEnabled());
        w->hide();
        // Ctrl+R works from the call field and brings back the same window that hide() closed.
        QTest::keyClick(r.window->txtCall, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(w->isVisible());
        QVERIFY(r.program->rig.isPolling());
        w->hide();
    }

    void aPortThatCannotOpenAtStartUpShowsTheWindow()
    {
        Running r(QStringLiteral("Kenwood"));
        // Start again with a port that refuses, as at the next start-up.
        r.program->rig.Command2_Click();
        r.port()->openStatus = Status(StatusCode::DeviceBusy, QStringLiteral("busy"));
        r.program->services.startRigPolling();
        QVERIFY(!r.program->rig.isPolling());
        // The failed open is reported under the title "Invalid Comm Settings." as well as by
        // showing the window.
        QVERIFY(r.s.dialogs.titles().contains(QStringLiteral("Invalid Comm Settings.")));
        RigControlfrm *w = r.program->services.rigWindow();
        QVERIFY(w->isVisible());
        QVERIFY(!w->Command2->isEnabled());
        // Modal over the logging window: nothing is logged until it closes.
        QCOMPARE(w->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), w);
        w->hide();
        // The menu item shows it modeless again.
        r.window->mnuRigInterface->trigger();
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        w->hide();
    }

    // Ctrl+G: the tuning panel, modal; its band button tunes the radio.
    void ctrlGOpensTheTuningPanel()
    {
        Running r(QStringLiteral("Kenwood"));
        QString opened;
        // keyClick blocks inside the panel's modal loop, so this zero-delay shot runs once the
        // panel is up. If the active modal widget is not the panel, opened stays empty and the
        // comparison below fails.
        QTimer::singleShot(0, [&] {
            auto *panel = qobject_cast<frmRigTune *>(QApplication::activeModalWidget());
            if (!panel)
                return;
            opened = panel->objectName();
            panel->cmdBand[5]->click(); // 20 m
            panel->cmdDone->click();
        });
        QTest::keyClick(r.window->txtCall, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(opened, QStringLiteral("frmRigTune"));
        QVERIFY(r.window->txtCall->text().isEmpty()); // the Ctrl key's character stays out
        // The 2000 ms let the tuning command reach the port; 20 m is written as 14175000.
        r.devices.clock.advance(2000);
        QVERIFY(r.port()->written.contains("FA00014175000;"));
        QVERIFY(r.program->rig.isPolling());
    }

    // Ctrl+F and "&Privileges": the chart, opening on Extra.
    void ctrlFAndPrivilegesOpenTheChart()
    {
        Running r(QStringLiteral("Kenwood"));
        r.s.tree.installData(QStringLiteral("BandPlan.txt"));
        QStringList titles;
        // Each call arms a single shot, so one is armed before each opening. Command7 ends the
        // modal chart; without it the key click or trigger would not return.
        auto look = [&] {
            QTimer::singleShot(0, [&] {
                auto *chart = qobject_cast<frmBandPlan *>(QApplication::activeModalWidget());
                if (!chart)
                    return;
                titles << chart->Label2->text();
                chart->Command7->click();
            });
        };
        look();
        QTest::keyClick(r.window->txtCall, Qt::Key_F, Qt::ControlModifier);
        look();
        r.window->mnuPrivileges->trigger();
        // Ctrl+F and the menu item both open the chart on the Extra page.
        QCOMPARE(titles, (QStringList{"Extra Frequency Privileges", "Extra Frequency Privileges"}));
    }

    // "Change Frequency" while polling: the command test window, whose raw
    // command reaches the radio.
    void changeFrequencyOpensTheTestWindow()
    {
        Running r(QStringLiteral("Kenwood"));
        RigControlfrm *rig = r.program->services.rigWindow();
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto *test = qobject_cast<frmFrequencyTest *>(QApplication::activeModalWidget());
            if (!test)
                return;
            opened = true;
            test->Text1->setText(QStringLiteral("FA00021025000;"));
            test->Command1->click();
            test->close();
        });
        // Command3 opens the test window modally. Its Command1 sends Text1 as it stands, and after
        // 1000 ms of the fake clock that raw string is among the bytes written while polling goes
        // on.
        rig->Command3->click();
        QVERIFY(opened);
        r.devices.clock.advance(1000);
        QVERIFY(r.port()->written.contains("FA00021025000;"));
        QVERIFY(r.program->rig.isPolling());
    }

    void theEndOfTheRunClosesThePort()
    {
        Running r(QStringLiteral("Kenwood"));
        QVERIFY(r.port()->opened);
        // Unloading the rig window at the end of the run closes the serial port and stops polling.
        r.program->services.unload(ToolWindow::RigControlfrm);
        QVERIFY(!r.port()->opened);
        QVERIFY(!r.program->rig.isPolling());
    }
};

QTEST_MAIN(TestRigWiring)
#include "tst_rig_wiring.moc"
