// The tuning panel and the command test window over the rig controller with
// a fake Kenwood port and a fake clock: the bytes that reach the radio for
// "&Go", the band buttons, a step, a mode button, a short scan and the raw
// commands, and what is refused.

#include "rig/rig_controller.h"
#include "rig/ui/frm_frequency_test.h"
#include "rig/ui/frm_rig_tune.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Builds a rig controller over fake devices and a temporary data tree with the band plan
// installed. It selects the given rig type, starts it, and forgets the start-up output so each
// test sees only what it causes.
struct Fixture {
    TempTree tree;
    FakeDevices devices;
    FakeDialogs dialogs;
    // The registry lives under the temporary tree, so each Fixture starts with its own settings.
    Registry registry{tree.root + "/reg"};
    // Read and written through the Links callbacks, so a test can change it after construction and
    // the controller and panel see the new value.
    QString rigType = QStringLiteral("Kenwood");
    std::unique_ptr<RigController> rig;
    // The number of bytes already written to the port when forget() last ran; commands() reads
    // only past it.
    qsizetype seen = 0;

    explicit Fixture(const QString &type = QStringLiteral("Kenwood"))
    {
        tree.installData(QStringLiteral("BandPlan.txt"));
        RigController::Links l;
        // The band conversion, mode selection and save hooks do nothing, so only the controller's
        // own output reaches the fake port.
        l.BandFreqConversion = [](float &) {};
        l.ModeSelection = [](QString &) {};
        l.SavePref = [] {};
        // These lambdas capture this, so the controller reads rigType live from this Fixture
        // rather than from a copy.
        l.storedRigType = [this] { return rigType; };
        l.setStoredRigType = [this](const QString &t) { rigType = t; };
        rig = std::make_unique<RigController>(devices, dialogs, registry, tree.work(), l);
        // The tests expect the controller to be polling once this sequence ends;
        // aRawCommandWithoutAPortIsRefused checks isPolling right after construction.
        rig->ensureLoaded();
        rig->List1_Click(type);
        rig->setPegasusFolder(tree.work());
        rig->Command1_Click();
        forget();
    }
    // Returns the newest fake port. Callers must only use it once a port exists, whereas forget()
    // checks for none.
    FakeSerialPort *port() { return devices.serialPorts.back(); }
    void forget() { seen = devices.serialPorts.empty() ? 0 : port()->written.size(); }
    // The commands written since the last forget(), the polls left out.
    QStringList commands()
    {
        QStringList out;
        // Example: with "FA;MD3;FA00014025000;" written since forget(), splitting on ';' gives FA,
        // MD3, FA00014025000 and an empty tail. The bare polls and the empty piece are dropped and
        // ';' is put back, leaving "MD3;" and "FA00014025000;".
        const QByteArray fresh = port()->written.mid(seen);
        for (const QByteArray &c : fresh.split(';'))
            if (!c.isEmpty() && c != "FA" && c != "MD")
                out << QString::fromLatin1(c + ';');
        return out;
    }
    // Time passes only through this fake clock, which drives the timed work of the panel and
    // controller, so no test waits in real time.
    void run(qint64 ms) { devices.clock.advance(ms); }
    frmRigTune *panel()
    {
        // Built on first use, so a test can set rigType before it. The lambda reads rigType on
        // every call.
        if (!m_panel)
            m_panel = std::make_unique<frmRigTune>(*rig, devices.clock, [this] { return rigType; });
        return m_panel.get();
    }

private:
    std::unique_ptr<frmRigTune> m_panel;
};

} // namespace

class TestRigTuneWindows : public QObject {
    Q_OBJECT
private slots:
    // Design state: an empty frequency box, a 1.8 to 54 scan range, scanning off, the 10 Hz scan
    // step chosen, and step buttons disabled until the box holds a number.
    void thePanelOpensInItsDesignState()
    {
        Fixture f;
        frmRigTune *p = f.panel();
        QCOMPARE(p->windowTitle(), QStringLiteral(" Change Frequency and Mode (Ctrl G (Go))"));
        QVERIFY(p->txtFreq->text().isEmpty());
        QCOMPARE(p->txtFrom->text(), QStringLiteral("1.8"));
        QCOMPARE(p->txtTo->text(), QStringLiteral("54"));
        QVERIFY(!p->chkScan->isChecked());
        QVERIFY(p->optScanStep[4]->isChecked());
        QCOMPARE(p->optScanStep[4]->text(), QStringLiteral("10 Hz"));
        for (QPushButton *b : p->cmdTune)
            QVERIFY(!b->isEnabled());
        QCOMPARE(p->cmdBand[12]->text(), QStringLiteral("1.25"));
        QCOMPARE(p->cmdTune[5]->text(), QStringLiteral("5 KHz"));
        p->txtFreq->setText(QStringLiteral("14.0"));
        for (QPushButton *b : p->cmdTune)
            QVERIFY(b->isEnabled());
        // The step buttons follow whether the text parses, so a slash turns them off again.
        p->txtFreq->setText(QStringLiteral("14.0/2"));
        QVERIFY(!p->cmdTune[0]->isEnabled());
    }

