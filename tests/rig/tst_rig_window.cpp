// The rig setup window over a controller with a fake port: presets in the
// controls, the replies shown, the buttons, and that hiding stops nothing.

#include "rig/rig_controller.h"
#include "rig/ui/rig_controlfrm.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Members are built in declaration order, so rig is constructed after stored and freqs exist, and
// the lambdas from links() can point at them. window comes last because it is built over rig. Each
// Fixture gets its own temporary tree and registry, so tests share no files.
struct Fixture {
    TempTree tree;
    FakeDevices devices;
    FakeDialogs dialogs;
    Registry registry{tree.root + "/reg"};
    QString stored = "None";
    // Each frequency handed to BandFreqConversion is appended in order, so back() is the latest
    // one the logging window was told, even while the window is hidden.
    QList<float> freqs;
    RigController rig{devices, dialogs, registry, tree.work(), links()};
    RigControlfrm window{rig, dialogs};

    // Called from rig's initializer; the lambdas capture this. ModeSelection and SavePref are left
    // as no-ops. Because storedRigType returns stored, which starts as "None", a window with no
    // settings file opens on the None row.
    RigController::Links links()
    {
        RigController::Links l;
        l.BandFreqConversion = [this](float &f) { freqs << f; };
        l.ModeSelection = [](QString &) {};
        l.SavePref = [] {};
        l.storedRigType = [this] { return stored; };
        l.setStoredRigType = [this](const QString &t) { stored = t; };
        return l;
    }
    // Assumes List1 rows follow the order of rig::radioTypeNames(), so a name's index there is its
    // row. Selecting the row is what fires the window's type-change handling, so presets are
    // applied the same way a click would apply them.
    void choose(const QString &name)
    {
        window.List1->setCurrentRow(int(rig::radioTypeNames().indexOf(name)));
    }
    // Returns the most recent fake port the devices created, so after each Test click it is the
    // freshly opened one. Call it only after a port has been opened.
    FakeSerialPort *port() { return devices.serialPorts.back(); }
    // Advances the fake clock by one poll interval so that one poll cycle's timers fire. Data
    // handed to receive() shows up in the labels only after a tick.
    void tick() { devices.clock.advance(rig.pollIntervalMs()); }
};

} // namespace

class TestRigWindow : public QObject {
    Q_OBJECT
private slots:
    // With no settings file and the stored type "None", every control shows its default. Nothing
    // is polling, so Command2 is disabled and Label2 is hidden. Device /dev/ttyS0 goes with the
    // first comm option.
    void defaultsShowWithNoRowSelected()
    {
        Fixture f;
        QVERIFY(f.window.optBaud.back()->isChecked()); // 56
        QVERIFY(f.window.optParityNone->isChecked());
        QVERIFY(f.window.optData8->isChecked());
        QVERIFY(f.window.optStop1->isChecked());
        QVERIFY(f.window.optComm.front()->isChecked());
        QVERIFY(f.window.optPowerNone->isChecked());
        QVERIFY(f.window.optPollMed->isChecked());
        QVERIFY(f.window.OptRig->isChecked());
        QVERIFY(f.window.chkFrequency->isChecked());
        QVERIFY(!f.window.chkConvToHex->isChecked());
        QVERIFY(!f.window.chkConvToHex->isEnabled());
        QCOMPARE(f.window.List1->currentRow(), 0); // "None", the stored type
        QVERIFY(!f.window.Command2->isEnabled());
        QVERIFY(f.window.Label2->isHidden());
        QCOMPARE(f.window.cboDevice->currentText(), QStringLiteral("/dev/ttyS0"));
    }

