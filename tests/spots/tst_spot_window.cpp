// The spot source window over the spot service, and its place in the
// program: the DX spotting item and Ctrl+D open it, the first opening opens
// the saved source, and spots land on the logging window's spot list.

#include "app/program.h"
#include "logwindow/window_fixture.h"
#include "spots/telnet_source.h"
#include "spots/ui/packet_spotfrm.h"
#include "support/fake_devices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace pal;
using namespace pal::test;

namespace {

// The program's parts with a logging window, on fake devices.
struct ProgramRig {
    // Supplies the session, dialogs and temporary tree the program and window run on.
    OnAirStation station{false};
    FakeDevices devices;
    Program program{*station.session, devices};
    std::unique_ptr<LogWindowBase> window;

    // The window is made first, then handed to the services, form1 and the spotting part, which
    // attaches its spot list to the window's txtDX.
    ProgramRig()
    {
        window = makeLoggingWindow(*station.session, false, &program.services);
        program.services.setWindow(window.get());
        program.form1.setLoggingWindow(&window->core);
        program.spotting.attachSpotList(window->txtDX, window->core);
        // Queues one Yes answer for the fake dialogs before Form_Load runs.
        station.dialogs.answers.push_back(Dialogs::Answer::Yes);
        window->Form_Load();
    }
    // Opens the setup window through the tool window services, the same path the menu item uses,
    // and returns the spotting part's window.
    PacketSpotfrm &open()
    {
        program.services.show(ToolWindow::PacketSpotfrm);
        return *program.spotting.window();
    }
    SpotService &service() { return program.spotting.service(); }
};

// A packet-engine stand-in that records what the send line hands it.
class RecordingSource : public SpotSource {
public:
    using SpotSource::SpotSource;
    // Each text the send line hands over, in order.
    QStringList sent;
    bool opened = false;
    QString name() const override { return QStringLiteral("AGW Packet Engine"); }
    // Opening turns polling on through the host, as a real source does while it is open.
    void open(SpotSourceSettings &) override
    {
        opened = true;
        host().setPolling(true);
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void send(const QString &text) override { sent << text; }
};

} // namespace

class TstSpotWindow : public QObject {
    Q_OBJECT
private slots:
    void freshWindowAndTncPresets();
    void ctrlDOpensAndSavedSourceOpensOnce();
    void serialOptionClickClosesPort();
    void spotLast();
    void escWithNoneTriesToOpen();
    void doneSavesHidesAndShowsTheList();
    void packetEngineSendLine();
    void spotListKeeps200AndPicks();
};

// On a fresh window no source row is chosen, and 19.2k and the band option are ticked. The serial
// frame, host, send line and Command1 are disabled, and Label4 stays hidden.
void TstSpotWindow::freshWindowAndTncPresets()
{
    ProgramRig rig;
    PacketSpotfrm &f = rig.open();
    QCOMPARE(f.windowTitle(), QStringLiteral(" DX Spotting Setup"));
    QCOMPARE(f.List1->currentRow(), -1);
    QVERIFY(f.optBaud192->isChecked());
    QVERIFY(f.OptBand->isChecked());
    QVERIFY(!f.fraBaud->isEnabled());
    QVERIFY(!f.txtTelnetHost->isEnabled());
    QVERIFY(!f.txtSent->isEnabled());
    QVERIFY(!f.Command1->isEnabled());
    QVERIFY(f.List1->isEnabled());
    QVERIFY(!f.Label4->isVisible());
    // The comm option is ticked first so the test can check that the TNC presets leave it ticked.
    f.optComm[0]->setChecked(true);
    // Row 1 loads the TNC presets and enables the serial frame. Row 2 enables the host field
    // instead, and each row sets its own send prompt.
    f.List1_Click(1);
    QVERIFY(f.optBaud96->isChecked());
    QVERIFY(f.optParityNone->isChecked());
    QVERIFY(f.optData8->isChecked());
    QVERIFY(f.optStop1->isChecked());
    QVERIFY(f.Option3->isChecked());
    QCOMPARE(f.txtHex->text(), QStringLiteral("03"));
    QVERIFY(f.optComm[0]->isChecked());
    QVERIFY(f.optPowerNone->isChecked());
    QVERIFY(f.fraBaud->isEnabled());
    QVERIFY(!f.txtTelnetHost->isEnabled());
    QCOMPARE(f.Label6->text(), QStringLiteral("Send text  (Ctrl C or Esc for TNC Command mode):"));
    f.List1_Click(2);
    QVERIFY(!f.fraBaud->isEnabled());
    QVERIFY(f.txtTelnetHost->isEnabled());
    QCOMPARE(f.Label6->text(), QStringLiteral("Type text to send and press enter:"));
}

// Nothing opens until the window's first showing. Ctrl+D in the call field shows the window, loads
// the saved file and opens Telnet once.
void TstSpotWindow::ctrlDOpensAndSavedSourceOpensOnce()
{
    ProgramRig rig;
    SpotSourceSettings saved;
    saved.SpotSource = QStringLiteral("Telnet");
    saved.SpotPort = 1;
    saved.telnetHost = QStringLiteral("127.0.0.1");
    saved.telnetPort = QStringLiteral("7300");
    saved.optList = true;
    QVERIFY(SaveSpotSettings(rig.station.tree.work(), saved));
    // Nothing is open before the window's first opening.
    QVERIFY(rig.devices.tcpStreams.empty());
    rig.window->show();
    QTest::keyClick(rig.window->txtCall, Qt::Key_D, Qt::ControlModifier);
    PacketSpotfrm *f = rig.program.spotting.window();
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(rig.devices.tcpStreams.size(), size_t(1));
    QCOMPARE(rig.devices.tcpStreams[0]->host, QStringLiteral("127.0.0.1"));
    QCOMPARE(f->List1->currentItem()->text(), QStringLiteral("Telnet"));
    QCOMPARE(f->txtTelnetPort->text(), QStringLiteral("7300"));
    QVERIFY(f->OptList->isChecked());
    QVERIFY(f->Label4->isVisible());
    f->hide();
    rig.open();
    QCOMPARE(rig.devices.tcpStreams.size(), size_t(1)); // the load runs once
    // The cluster's spots reach the logging window's list.
    FakeTcpStream &stream = *rig.devices.tcpStreams[0];
    stream.accept();
    // A cluster line in the same fixed columns that spotLine builds.
    stream.receive("DX de K1TTT:     14025.0  JA1ABC       cq                       1845Z\r\n");
    QCOMPARE(rig.window->txtDX->topLevelItemCount(), 1);
    QCOMPARE(rig.window->txtDX->topLevelItem(0)->text(0), QStringLiteral("JA1ABC"));
    // QTRY_VERIFY keeps the event loop running until the text pane shows the spot or the timeout
    // passes.
    QTRY_VERIFY(f->txtUnProcessed->toPlainText().contains(QStringLiteral("JA1ABC")));
}

// Command1 opens the TNC port, and Label4 shows while it is open. A serial option click closes the
// port and stores the new baud. Once the port is closed, a further click adds nothing to the log.
void TstSpotWindow::serialOptionClickClosesPort()
{
    ProgramRig rig;
    PacketSpotfrm &f = rig.open();
    f.List1_Click(1);
    f.Command1_Click();
    QVERIFY(f.Label4->isVisible());
    f.optBaud48->click();
    QVERIFY(!f.Label4->isVisible());
    QVERIFY(rig.service().receiveLog().endsWith(QStringLiteral("\r\n\r\n** Port Closed **")));
    QCOMPARE(rig.service().settings().serial.baud, QStringLiteral("4800"));
    // Not listening: a click changes nothing more.
    const QString log = rig.service().receiveLog();
    f.optBaud96->click();
    QCOMPARE(rig.service().receiveLog(), log);
}

// Command3 builds "DX Frequency in kHz" plus the last logged call, K3CCC. It selects the
// 16-character placeholder from position 3 so that typing replaces it.
void TstSpotWindow::spotLast()
{
    ProgramRig rig;
    for (const char *call : {"K1AAA", "K2BBB", "K3CCC"}) {
        ContactRecord r;
        r.setLogCall(QString::fromLatin1(call));
        rig.station.session->log.addRecord(r);
    }
    PacketSpotfrm &f = rig.open();
    f.List1_Click(2);
    f.show();
    f.Command3_Click();
    QCOMPARE(f.txtSent->text(), QStringLiteral("DX Frequency in kHz K3CCC"));
    QCOMPARE(f.txtSent->selectionStart(), 3);
    QCOMPARE(f.txtSent->selectedText(), QStringLiteral("Frequency in kHz"));
}

// With row 0 chosen, Esc logs an attempt to open but makes no stream and leaves the service
// closed.
void TstSpotWindow::escWithNoneTriesToOpen()
{
    ProgramRig rig;
    PacketSpotfrm &f = rig.open();
    f.List1_Click(0);
    f.show();
    QTest::keyClick(f.List1, Qt::Key_Escape);
    QCOMPARE(rig.service().receiveLog(), QStringLiteral("** Attempting to Open Port **\r\n\r\n"));
    QVERIFY(!rig.service().listening());
    QVERIFY(f.isVisible()); // Esc does not close the window
    QVERIFY(rig.devices.tcpStreams.empty());
}

// Done saves the settings typed into the controls, opens Telnet and leaves it open. It hides the
// setup window and shows txtDX.
void TstSpotWindow::doneSavesHidesAndShowsTheList()
{
    ProgramRig rig;
    PacketSpotfrm &f = rig.open();
    rig.window->show();
    QVERIFY(!rig.window->txtDX->isVisible());
    f.List1_Click(2);
    f.txtTelnetHost->setText(QStringLiteral("dx.example.net"));
    f.txtTelnetPort->setText(QStringLiteral("7300"));
    f.OptList->setChecked(true);
    f.cmdDone->click();
    QVERIFY(!f.isVisible());
    QVERIFY(rig.service().listening()); // Done opened it and leaves it open
    QVERIFY(rig.window->txtDX->isVisible());
    const QByteArray file = rig.station.tree.read(QStringLiteral("work/PackSpot.txt"));
    QVERIFY(file.endsWith("\"Telnet\"\r\n0\r\n0\r\n0\r\n#TRUE#\r\n\"\"\r\n\"7300\"\r\n\"dx.example.net\"\r\n"));
}

// The recording source is added to the service, and the test picks it as the list's fourth row.
void TstSpotWindow::packetEngineSendLine()
{
    ProgramRig rig;
    auto owned = std::make_unique<RecordingSource>(rig.service());
    RecordingSource &agw = *owned;
    rig.service().addSource(std::move(owned));
    PacketSpotfrm &f = rig.open();
    f.List1_Click(3);
    QCOMPARE(f.Label6->text(), QStringLiteral("Send text (use : to send cmds such as :C Varnholt or :D)"));
    f.show();
    f.txtSent->setFocus();
    QTest::keyClick(f.txtSent, Qt::Key_Escape); // opens, and Esc types the command colon
    QVERIFY(agw.opened);
    QCOMPARE(f.txtSent->text(), QStringLiteral(":"));
    f.txtSent->clear();
    // Past 70 characters, the text goes out at the next blank.
    const QString words = QStringLiteral("cq cq de k1abc ").repeated(5); // 75 characters
    f.txtSent->setText(words.left(70));
    QVERIFY(agw.sent.isEmpty());
    f.txtSent->setText(words.left(72)); // longer, but not at a blank
    QVERIFY(agw.sent.isEmpty());
    f.txtSent->setText(words);
    QCOMPARE(agw.sent, QStringList{words.chopped(1)});
    QVERIFY(f.txtSent->text().isEmpty());
    // Enter sends the line as it stands.
    f.txtSent->setText(QStringLiteral(":C K1ABC"));
    QTest::keyClick(f.txtSent, Qt::Key_Return);
    QCOMPARE(agw.sent.last(), QStringLiteral(":C K1ABC"));
}

// The list keeps the 200 newest of 201 spots with the newest on top. The frequency is shown in
// MHz, so 7201 becomes 7.201.
void TstSpotWindow::spotListKeeps200AndPicks()
{
    ProgramRig rig;
    SpotBoard &board = rig.program.spotting.board();
    QTreeWidget *list = rig.window->txtDX;
    // A click in the empty list picks nothing.
    rig.program.spotting.spotList()->txtDX_Click();
    QVERIFY(rig.window->core.text(EntryField::txtCall).isEmpty());
    for (int i = 1; i <= 201; ++i)
        QVERIFY(board.BandMapSpots(QStringLiteral("K%1AA").arg(i), QString::number(7000 + i), QString()));
    QCOMPARE(list->topLevelItemCount(), 200);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("K201AA"));
    QCOMPARE(list->topLevelItem(199)->text(0), QStringLiteral("K2AA"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("7.201"));
    // Rig control off ("None"): the call goes into the call field only.
    list->setCurrentItem(list->topLevelItem(5));
    rig.program.spotting.spotList()->txtDX_Click();
    QCOMPARE(rig.window->core.text(EntryField::txtCall), QStringLiteral("K196AA"));
    QCOMPARE(rig.window->core.focus(), EntryField::txtCall);
    // A row whose frequency is not a number picks nothing.
    list->topLevelItem(1)->setText(1, QStringLiteral("x"));
    list->setCurrentItem(list->topLevelItem(1));
    rig.program.spotting.spotList()->txtDX_Click();
    QCOMPARE(rig.window->core.text(EntryField::txtCall), QStringLiteral("K196AA"));
}

QTEST_MAIN(TstSpotWindow)
#include "tst_spot_window.moc"