    void goTunesThroughTheBandPlan()
    {
        Fixture f;
        frmRigTune *p = f.panel();
        p->txtFreq->setText(QStringLiteral("14.025"));
        p->Command1->click();
        f.run(1000);
        // Go inside the band plan sends the plan's mode first, then the frequency in Hz padded to
        // eleven digits: 14.025 becomes "FA00014025000;". Polling continues afterwards.
        QCOMPARE(f.commands(), (QStringList{"MD3;", "FA00014025000;"}));
        QVERIFY(p->lblStatus->text().isEmpty());
        QVERIFY(f.rig->isPolling());
    }

    void enterInTheFrequencyBoxIsGo()
    {
        Fixture f;
        frmRigTune *p = f.panel();
        // keyClicks goes through the key filter, so 'a' and 'x' are dropped and "7.03" remains;
        // Return then acts as Go.
        QTest::keyClicks(p->txtFreq, QStringLiteral("7a.0x3"));
        QCOMPARE(p->txtFreq->text(), QStringLiteral("7.03")); // letters dropped
        QTest::keyClick(p->txtFreq, Qt::Key_Return);
        f.run(1000);
        QCOMPARE(f.commands(), (QStringList{"MD3;", "FA00007030000;"}));
    }

    void bandButtons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("command");
        // The expected frequency of each button in the eleven-digit Hz form; for example, 1.9
        // gives 1900000 Hz, "FA00001900000;".
        const char *fa[] = {"FA00001900000;", "FA00003750000;", "FA00005368000;", "FA00007150000;",
                            "FA00010130000;", "FA00014175000;", "FA00018118000;", "FA00021225000;",
                            "FA00024940000;", "FA00028500000;", "FA00052000000;", "FA00146000000;",
                            "FA00223500000;", "FA00435000000;", "FA00915000000;", "FA01270000000;"};
        const char *text[] = {"1.9",   "3.75", "5.368", "7.15", "10.13", "14.175", "18.118", "21.225",
                              "24.94", "28.5", "52",    "146",  "223.5", "435",    "915",    "1270"};
        for (int i = 0; i < 16; ++i)
            QTest::newRow(text[i]) << i << text[i] << fa[i];
    }
    void bandButtons()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, command);
        Fixture f;
        frmRigTune *p = f.panel();
        p->cmdBand[index]->click();
        QCOMPARE(p->txtFreq->text(), text);
        // Two seconds covers the band plan's mode and the frequency that follows it; only the last
        // command is checked.
        f.run(2000);
        const QStringList sent = f.commands();
        QVERIFY2(!sent.isEmpty(), qPrintable(text));
        QCOMPARE(sent.back(), command); // after the band plan's mode, if any
    }

    void stepsAndModes()
    {
        Fixture f;
        frmRigTune *p = f.panel();
        p->txtFreq->setText(QStringLiteral("14.025"));
        p->cmdTune[2]->click(); // 1 MHz up
        QCOMPARE(p->txtFreq->text(), QStringLiteral("15.025"));
        f.run(1000);
        // 15.025 lies outside the band plan, so no mode command comes before the frequency.
        QCOMPARE(f.commands(), (QStringList{"FA00015025000;"})); // outside the plan: no mode
        f.forget();
        p->cmdTune[7]->click(); // 1 KHz down
        QCOMPARE(p->txtFreq->text(), QStringLiteral("15.024"));
        f.run(1000);
        QCOMPARE(f.commands(), (QStringList{"FA00015024000;"}));
        f.forget();
        p->cmdUSB->click();
        f.run(1000);
        QCOMPARE(f.commands(), (QStringList{"MD2;"}));
        f.forget();
        p->cmdAM->click();
        p->cmdCW->click();
        f.run(1000);
        // Two quick mode clicks are both sent, in click order; neither replaces the other.
        QCOMPARE(f.commands(), (QStringList{"MD5;", "MD3;"}));
    }

    void refusedFrequenciesSendNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("message");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("slash") << "14.0/2" << true;
        QTest::newRow("huge") << "99999999999999999999999" << true;
        QTest::newRow("beyond a float") << QString(60, QLatin1Char('9')) << true;
        QTest::newRow("zero") << "0" << true;
    }
    // Each refused text leaves the port untouched and puts a reason in the status label rather
    // than a dialog, and polling keeps running.
    void refusedFrequenciesSendNothing()
    {
        QFETCH(QString, text);
        QFETCH(bool, message);
        Fixture f;
        frmRigTune *p = f.panel();
        p->txtFreq->setText(text);
        p->Command1->click();
        f.run(1000);
        QVERIFY(f.commands().isEmpty());
        QCOMPARE(!p->lblStatus->text().isEmpty(), message);
        QVERIFY(f.dialogs.shown.empty());
        QVERIFY(f.rig->isPolling());
    }

    void rigTypeNoneTunesNothing()
    {
        Fixture f;
        // Set before panel() so the panel's callback sees it. The band button still fills the box,
        // but nothing reaches the port.
        f.rigType = QStringLiteral("None");
        frmRigTune *p = f.panel();
        p->cmdBand[5]->click();
        f.run(1000);
        QVERIFY(f.commands().isEmpty());
        QCOMPARE(p->txtFreq->text(), QStringLiteral("14.175"));
    }

    // From 14.0 to 14.0012 in 500 Hz steps, on the 299 ms timer: each
    // frequency goes out once and in order; ticks that come while a change
    // is still going out are skipped, so the text never runs ahead.
    void aShortScan()
    {
        Fixture f;
        frmRigTune *p = f.panel();
        p->txtFrom->setText(QStringLiteral("14.0"));
        p->txtTo->setText(QStringLiteral("14.0012"));
        p->optScanStep[1]->setChecked(true); // 500 Hz
        p->txtFreq->setText(QStringLiteral("14.0005"));
        p->chkScan->click();
        // Records each distinct text. The loop stops at four texts or forty ticks, so a stalled
        // scan fails the comparison instead of hanging.
        QStringList texts{p->txtFreq->text()};
        for (int i = 0; i < 40 && texts.size() < 4; ++i) {
            f.run(ScanIntervalMsForTest);
            if (texts.back() != p->txtFreq->text())
                texts << p->txtFreq->text();
            // Whenever a tick could run, the radio has what the text says.
            if (!f.rig->commandsPending() && !f.commands().isEmpty())
                QCOMPARE(f.commands().back(), QStringLiteral("FA000%1;")
                                                  .arg(QString::number(p->txtFreq->text().toDouble() * 1e6, 'f', 0)
                                                           .rightJustified(8, QLatin1Char('0'))));
        }
        // The third text is From written as "14.", as scanText formats whole values; the scan then
        // resumes at 14.0005.
        QCOMPARE(texts, (QStringList{"14.0005", "14.001", "14.", "14.0005"}));
        f.run(500); // the last change goes out
        QStringList fa;
        for (const QString &c : f.commands())
            if (c.startsWith(QLatin1String("FA")))
                fa << c;
        QCOMPARE(fa.mid(0, 3), (QStringList{"FA00014001000;", "FA00014000000;", "FA00014000500;"}));

        // Any key stops the scan.
        QTest::keyClick(p->txtTo, Qt::Key_1);
        QVERIFY(!p->chkScan->isChecked());
        const QString stopped = p->txtFreq->text();
        f.run(3000);
        QCOMPARE(p->txtFreq->text(), stopped);
    }

    void aTickWhileAChangeIsGoingOutIsSkipped()
    {
        Fixture f;
        frmRigTune *p = f.panel();
        p->txtFreq->setText(QStringLiteral("14.025"));
        p->Command1->click(); // the band plan's mode, then the frequency 205 ms on
        p->chkScan->setChecked(true);
        // A nonzero pendingOutput makes the controller report commands still pending, so the tick
        // at 299 ms must leave the text alone.
        f.port()->pendingOutput = 1; // the radio is slow to take it
        f.run(299);
        QVERIFY(f.rig->commandsPending());
        QCOMPARE(p->txtFreq->text(), QStringLiteral("14.025"));
        f.port()->pendingOutput = 0;
        f.run(2000);
        QVERIFY(p->txtFreq->text() != QStringLiteral("14.025"));
    }

    void scanWithAnEmptyBoxStartsFromFrom()
    {
        Fixture f;
        frmRigTune *p = f.panel();
        p->txtFrom->setText(QStringLiteral("7.0"));
        p->chkScan->click();
        QCOMPARE(p->txtFreq->text(), QStringLiteral("7.0"));
        f.run(299);
        // With an empty box, the scan first copies From. The default 10 Hz step then adds 0.00001
        // on the first tick: 7.0 becomes 7.00001.
        QCOMPARE(p->txtFreq->text(), QStringLiteral("7.00001"));
    }

    // The command test window.
    void rawCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QByteArray>("bytes"); // empty: nothing sent
        QTest::newRow("default") << "FA00028475000;" << false << QByteArray("FA00028475000;");
        QTest::newRow("trimmed") << "  FA;  " << false << QByteArray("FA;");
        QTest::newRow("hex") << "FE FE 64 E0 03 FD" << true << QByteArray::fromHex("FEFE64E003FD");
        QTest::newRow("hex text as characters") << "FE FE 64 E0 03 FD" << false << QByteArray("FE FE 64 E0 03 FD");
        QTest::newRow("lone digit") << "FE F" << true << QByteArray::fromHex("FE0F");
        QTest::newRow("bad pair") << "XY" << true << QByteArray();
        QTest::newRow("empty") << "" << false << QByteArray();
    }
    void rawCommands()
    {
        QFETCH(QString, text);
        QFETCH(bool, hex);
        QFETCH(QByteArray, bytes);
        Fixture f;
        frmFrequencyTest w(*f.rig);
        QCOMPARE(w.windowTitle(), QStringLiteral("Test Change Frequency Function"));
        QCOMPARE(w.Text2->text(), QStringLiteral("28.475"));
        w.Text1->setText(text);
        w.Check1->setChecked(hex);
        // Mid-cycle: a poll is out, its reply not yet read.
        f.run(f.rig->pollIntervalMs());
        f.forget();
        w.Command1->click();
        f.run(1000);
        const QByteArray sent = f.port()->written.mid(f.seen);
        if (bytes.isEmpty()) {
            QVERIFY(!w.lblStatus->text().isEmpty());
            // A refused row needs a status reason and must not have sent the text. An empty text
            // is contained in any byte array, hence the exception.
            QVERIFY(!sent.contains(text.toLatin1()) || text.isEmpty());
        } else {
            QVERIFY2(sent.contains(bytes), sent.toHex(' ').constData());
            // Nothing added after the command, and no poll cut in two by it.
            const qsizetype at = sent.indexOf(bytes);
            // The command must start the fresh output or follow a ';', and be followed by nothing
            // or a complete poll, so it neither splits a poll nor gains a suffix.
            QVERIFY(at == 0 || sent.at(at - 1) == ';');
            const QByteArray after = sent.mid(at + bytes.size());
            QVERIFY(after.isEmpty() || after.startsWith("FA;") || after.startsWith("MD;"));
        }
        QVERIFY(f.rig->isPolling());
    }

    void theTestWindowSaysWhyNothingWasSent()
    {
        Fixture f;
        frmFrequencyTest w(*f.rig);
        // Once polling ends, both buttons give the same reason and send nothing.
        f.rig->Command2_Click(); // polling ends
        w.Command1->click();
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Nothing sent: the rig is not being polled."));
        w.Command2->click();
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Nothing sent: the rig is not being polled."));
    }

    // The Pegasus is polled through files: the raw command has no port to go to.
    void aRawCommandWithoutAPortIsRefused()
    {
        // The Pegasus setup polls without a serial port, so the raw command is refused with a
        // status line and no dialog.
        Fixture f(QStringLiteral("Ten Tec Pegasus"));
        QVERIFY(f.rig->isPolling());
        frmFrequencyTest w(*f.rig);
        w.Command1->click();
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Nothing sent: the rig port is not open."));
        QVERIFY(f.dialogs.shown.empty());
    }

    void theTestWindowsFrequencyGoesThroughChangeFrequency()
    {
        Fixture f;
        frmFrequencyTest w(*f.rig);
        // Command2 sends Text2 through the same path as the panel's Go: mode then frequency for
        // 14.025, while "abc" sends nothing and sets a reason.
        w.Text2->setText(QStringLiteral("14.025"));
        w.Command2->click();
        f.run(1000);
        QCOMPARE(f.commands(), (QStringList{"MD3;", "FA00014025000;"}));
        f.forget();
        w.Text2->setText(QStringLiteral("abc"));
        w.Command2->click();
        f.run(1000);
        QVERIFY(f.commands().isEmpty());
        QVERIFY(!w.lblStatus->text().isEmpty());
    }

    // Renderings for a look (rig_tune.png, frequency_test.png in the build folder).
    void renderings()
    {
        Fixture f;
        frmRigTune *p = f.panel();
        // Eleven nines are refused, so the saved image shows the panel's refusal line; the test
        // window likewise shows its refusal for "FE XY".
        p->txtFreq->setText(QStringLiteral("99999999999"));
        p->Command1->click();
        p->adjustSize();
        QVERIFY(p->grab().save(QStringLiteral(PAL_BINARY_DIR "/rig_tune.png")));
        frmFrequencyTest w(*f.rig);
        w.Check1->setChecked(true);
        w.Text1->setText(QStringLiteral("FE XY"));
        w.Command1->click();
        w.adjustSize();
        QVERIFY(w.grab().save(QStringLiteral(PAL_BINARY_DIR "/frequency_test.png")));
    }

private:
    // Matches the 299 ms scan timer, so each run() of this length allows at most one scan tick.
    static constexpr int ScanIntervalMsForTest = 299;
};

QTEST_MAIN(TestRigTuneWindows)
#include "tst_rig_tune_windows.moc"
