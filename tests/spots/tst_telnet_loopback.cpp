// The Telnet source end to end: a cluster stand-in on loopback asks for the
// call, then sends spot lines split across writes and several in one write;
// the operator opens the source in the spot source window, logs in from the
// send line, and every spot lands once, in order, on the logging window's
// spot list; the cluster's hang-up closes the source. A click on a row
// picks the spot.

#include "logwindow/window_fixture.h"
#include "platform/devices/qt_devices.h"
#include "rig/rig_tuner.h"
#include "spots/ui/packet_spotfrm.h"
#include "app/spot_system.h"
#include "support/refusing_port.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

using namespace pal;
using namespace pal::test;

namespace {

QByteArray spotLine(int i)
{
    QString line = QStringLiteral("DX de K%1TT:").arg(i % 10);
    const QString kHz = QString::number(14000 + i) + QStringLiteral(".0");
    line = line.leftJustified(24 - kHz.size(), QLatin1Char(' ')) + kHz;
    line = line.leftJustified(26, QLatin1Char(' ')) + QStringLiteral("JA%1ABC").arg(i);
    line = line.leftJustified(39, QLatin1Char(' ')) + QStringLiteral("cq test");
    return line.leftJustified(70, QLatin1Char(' ')).toLatin1() + "1845Z\r\n";
}

// A cluster stand-in: a login prompt, then, once the call is in, the spot
// lines in writes cut across line ends.
class ClusterStandIn : public QObject {
public:
    explicit ClusterStandIn(int spots) : m_spots(spots)
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_peer = m_server.nextPendingConnection();
            m_peer->write("\xff\xfb\x01login: "); // an echo offer, then the prompt without a line end
            connect(m_peer, &QTcpSocket::readyRead, this, [this] {
                m_received += m_peer->readAll();
                if (m_received.contains("\r\n") && m_chunks.isEmpty())
                    startSpots();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received() const { return m_received; }

private:
    void startSpots()
    {
        QByteArray all = "Hello " + m_received.trimmed() + ", this is the cluster\r\n";
        for (int i = 0; i < m_spots; ++i)
            all += spotLine(i);
        // Writes of 7, 150, 33, 400 ... bytes: lines split and lines together.
        const int sizes[] = {7, 150, 33, 400, 61, 95};
        for (int pos = 0, k = 0; pos < all.size(); ++k) {
            const int n = sizes[k % 6];
            m_chunks << all.mid(pos, n);
            pos += n;
        }
        sendNext();
    }
    void sendNext()
    {
        if (!m_peer)
            return;
        if (m_chunks.isEmpty()) {
            m_peer->disconnectFromHost(); // the cluster hangs up when done
            return;
        }
        m_peer->write(m_chunks.takeFirst());
        m_peer->flush();
        QTimer::singleShot(2, this, [this] { sendNext(); });
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_peer;
    QByteArray m_received;
    QList<QByteArray> m_chunks;
    int m_spots;
};

struct FakeTuner : RigTuner {
    bool polling = true;
    std::vector<float> tuned;
    bool isPolling() const override { return polling; }
    void ChangeFrequency(float f) override { tuned.push_back(f); }
};

} // namespace

class TstTelnetLoopback : public QObject {
    Q_OBJECT
private slots:
    void spotsReachTheSpotList();
    void refusedPortShowsError();
    void spotInItsOwnWriteAfterAPrompt();
};

void TstTelnetLoopback::spotsReachTheSpotList()
{
    const int spots = 60;
    ClusterStandIn cluster(spots);
    OnAirStation s(false);
    s.session->prefs.RigType = QStringLiteral("Kenwood");
    auto w = makeLoggingWindow(*s.session, false, &s.services);
    s.dialogs.answers.push_back(Dialogs::Answer::Yes);
    w->Form_Load();
    w->show();
    QtDevices devices;
    FakeTuner tuner;
    SpotSystem spotting(*s.session, devices, [&tuner]() -> RigTuner * { return &tuner; });
    spotting.attachSpotList(w->txtDX, w->core);

    spotting.showWindow(w.get());
    PacketSpotfrm &f = *spotting.window();
    QVERIFY(f.isVisible());
    QCOMPARE(f.windowTitle(), QStringLiteral(" DX Spotting Setup"));
    QVERIFY(!f.Label4->isVisible());
    f.List1_Click(2);
    QCOMPARE(spotting.service().settings().SpotSource, QStringLiteral("Telnet"));
    QVERIFY(f.txtTelnetHost->isEnabled());
    QVERIFY(!f.optBaud12->isEnabled());
    f.txtTelnetHost->setText(QStringLiteral("127.0.0.1"));
    f.txtTelnetPort->setText(QString::number(cluster.port()));
    f.Command1->click();
    QVERIFY(f.Label4->isVisible());
    QTRY_VERIFY2_WITH_TIMEOUT(f.txtUnProcessed->toPlainText().endsWith(QStringLiteral("login: ")),
                              qPrintable(QStringLiteral("the cluster's prompt did not show within 10 s:\n")
                                         + f.txtUnProcessed->toPlainText()),
                              10000);
    QVERIFY(f.txtUnProcessed->toPlainText().startsWith(
        QStringLiteral("Attempting connection to: 127.0.0.1:%1\n\n").arg(cluster.port())));
    f.txtSent->setText(QStringLiteral("K1ABC"));
    QTest::keyClick(f.txtSent, Qt::Key_Return);
    QVERIFY(f.txtSent->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(cluster.received(), QByteArray("K1ABC\r\n"), 10000);
    // Done lays out the spot area: the list shows.
    f.cmdDone->click();
    QVERIFY(!f.isVisible());
    QVERIFY(w->txtDX->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(w->txtDX->topLevelItemCount(), spots, 20000);
    for (int i = 0; i < spots; ++i)
        QCOMPARE(w->txtDX->topLevelItem(spots - 1 - i)->text(0), QStringLiteral("JA%1ABC").arg(i));
    QCOMPARE(w->txtDX->topLevelItem(0)->text(1), QStringLiteral("14.059"));
    QCOMPARE(w->txtDX->topLevelItem(0)->text(2), QStringLiteral("Japan"));
    QCOMPARE(spotting.board().ring()[49].SpotCall, QStringLiteral("JA59ABC"));
    QCOMPARE(spotting.board().ring()[0].SpotCall, QStringLiteral("JA10ABC"));
    QVERIFY(spotting.service().receiveLog().contains(QStringLiteral("Hello K1ABC, this is the cluster\r\n")));
    QVERIFY(!spotting.service().receiveLog().contains(QChar(0xff)));
    // The cluster hung up after its last line: shown, and the source closed.
    QTRY_VERIFY2_WITH_TIMEOUT(!spotting.service().listening(),
                              "the source did not close within 10 s of the cluster's hang-up", 10000);
    QVERIFY(spotting.service().receiveLog().endsWith(
        QStringLiteral("** Connection closed by the cluster **\r\n\r\n** Port Closed **")));
    QVERIFY(!f.Label4->isVisible());

    // A click on a row: the radio is tuned to it and its call is in the call field.
    QTreeWidgetItem *row = w->txtDX->topLevelItem(3);
    w->txtDX->setCurrentItem(row);
    spotting.spotList()->txtDX_Click();
    QCOMPARE(tuner.tuned, std::vector<float>{14.056f});
    QCOMPARE(w->core.text(EntryField::txtCall), QStringLiteral("JA56ABC"));
    QCOMPARE(w->core.focus(), EntryField::txtCall);
    // Rig control off: no tuning.
    s.session->prefs.RigType = QStringLiteral("none");
    w->txtDX->setCurrentItem(w->txtDX->topLevelItem(0));
    spotting.spotList()->txtDX_Click();
    QCOMPARE(tuner.tuned.size(), size_t(1));
    QCOMPARE(w->core.text(EntryField::txtCall), QStringLiteral("JA59ABC"));
}

void TstTelnetLoopback::refusedPortShowsError()
{
    // A port nobody listens on: the refusal shows in the log and the source closes.
    const RefusingPort refusing;
    const quint16 port = refusing.port();
    QVERIFY(port != 0);
    OnAirStation s(false);
    QtDevices devices;
    SpotSystem spotting(*s.session, devices);
    spotting.service().settings().SpotSource = QStringLiteral("Telnet");
    spotting.service().settings().telnetHost = QStringLiteral("127.0.0.1");
    spotting.service().settings().telnetPort = QString::number(port);
    spotting.service().openPort();
    QVERIFY(spotting.service().listening());
    QTRY_VERIFY2_WITH_TIMEOUT(!spotting.service().listening(),
                              qPrintable(QStringLiteral("the source did not close within 10 s of the refusal:\n")
                                         + spotting.service().receiveLog()),
                              10000);
    QVERIFY(spotting.service().receiveLog().endsWith(
        QStringLiteral("ERROR: Connection is forcefully rejected.\r\n\r\n** Port Closed **")));
}

void TstTelnetLoopback::spotInItsOwnWriteAfterAPrompt()
{
    // The cluster sends its prompt without a line end and, once the prompt
    // shows, a whole spot line in a write of its own.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QPointer<QTcpSocket> peer;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        peer = server.nextPendingConnection();
        peer->write("login: ");
    });
    OnAirStation s(false);
    QtDevices devices;
    SpotSystem spotting(*s.session, devices);
    SpotService &service = spotting.service();
    service.settings().SpotSource = QStringLiteral("Telnet");
    service.settings().telnetHost = QStringLiteral("127.0.0.1");
    service.settings().telnetPort = QString::number(server.serverPort());
    service.openPort();
    QTRY_VERIFY2_WITH_TIMEOUT(service.receiveLog().endsWith(QStringLiteral("login: ")),
                              qPrintable(QStringLiteral("the cluster's prompt did not show within 10 s:\n")
                                         + service.receiveLog()),
                              10000);
    QVERIFY(peer);
    const QByteArray spot = spotLine(25);
    peer->write(spot);
    QTRY_COMPARE_WITH_TIMEOUT(spotting.board().ring()[49].SpotCall, QStringLiteral("JA25ABC"), 10000);
    QCOMPARE(spotting.board().ring()[49].SpotFreq, 14.025f);
    QVERIFY2(service.receiveLog().endsWith(QStringLiteral("login: \r\n") + QString::fromLatin1(spot)),
             qPrintable(service.receiveLog()));
    service.closePort();
}

QTEST_MAIN(TstTelnetLoopback)
#include "tst_telnet_loopback.moc"
