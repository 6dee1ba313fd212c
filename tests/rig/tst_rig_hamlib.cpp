// Polling a real peer: Hamlib's dummy rig behind rigctlcom, which answers as
// a Kenwood TS-2000 on one end of a pseudo-terminal pair. The logging window
// follows the dummy's band and mode, and a contact carries its frequency.

#include "../logwindow/fixture.h"
#include "peers.h"
#include "platform/devices/qt_devices.h"
#include "rig/rig_controller.h"
#include "app/form1.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestRigHamlib : public QObject {
    Q_OBJECT
private slots:
    void theLoggingWindowFollowsTheRadio()
    {
        PAL_REQUIRE_PEERS("socat", "rigctld", "rigctl", "rigctlcom");
        Peers peers;
        QString radioEnd, ourEnd;
        QVERIFY(peers.ptyPair(radioEnd, ourEnd));
        const QString port = QString::number(Peers::freePort());
        const QString server = QStringLiteral("127.0.0.1:") + port;
        QVERIFY(peers.start("rigctld", {"-m", "1", "-T", "127.0.0.1", "-t", port}));
        auto setRig = [&](const QStringList &args) {
            // rigctld may still be starting: try for a few seconds.
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 5000) {
                if (Peers::run("rigctl", QStringList{"-m", "2", "-r", server} + args))
                    return true;
                QTest::qWait(100);
            }
            return false;
        };
        // A narrow passband first: the TS-2000 front end fails on wide ones.
        QVERIFY(setRig({"M", "CW", "100", "F", "14025000"}));
        QVERIFY(peers.start("rigctlcom", {"-m", "2", "-r", server, "-R", radioEnd, "-S", "4800", "-C",
                                          "cache_timeout=0"}));

        OnAirStation station(false);
        station.session->station().CurrentBand = QStringLiteral("40");
        station.session->station().CurrentMode = QStringLiteral("PH");
        Form1 form1(station.session->prefs);
        form1.setLoggingWindow(station.core.get());

        QtDevices devices;
        Registry registry(peers.dir() + QStringLiteral("/reg"));
        QString stored = QStringLiteral("None");
        RigController::Links links;
        links.BandFreqConversion = [&](float &f) { form1.BandFreqConversion(f); };
        links.ModeSelection = [&](QString &m) { form1.ModeSelection(m); };
        links.storedRigType = [&] { return stored; };
        links.setStoredRigType = [&](const QString &t) { stored = t; };
        RigController rig(devices, station.dialogs, registry, peers.dir(), links);
        const std::size_t boxes = station.dialogs.shown.size();
        rig.ensureLoaded();
        rig.List1_Click(QStringLiteral("Kenwood"));
        QVERIFY(rig.setPortDevice(ourEnd));
        rig.Command1_Click();
        QVERIFY(rig.isPolling());
        QCOMPARE(station.dialogs.shown.size(), boxes);

        auto band = [&] { return station.session->station().CurrentBand; };
        auto mode = [&] { return station.session->station().CurrentMode; };
        QTRY_COMPARE_WITH_TIMEOUT(band(), QStringLiteral("20"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(mode(), QStringLiteral("CW"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(station.core->pendingFreq(), QStringLiteral("14.025"), 5000);

        QVERIFY(setRig({"M", "USB", "10", "F", "7030000"}));
        QTRY_COMPARE_WITH_TIMEOUT(band(), QStringLiteral("40"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(mode(), QStringLiteral("PH"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(station.core->pendingFreq(), QStringLiteral("7.030"), 5000);

        fill(*station.core, {QStringLiteral("K1ABC"), QStringLiteral("59"), QString(), QStringLiteral("Ashbury"),
                             QStringLiteral("59")});
        station.core->Mains();
        const int count = station.session->log.LogCount();
        QVERIFY(count >= 1);
        QCOMPARE(station.session->log.record(count).LogCall(), QStringLiteral("K1ABC"));
        QCOMPARE(station.session->log.record(count).LogFreq(), QStringLiteral("7.030"));
        QCOMPARE(station.session->log.record(count).LogBand(), QStringLiteral("40"));
        rig.shutdown();
    }
};

QTEST_GUILESS_MAIN(TestRigHamlib)
#include "tst_rig_hamlib.moc"