    // The settings file has to exist before RigController is constructed, so this test builds its
    // own objects instead of using Fixture. Comm port 4 in the file selects optComm[3] and
    // /dev/ttyS3, matching optionsAndStringsEndATest, where optComm[2] gives port 3 and
    // /dev/ttyS2. The baud text "9600 " keeps its trailing space and still selects optBaud[3].
    // Loading the file also writes its type back through setStoredRigType.
    void theStoredSettingsShow()
    {
        TempTree t;
        t.write("work/RigCntrl.txt", "\"9600 \"\r\n\"E\"\r\n\"7\"\r\n\"2\"\r\n\"\"\r\n\"00 00 00 00 10\"\r\n"
                                     "\"9600,E,7,2\"\r\n4\r\n\"R\"\r\n\"S\"\r\n\"Yaesu 757 GX II\"\r\n1\r\n0\r\n2\r\n");
        FakeDevices devices;
        FakeDialogs dialogs;
        Registry registry(t.root + "/reg");
        QString stored = "None";
        RigController::Links links;
        links.storedRigType = [&] { return stored; };
        links.setStoredRigType = [&](const QString &s) { stored = s; };
        RigController rig(devices, dialogs, registry, t.work(), links);
        RigControlfrm w(rig, dialogs);
        QCOMPARE(w.List1->currentItem()->text(), QStringLiteral("Yaesu 757 GX II"));
        QVERIFY(w.optBaud[3]->isChecked());
        QVERIFY(w.optParityEven->isChecked());
        QVERIFY(w.optData7->isChecked());
        QVERIFY(w.optStop2->isChecked());
        QVERIFY(w.optComm[3]->isChecked());
        QVERIFY(w.optPowerRTS->isChecked());
        QVERIFY(w.optPollSlow->isChecked());
        QCOMPARE(w.txtFreq->text(), QStringLiteral("00 00 00 00 10"));
        QVERIFY(w.chkConvToHex->isChecked());
        QVERIFY(!w.chkConvToHex->isEnabled());
        QVERIFY(!w.chkFrequency->isChecked());
        QVERIFY(w.OptFreq->isChecked());
        QCOMPARE(w.lblMode->text(), QStringLiteral("No Response"));
        QCOMPARE(w.cboDevice->currentText(), QStringLiteral("/dev/ttyS3"));
        QCOMPARE(stored, QStringLiteral("Yaesu 757 GX II"));
    }

    // A preset fills the poll string, the baud rate and both hex boxes at once. Label10 is shown
    // only for Icom. RigType in the settings changes as soon as a row is chosen, before Done is
    // clicked. "Other" enables chkConvToHex and clears the frequency string.
    void choosingATypeFillsItsPreset()
    {
        Fixture f;
        f.choose("Icom");
        QCOMPARE(f.window.txtFreq->text(), QStringLiteral("FE FE 64 E0 03 FD"));
        QVERIFY(f.window.optBaud[0]->isChecked());
        QVERIFY(f.window.chkConvToHex->isChecked());
        QVERIFY(f.window.ChkConvHex->isChecked());
        QVERIFY(f.window.Label10->isVisibleTo(&f.window));
        f.choose("Ten Tec Omni VI");
        QVERIFY(!f.window.Label10->isVisibleTo(&f.window));
        f.choose("Other");
        QVERIFY(f.window.chkConvToHex->isEnabled());
        QCOMPARE(f.window.txtFreq->text(), QString());
        QCOMPARE(f.rig.settings().RigType, QStringLiteral("Other"));
    }

