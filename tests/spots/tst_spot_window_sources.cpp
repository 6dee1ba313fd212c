// The spot source window with the TNC and packet engine sources: the help
// texts of a source choice, the fit to a 1600 x 1200 screen and its texts
// there and at 1024 x 768, the TNC's command character on Esc and Ctrl+C,
// and the packet engine's link in the caption.

#include "logwindow/window_fixture.h"
#include "spots/agw_frame.h"
#include "spots/agw_source.h"
#include "spots/spot_help.h"
#include "spots/ui/packet_spotfrm.h"
#include "app/spot_system.h"
#include "support/fake_devices.h"
#include "support/screens.h"
#include "support/text_fit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace pal;
using namespace pal::test;

namespace {

const std::vector<ScreenSpec> Screens = {{"big", 1600, 1200}, {"xga", 1024, 768}};

struct Rig {
    OnAirStation station{false};
    FakeDevices devices;
    SpotSystem spotting{*station.session, devices};
    PacketSpotfrm &open()
    {
        station.session->registry = Registry(station.tree.root);
        spotting.showWindow();
        return *spotting.window();
    }
};

} // namespace

class TestSpotWindowSources : public QObject {
    Q_OBJECT
private slots:
    void aSourceChoiceShowsItsHelp_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("entry");
        QTest::newRow("None") << 0 << "None";
        QTest::newRow("TNC") << 1 << "TNC";
        QTest::newRow("Telnet") << 2 << "Telnet";
        QTest::newRow("AGW") << 3 << "AGW Packet Engine";
    }
    void aSourceChoiceShowsItsHelp()
    {
        QFETCH(int, row);
        QFETCH(QString, entry);
        Rig rig;
        PacketSpotfrm &f = rig.open();
        f.List1_Click(row);
        QCOMPARE(rig.spotting.service().receiveLog(), spotSourceHelp(entry));
    }

    void theWindowFitsTheScreen()
    {
        Rig rig;
        PacketSpotfrm &f = rig.open();
        // 1600 x 1200 pixels at 96 dpi are 2.5 reference screens across and
        // down: 9420 x 5955 twips become 1570 x 993 pixels.
        QCOMPARE(f.size(), QSize(1570, 993));
        QCOMPARE(f.pos().x(), (1600 - 1570) / 2);
        // Control fonts grow by half, frames and their options alike.
        QCOMPARE(f.optBaud12->font().pixelSize(), f.fraBaud->font().pixelSize());
        QCOMPARE(f.Label2->font().pixelSize(), f.fraBaud->font().pixelSize());
        f.List1_Click(0);
        QTRY_VERIFY(!f.txtUnProcessed->toPlainText().isEmpty());
        const QString dir = qEnvironmentVariable("PAL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            f.grab().save(dir + QStringLiteral("/spot_source_window.png"));
    }

    // Every text shows whole and clear of the window's sides, for each
    // source's prompt.
    void textsFit_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("1600 x 1200") << "big";
        QTest::newRow("1024 x 768") << "xga";
    }
    void textsFit()
    {
        QFETCH(QString, screen);
        Rig rig;
        rig.station.session->registry = Registry(rig.station.tree.root);
        // The window opens on the screen of the logging window.
        QWidget logging;
        logging.setScreen(screenNamed(screen));
        logging.setGeometry(logging.screen()->geometry());
        logging.show();
        QVERIFY(QTest::qWaitForWindowExposed(&logging));
        rig.spotting.showWindow(&logging);
        PacketSpotfrm &f = *rig.spotting.window();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.screen()->name(), screen);
        for (int row = 0; row < f.List1->count(); ++row) {
            f.List1_Click(row);
            const QString dir = qEnvironmentVariable("PAL_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                f.grab().save(dir + QStringLiteral("/spot_source_window_%1_%2.png").arg(screen).arg(row));
            NONE_OF(clippedTexts(&f));
            NONE_OF(coveredTexts(&f));
            NONE_OF(textsAtTheSides(&f));
            NONE_OF(offTheScreen(&f));
        }
        // The check box's caption keeps its words, over two lines if it must.
        QCOMPARE(f.chkDX->text().simplified(), QStringLiteral("List DX Only (also controls main form)"));
    }

    void escSendsTheTncCommandCharacter()
    {
        Rig rig;
        PacketSpotfrm &f = rig.open();
        f.List1_Click(1); // TNC: "03" preset
        f.Command1_Click();
        QVERIFY(!rig.devices.serialPorts.empty());
        FakeSerialPort &port = *rig.devices.serialPorts.back();
        QVERIFY(port.opened);
        f.show();
        QTest::keyClick(f.List1, Qt::Key_Escape);
        QTest::keyClick(f.List1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(port.written, QByteArray("\x03\x03"));
        // A text that is no hexadecimal number sends nothing.
        f.txtHex->setText(QStringLiteral("zz"));
        QTest::keyClick(f.List1, Qt::Key_Escape);
        QCOMPARE(port.written, QByteArray("\x03\x03"));
    }

    void thePacketEngineLinkShowsInTheCaption()
    {
        Rig rig;
        rig.station.session->station().OwnCall = QStringLiteral("K9XYZ");
        PacketSpotfrm &f = rig.open();
        f.List1_Click(3);
        f.Command1_Click();
        FakeTcpStream &tcp = *rig.devices.tcpStreams.back();
        tcp.accept();
        AgwFrame ok;
        ok.kind = 'X';
        ok.data = QByteArray(1, '\1');
        tcp.receive(agw::encode(ok));
        AgwFrame c;
        c.kind = 'C';
        c.callFrom = QStringLiteral("GB7DXC");
        c.data = "*** CONNECTED With Station GB7DXC\r";
        tcp.receive(agw::encode(c));
        rig.devices.clock.advance(333);
        QCOMPARE(f.windowTitle(), QStringLiteral("DX Spotting Setup - Connected to GB7DXC"));
        f.Command2_Click();
        QCOMPARE(f.windowTitle(), QStringLiteral("DX Spotting Setup"));
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestSpotWindowSources>(Screens, argc, argv); }
#include "tst_spot_window_sources.moc"
