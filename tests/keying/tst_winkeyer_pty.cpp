// The WinKeyer layer on a real serial port driver: our fake keyer sits on the
// master side of a pseudo-terminal and the program opens the other side, so
// every byte crosses the kernel's terminal layer both ways. Real time, short
// waits only. The setup window runs modally over it as "Configure Winkey"
// shows it.

#include "keying/ui/frm_win_key.h"
#include "keying/winkey_setup.h"
#include "platform/devices/qt_devices.h"
#include "platform/registry.h"
#include "support/fake_winkeyer.h"
#include "support/fakes.h"
#include "support/modem_lines.h"
#include "support/raw_pty.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

// The keyer's end of a pseudo-terminal.
class PtyKeyer {
public:
    explicit PtyKeyer(Scheduler &scheduler)
        : keyer(scheduler, [this](const QByteArray &b) {
              if (m_fd >= 0)
                  (void)::write(m_fd, b.constData(), size_t(b.size()));
          })
    {
        m_fd = openPtyMaster(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return;
        slave = QString::fromLocal8Bit(::ptsname(m_fd));
        termios t{};
        if (::tcgetattr(m_fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_fd, TCSANOW, &t);
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            char buf[256];
            for (;;) {
                const ssize_t n = ::read(m_fd, buf, sizeof buf);
                if (n <= 0)
                    break;
                if (firstByteAt < 0 && sinceOpen.isValid())
                    firstByteAt = sinceOpen.elapsed();
                keyer.fromHost(QByteArray(buf, int(n)));
                most = std::max(most, keyer.buffered());
            }
        });
    }
    ~PtyKeyer()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0 && !slave.isEmpty(); }

    QString slave;
    int most = 0; // the most characters the keyer held at once
    FakeWinKeyer keyer;
    // Started by the test; when the keyer heard the host's first byte.
    QElapsedTimer sinceOpen;
    qint64 firstByteAt = -1;

private:
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

struct Rig {
    TempTree tree;
    QtDevices devices;
    Registry registry{tree.root + QStringLiteral("/reg")};
    PortMap ports{registry};
    FakeDialogs dialogs;
    KeyerSettings settings;
    WinKeyer winKeyer{devices, ports};
    WinKeySetup setup{winKeyer, settings, dialogs, tree.root};
    PtyKeyer pty{devices.scheduler()};
    Rig()
    {
        ports.setSerialDevice(9, pty.slave);
        setup.WKComPort = 9;
        setup.ownCall = [] { return QStringLiteral("K1A"); };
        // The fastest speed the keyer takes, so that the test stays short.
        setup.setText(WinKeySetup::Field::Wpm, QStringLiteral("99"));
    }
};
} // namespace

class TestWinKeyerPty : public QObject {
    Q_OBJECT
private slots:
    void openSendStopClose()
    {
        Rig r;
        QVERIFY(r.pty.ok());
        QSignalSpy opened(&r.setup, &WinKeySetup::openFinished);
        QElapsedTimer openTime;
        openTime.start();
        r.setup.open();
        QVERIFY2(opened.wait(10000), "the keyer's open did not finish within 10 s");
        qInfo("open to version on the pty: %lld ms", openTime.elapsed());
        QCOMPARE(r.setup.openStatus, QStringLiteral("WK Success!"));
        QCOMPARE(r.setup.versionText, QStringLiteral("Version # 23"));
        QTRY_COMPARE_WITH_TIMEOUT(r.pty.keyer.received.toHex(),
                                  QByteArray::fromHex("000455" "0002" "0263" "0332" "040000" "1732" "0906" "0e04").toHex(),
                                  10000);

        // Test: the own call goes out, paced by the echoes.
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        QElapsedTimer sendTime;
        sendTime.start();
        r.setup.test();
        QVERIFY2(done.wait(20000), "the test message was not all handed to the keyer within 20 s");
        qInfo("15 characters handed over at 99 WPM in %lld ms", sendTime.elapsed());
        QTRY_COMPARE_WITH_TIMEOUT(r.pty.keyer.keyed, QStringLiteral("VVV TEST DE K1A"), 10000);
        QVERIFY2(r.pty.most <= WinKeyer::RoomLimit + 1, qPrintable(QString::number(r.pty.most)));

        // Stop in the middle of a message: the keyer's buffer is cleared and
        // nothing more is handed over.
        r.pty.keyer.keyed.clear();
        r.setup.transmit(QStringLiteral("CQ CQ CQ DE K1A K1A K1A CQ CQ CQ DE K1A K1A K1A K"));
        QTRY_VERIFY2_WITH_TIMEOUT(r.pty.keyer.keyed.size() >= 3,
                                  qPrintable(QStringLiteral("the keyer had keyed \"%1\" after 10 s, not three "
                                                            "characters")
                                                 .arg(r.pty.keyer.keyed)),
                                  10000);
        r.setup.stop();
        QTRY_COMPARE_WITH_TIMEOUT(r.pty.keyer.clears, 1, 10000);
        QVERIFY(r.setup.pending().isEmpty());
        const QString keyed = r.pty.keyer.keyed;
        // A new message goes out behind anything still on its way: once its
        // one character is keyed, at most the character that was being
        // handed over at the stop came before it.
        r.setup.transmit(QStringLiteral("T"));
        QTRY_VERIFY2_WITH_TIMEOUT(r.pty.keyer.keyed.endsWith(QLatin1Char('T')),
                                  qPrintable(QStringLiteral("the keyer had keyed \"%1\" after 10 s, not the T last")
                                                 .arg(r.pty.keyer.keyed)),
                                  10000);
        QVERIFY2(r.pty.keyer.keyed.size() <= keyed.size() + 2, qPrintable(r.pty.keyer.keyed));

        r.setup.close();
        QTRY_VERIFY2_WITH_TIMEOUT(!r.pty.keyer.hostOpen, "the keyer was not told to close within 10 s", 10000);
        QVERIFY(r.pty.keyer.received.endsWith(QByteArray::fromHex("0003")));
        QCOMPARE(r.setup.version(), 0);

        // Open again after the close: the port is free for it.
        opened.clear();
        r.setup.open();
        QVERIFY2(opened.wait(10000), "the keyer's second open did not finish within 10 s");
        QCOMPARE(r.setup.openStatus, QStringLiteral("WK Success!"));
        r.setup.close();
    }