    // Changing a comm option or focusing a poll string stops polling and clears lblFreq, so a
    // running test never uses stale settings. Command1 then reopens the port with the new baud.
    // QTRY is needed because focus arrives only through the event loop after show(). Typed text
    // reaches ModePollText at once.
    void optionsAndStringsEndATest()
    {
        Fixture f;
        f.choose("Kenwood");
        f.window.Command1->click();
        QVERIFY(f.rig.isPolling());
        QVERIFY(f.window.Command2->isEnabled());
        QVERIFY(f.window.Label2->isVisibleTo(&f.window));
        QCOMPARE(f.window.lblFreq->text(), QStringLiteral("No Response"));
        f.window.optBaud[3]->click();
        QVERIFY(!f.rig.isPolling());
        QCOMPARE(f.rig.settings().BaudText, QStringLiteral("9600"));
        QCOMPARE(f.window.lblFreq->text(), QString());
        f.window.Command1->click();
        QCOMPARE(f.port()->settings.baud, 9600);
        f.window.optComm[2]->click();
        QCOMPARE(f.rig.settings().CommPortNumber, quint8(3));
        QCOMPARE(f.window.cboDevice->currentText(), QStringLiteral("/dev/ttyS2"));
        f.window.Command1->click();
        f.window.show();
        f.window.txtMode->setFocus();
        QTRY_VERIFY(!f.rig.isPolling());
        f.window.txtMode->setText("MD;X");
        QCOMPARE(f.rig.settings().ModePollText, QStringLiteral("MD;X"));
    }

    // The device is taken on editingFinished, not on each edit. The signal is emitted by hand
    // because focus never leaves the field in this test.
    void aTypedDeviceIsTheOneOpened()
    {
        Fixture f;
        f.choose("Kenwood");
        f.window.cboDevice->setEditText("/tmp/radio-pty");
        emit f.window.cboDevice->lineEdit()->editingFinished();
        QCOMPARE(f.rig.portDevice(), QStringLiteral("/tmp/radio-pty"));
        f.window.Command1->click();
        QCOMPARE(f.port()->settings.device, QStringLiteral("/tmp/radio-pty"));
    }

    // Worked example: the FA field 00014025000 Hz is shown as 14.02500 MHz, and MD3 is shown as
    // CW. lblUnProcess holds the raw reply. With ChkConvHex on, each byte is written as two hex
    // digits plus a space, including a trailing one. Command4 copies that text verbatim. After
    // hide, FA00007030000 is still handed on as 7.03 while lblFreq keeps 14.02500.
    void repliesShowWhileVisible()
    {
        Fixture f;
        f.choose("Kenwood");
        f.window.show();
        f.window.Command1->click();
        f.port()->receive("FA00014025000;MD3;");
        f.tick();
        QCOMPARE(f.window.lblFreq->text(), QStringLiteral("14.02500"));
        QCOMPARE(f.window.lblMode->text(), QStringLiteral("CW"));
        QCOMPARE(f.window.lblUnProcess->text(), QStringLiteral("FA00014025000;MD3;"));
        f.window.ChkConvHex->setChecked(true);
        f.tick();
        f.port()->receive(QByteArray::fromHex("FEFEE064FBFD"));
        f.tick();
        QCOMPARE(f.window.lblUnProcess->text(), QStringLiteral("FE FE E0 64 FB FD "));
        f.window.Command4->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("FE FE E0 64 FB FD "));

