// Rig control in the program: polling starts with the logging window when a
// radio type is set, the logging window follows the radio, and the menu item
// and Ctrl+R show the rig window without stopping anything.

#include "app/program.h"
#include "logwindow/window_fixture.h"
#include "rig/ui/rig_controlfrm.h"
#include "support/fake_devices.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

const QByteArray KenwoodFile = "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n\"4800,N,8,2\"\r\n1\r\n"
                               "\"N\"\r\n\"M\"\r\n\"Kenwood\"\r\n0\r\n1\r\n1\r\n";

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
        if (!rigCntrl.isNull())
            s.tree.write("work/RigCntrl.txt", rigCntrl);
        program = std::make_unique<Program>(*s.session, devices);
        window = makeLoggingWindow(*s.session, false, &program->services);
        program->services.setWindow(window.get());
        program->form1.setLoggingWindow(&window->core);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        window->Form_Load();
    }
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
        QCOMPARE(r.port()->written, QByteArray("FA;MD;"));
        r.port()->receive("FA00014025000;MD3;");
        r.devices.clock.advance(250);
        QCOMPARE(r.s.session->station().CurrentBand, QStringLiteral("20"));
        QCOMPARE(r.s.session->station().CurrentMode, QStringLiteral("CW"));
        QCOMPARE(r.window->core.PendingFreq, QStringLiteral("14.025"));
        // The rig window exists but is not shown.
        RigControlfrm *w = r.program->services.rigWindow();
        QVERIFY(w && !w->isVisible());
    }

    void noneStartsNothing()
    {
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
        QVERIFY(w->Command2->isEnabled());
        w->hide();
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
        QVERIFY(r.s.dialogs.titles().contains(QStringLiteral("Invalid Comm Settings.")));
        QVERIFY(r.program->services.rigWindow()->isVisible());
        QVERIFY(!r.program->services.rigWindow()->Command2->isEnabled());
        r.program->services.rigWindow()->hide();
    }

    void theEndOfTheRunClosesThePort()
    {
        Running r(QStringLiteral("Kenwood"));
        QVERIFY(r.port()->opened);
        r.program->services.unload(ToolWindow::RigControlfrm);
        QVERIFY(!r.port()->opened);
        QVERIFY(!r.program->rig.isPolling());
    }
};

QTEST_MAIN(TestRigWiring)
#include "tst_rig_wiring.moc"