    // Done saves WK.txt and hides the window: the modal run ends, the window
    // stays loaded and the keyer stays open. The close box unloads the
    // window and closes the keyer.
    void doneLeavesTheKeyerOpen()
    {
        Rig r;
        QVERIFY(r.pty.ok());
        QPointer<frmWinKey> w = new frmWinKey(r.setup, QStringLiteral("99"), r.dialogs);
        // The operator opens the keyer, waits for its version and presses Done.
        QObject::connect(&r.setup, &WinKeySetup::openFinished, w, [&w] { w->cmdDone->click(); },
                         Qt::QueuedConnection);
        QTimer::singleShot(0, w, [&w] { w->cmdOpenWinkey->click(); });
        w->exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(r.setup.version(), 23);
        // A character sent afterwards is keyed: everything the keyer was
        // sent before it has arrived, and it was never told to close.
        r.setup.transmit(QStringLiteral("E"));
        QTRY_COMPARE_WITH_TIMEOUT(r.pty.keyer.keyed, QStringLiteral("E"), 10000);
        QVERIFY(r.pty.keyer.hostOpen);
        QVERIFY(!r.pty.keyer.received.contains(QByteArray::fromHex("0003")));
        QVERIFY(QFile::exists(r.tree.root + QStringLiteral("/WK.txt")));
        QVERIFY(!w.isNull());
        QVERIFY(!w->isVisible());
        QCOMPARE(w->lblOpenStatus->text(), QStringLiteral("WK Success!"));

        // Shown again, then closed with its close box: unloaded, the keyer
        // closes.
        QTimer::singleShot(0, w, [&w] { w->close(); });
        w->exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QCOMPARE(r.setup.version(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(!r.pty.keyer.hostOpen, "the keyer was not told to close within 10 s", 10000);
        QVERIFY(r.pty.keyer.received.endsWith(QByteArray::fromHex("0003")));
    }

    // A keyer without a supply of its own runs on DTR and RTS: both go up as
    // the port opens, and the echo test waits until the keyer has had time
    // to start.
    void theKeyerIsPoweredBeforeTheEchoTest()
    {
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        Rig r;
        QVERIFY(r.pty.ok());
        lines.forget(r.pty.slave);
        QSignalSpy opened(&r.setup, &WinKeySetup::openFinished);
        r.pty.sinceOpen.start();
        r.setup.open();
        QCOMPARE(lines.log(r.pty.slave), QStringList({"DTR 0", "RTS 0", "DTR 1", "RTS 1"}));
        QVERIFY2(opened.wait(10000), "the keyer's open did not finish within 10 s");
        QCOMPARE(r.setup.openStatus, QStringLiteral("WK Success!"));
        QVERIFY2(r.pty.firstByteAt >= WinKeyer::PowerUpMs, qPrintable(QString::number(r.pty.firstByteAt)));
        QVERIFY(lines.dtr(r.pty.slave));
        QVERIFY(lines.rts(r.pty.slave));
        r.setup.close();
    }

    void silentKeyerNeverFreezesTheWindow()
    {
        Rig r;
        QVERIFY(r.pty.ok());
        r.pty.keyer.answers = false;
        // A timer of the window keeps running while the open waits.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(50);
        QSignalSpy opened(&r.setup, &WinKeySetup::openFinished);
        QElapsedTimer clock;
        clock.start();
        r.setup.transmit(QStringLiteral("CQ"));
        QVERIFY2(opened.wait(10000), "the open of a keyer that does not answer did not give up within 10 s");
        const qint64 took = clock.elapsed();
        QCOMPARE(r.setup.openStatus, QStringLiteral("No Echo Response"));
        // Given up no earlier than the start-up pause and the echo's time
        // limit, and well within the wait above (a loaded machine may run the
        // time-out a little late).
        QVERIFY(took >= WinKeyer::PowerUpMs + WinKeyer::EchoTimeoutMs - 50);
        QVERIFY(ticks >= 10);
        QVERIFY(r.setup.pending().isEmpty()); // the text is dropped
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
        QCOMPARE(r.pty.keyer.received.toHex(), QByteArray::fromHex("000455").toHex());
    }
};

QTEST_MAIN(TestWinKeyerPty)
#include "tst_winkeyer_pty.moc"