        // Hidden: nothing changes on screen, the logging window is still told.
        f.window.hide();
        f.tick();
        f.port()->receive("FA00007030000;");
        f.tick();
        QCOMPARE(f.window.lblFreq->text(), QStringLiteral("14.02500"));
        QCOMPARE(f.freqs.back(), 7.03f);
        QVERIFY(f.rig.isPolling());
    }

    // Clicking OptFreq sets ModeBy to 2 and replaces the shown mode with No Response at once,
    // without stopping the poll.
    void modeChoiceShowsNoResponse()
    {
        Fixture f;
        f.choose("Kenwood");
        f.window.show();
        f.window.Command1->click();
        f.port()->receive("MD3;");
        f.tick();
        QCOMPARE(f.window.lblMode->text(), QStringLiteral("CW"));
        f.window.OptFreq->click();
        QCOMPARE(f.window.lblMode->text(), QStringLiteral("No Response"));
        QCOMPARE(f.rig.settings().ModeBy, qint16(2));
        QVERIFY(f.rig.isPolling());
    }

    // openFrequencyTest is a replaceable callback, counted here instead of opening a window.
    // Without polling, Command3 shows only the dialog and never calls it.
    void changeFrequencyNeedsPolling()
    {
        Fixture f;
        int opened = 0;
        f.window.openFrequencyTest = [&] { ++opened; };
        f.window.Command3->click();
        QCOMPARE(f.dialogs.titles(), QStringList({"You must be polling your rig to test this function."}));
        QCOMPARE(opened, 0);
        f.choose("Kenwood");
        f.window.Command1->click();
        f.window.Command3->click();
        QCOMPARE(opened, 1);
    }

    // "Other" starts with no poll strings; Test still polls it, so that
    // "Change Frequency" opens the command test window for trying commands.
    void otherReachesTheCommandTestWindow()
    {
        Fixture f;
        int opened = 0;
        f.window.openFrequencyTest = [&] { ++opened; };
        f.choose("Other");
        QCOMPARE(f.window.txtFreq->text(), QString());
        QCOMPARE(f.window.txtMode->text(), QString());
        f.window.Command1->click();
        QVERIFY(f.rig.isPolling());
        QVERIFY(f.window.Command2->isEnabled());
        // Empty poll strings raise no dialog on Test.
        QVERIFY(f.dialogs.shown.empty());
        f.window.Command3->click();
        QCOMPARE(opened, 1);
        QVERIFY(f.dialogs.shown.empty());
    }

    // After "Invalid Comm Settings." a hidden window comes up modal over the
    // whole program; hidden again, it opens modeless as before. A window the
    // operator already has open is left as it is.
    void aPortThatCannotOpenBringsTheWindowUpModal()
    {
        // Command2 stops polling and hides nothing. The busy status makes the next open fail.
        // Command1_Click is called on the controller directly because the window is hidden and
        // cannot be clicked. Command2 stays disabled after the failure because nothing is polling.
        Fixture f;
        f.choose("Kenwood");
        f.window.Command1->click();
        f.window.Command2->click();
        f.port()->openStatus = Status(StatusCode::DeviceBusy, QStringLiteral("busy"));
        QVERIFY(!f.window.isVisible());
        f.rig.Command1_Click();
        QCOMPARE(f.dialogs.titles(), QStringList({"Invalid Comm Settings."}));
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.window.windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), &f.window);
        QVERIFY(!f.window.Command2->isEnabled());

        f.window.cmdDone->click(); // the port still refuses: a second box
        QVERIFY(f.window.isHidden());
        QCOMPARE(f.window.windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());

        f.window.show();
        QVERIFY(!f.window.isModal());
        f.window.Command1->click();
        // Three boxes in total: the first failure, the retry behind Done, and the Test click on
        // the window the operator opened.
        QCOMPARE(f.dialogs.titles().size(), 3);
        QVERIFY(f.window.isVisible());
        QVERIFY(!f.window.isModal());
        f.window.close();
    }

    // Polling is on after Done even though Test was never clicked. Done also stores the chosen
    // type through setStoredRigType. Closing the window likewise leaves polling running.
    void doneHidesAndKeepsPolling()
    {
        Fixture f;
        f.window.show();
        f.choose("Kenwood");
        f.window.cmdDone->click();
        QVERIFY(f.window.isHidden());
        QVERIFY(f.rig.isPolling());
        QCOMPARE(f.stored, QStringLiteral("Kenwood"));
        f.window.show();
        f.window.close();
        QVERIFY(f.rig.isPolling());
    }

    // QByteArray::fromHex skips the space inside the string. The PNG goes to the build directory,
    // and the test fails if it cannot be written.
    void screenshot()
    {
        Fixture f;
        f.choose("Icom");
        f.window.show();
        f.window.Command1->click();
        f.port()->receive(QByteArray::fromHex("FEFEE0640300500214 00FD"));
        f.tick();
        const QString path = QStringLiteral(PAL_BINARY_DIR "/rig_window.png");
        QVERIFY(f.window.grab().save(path));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets, focus and clipboard checks need.
QTEST_MAIN(TestRigWindow)
#include "tst_rig_window.moc"
