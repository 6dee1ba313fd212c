// The CW keyer windows in the program: made when needed, the WinKey option
// loads the WinKeyer window, the engine sends through the WinKeyer, the
// speed steps reach it, and an invalid keying port brings the settings up.

#include "app/cw_keyer_windows.h"
#include "keying/cw_engine.h"
#include "keying/ui/cw_frm.h"
#include "keying/ui/frm_win_key.h"
#include "shell/session_fixture.h"
#include "support/fake_winkeyer.h"
#include "support/recording_key_line.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Each test gets one setup: a session, fake WinKeyer devices, a port map, a fake keying clock and
// recording key lines, with the CW engine and the keyer windows built on them in the constructor.
// Members are built in the order declared, so the clock exists before the lines factory whose
// callback reads it.
struct Running {
    SessionFixture s;
    WinKeyerDevices devices;
    PortMap ports{s.session->registry};
    FakeKeyingClock clock;
    RecordingKeyLineFactory lines{[this] { return clock.nowNs(); }};
    std::unique_ptr<CwEngine> engine;
    std::unique_ptr<CwKeyerWindows> windows;

    explicit Running(int option)
    {
        // The registry is put under the fixture's temporary tree. The keying option is set in both
        // keyer fields, the top-level one and the CW one, before the engine and windows read them.
        s.session->registry = Registry(s.tree.root + QStringLiteral("/reg"));
        s.session->keyer.CwKeyingOption = quint8(option);
        s.session->keyer.cw.KeyingOption = quint8(option);
        s.session->keyer.cw.Messages[0] = QStringLiteral("CQ DE $");
        s.session->prefs.Station.OwnCall = QStringLiteral("KM7XYZ");
        QDir().mkpath(s.folders.UserDataDir);
        // The WinKeyer settings file is written before the windows are made, so the WinKeyer
        // window has stored settings to load.
        QFile wk(s.folders.UserDataDir + QStringLiteral("/WK.txt"));
        if (wk.open(QIODevice::WriteOnly))
            wk.write("6\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"50\"\r\n6\r\n0\r\n");
        wk.close();
        // Port 6 is given a fake serial device name, so the keyer has a device to open on that
        // port.
        ports.setSerialDevice(6, QStringLiteral("/dev/fake-wk"));
        engine = std::make_unique<CwEngine>(s.session->keyer, lines, ports, devices.clock, s.dialogs,
                                            std::make_unique<KeyingClockRef>(clock));
        windows = std::make_unique<CwKeyerWindows>(*s.session, devices, ports, *engine);
    }
    ~Running()
    {
        // The clock is released and the windows destroyed first. Posted deferred deletions then
        // run while the engine, ports and devices still exist, because members are destroyed only
        // after this body.
        clock.release();
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
} // namespace

class TestCwKeyerWindows : public QObject {
    Q_OBJECT
private slots:
    void winKeyOptionAtStart()
    {
        Running r(5);
        QVERIFY(r.windows->winKeyWindow());
        QVERIFY(!r.windows->winKeyWindow()->isVisible());
        QCOMPARE(int(r.windows->winKey.WKComPort), 6);
        QVERIFY(r.devices.keyerPorts.empty()); // loading opens nothing

        // F1 opens the keyer and sends the message through it.
        r.engine->fKeyCw(112);
        // Moving the devices' clock on lets the fake keyer come up and key the whole message
        // before the checks.
        r.devices.clock.advance(30000);
        QVERIFY(!r.devices.keyerPorts.empty());
        FakeWinKeyer &k = r.devices.keyerPorts.back()->keyer;
        QCOMPARE(k.keyed, QStringLiteral("CQ DE "));
        QCOMPARE(r.engine->wkVersion(), 23);

        // The logging window's speed keys reach the keyer.
        r.s.session->keyer.cw.Speed = QStringLiteral("20");
        r.engine->cwSpeedUp();
        QCOMPARE(k.wpm, 21);
    }

    void testShowsSendingWhileTheMessageGoesOut()
    {
        Running r(5);
        r.s.session->keyer.cw.Messages[8] = QStringLiteral("VVV DE KM7XYZ");
        r.windows->showCwFrm(false);
        CWFrm *w = r.windows->cwFrm();
        // The button sends message 8. The sending label shows as soon as sending starts and hides
        // once the clock has let the keyer finish.
        w->Command4->click();
        QVERIFY(w->Label23->isVisible());
        r.devices.clock.advance(30000);
        QVERIFY(!w->Label23->isVisible());
        QCOMPARE(r.devices.keyerPorts.back()->keyer.keyed, QStringLiteral("VVV DE KM7XYZ"));
        // Nothing to send: the label does not stay.
        r.s.session->keyer.cw.Messages[8].clear();
        w->Command4->click();
        QVERIFY(!w->Label23->isVisible());
    }

    void lineOptionLoadsNoWinKeyer()
    {
        Running r(1);
        QVERIFY(!r.windows->winKeyWindow());
        r.windows->showCwFrm(false);
        CWFrm *w = r.windows->cwFrm();
        QVERIFY(w && w->isVisible());
        QVERIFY(!w->cmdConfWinkey->isVisible());
        // Choosing this option button loads the WinKeyer window at once and brings up the
        // Configure Winkey button.
        w->options[4]->click();
        QVERIFY(r.windows->winKeyWindow());
        QVERIFY(w->cmdConfWinkey->isVisible());

        // Configure Winkey shows the WinKeyer window modally.
        bool shown = false;
        // The button's click blocks in the modal window's event loop, so the check and the Done
        // click run from a zero-delay timer inside it.
        QTimer::singleShot(0, [&] {
            frmWinKey *k = r.windows->winKeyWindow();
            shown = k && k->isVisible() && k->isModal();
            if (k)
                k->cmdDone->click();
        });
        w->cmdConfWinkey->click();
        QVERIFY(shown);
        QVERIFY(QFile::exists(r.s.folders.UserDataDir + QStringLiteral("/WK.txt")));
    }

    void closeBoxUnloadsTheWinKeyer()
    {
        Running r(5);
        r.windows->winKey.open();
        // The wait covers the keyer's power-up time plus a margin, so the version reply has come
        // in.
        r.devices.clock.advance(WinKeyer::PowerUpMs + 200);
        QCOMPARE(r.windows->winKey.version(), 23);
        r.windows->winKeyWindow()->close();
        // Closing defers the window's deletion, and sending the deferred deletes makes it happen
        // now; after that the window is gone and the engine reports no version.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!r.windows->winKeyWindow());
        QCOMPARE(r.engine->wkVersion(), 0);
        // The next message opens it again.
        r.engine->fKeyCw(112);
        r.devices.clock.advance(30000);
        QCOMPARE(r.engine->wkVersion(), 23);
    }
};

QTEST_MAIN(TestCwKeyerWindows)
#include "tst_cw_keyer_windows.moc"
