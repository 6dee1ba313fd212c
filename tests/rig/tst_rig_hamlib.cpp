// Polling a real peer: Hamlib's dummy rig behind rigctlcom, which answers as
// a Kenwood TS-2000 on one end of a pseudo-terminal pair. The program's rig
// link polls it, the contest desk follows the dummy's band and mode, and a
// contact logged in the window carries its frequency.

#include "../logwindow/fixture.h"
#include "app/program.h"
#include "peers.h"
#include "platform/devices/qt_devices.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// The real serial ports and timers; no sound.
class SilentQtDevices : public QtDevices {
public:
    std::unique_ptr<AudioPlayer> makeAudioPlayer() override { return std::make_unique<FakeAudioPlayer>(); }
};
} // namespace

class TestRigHamlib : public QObject {
    Q_OBJECT
private slots:
    void theLoggingWindowFollowsTheRadio()
    {
        PAL_REQUIRE_PEERS("socat", "rigctld", "rigctl", "rigctlcom");
        Peers peers;
        QString radioEnd, ourEnd;
        QVERIFY2(peers.ptyPair(radioEnd, ourEnd), qPrintable(peers.error()));
        QString server;
        QProcess *rigctld = nullptr;
        auto setRig = [&](const QStringList &args) {
            // rigctld may still be starting: try until it answers or ends.
            return QTest::qWaitFor(
                [&] {
                    return rigctld->state() == QProcess::NotRunning
                           || Peers::run("rigctl", QStringList{"-m", "2", "-r", server} + args);
                },
                20000)
                   && rigctld->state() != QProcess::NotRunning;
        };
        // A narrow passband first: the TS-2000 front end fails on wide ones.
        const QStringList firstSetting{"M", "CW", "100", "F", "14025000"};
        // The port was free when chosen, but another program may take it
        // before rigctld does, which then ends: another port is chosen.
        for (int tries = 0; tries < 5; ++tries) {
            const QString port = QString::number(Peers::freePort());
            server = QStringLiteral("127.0.0.1:") + port;
            rigctld = peers.start("rigctld", {"-m", "1", "-T", "127.0.0.1", "-t", port});
            QVERIFY2(rigctld, qPrintable(peers.error()));
            if (setRig(firstSetting))
                break;
            QVERIFY2(rigctld->state() == QProcess::NotRunning,
                     qPrintable(QStringLiteral("rigctld on %1 did not take a setting within 20 s").arg(server)));
            qInfo("rigctld on %s ended at its start: %s", qPrintable(server), rigctld->readAll().constData());
        }
        QVERIFY2(rigctld->state() != QProcess::NotRunning, "rigctld did not start on any of five ports");
        QVERIFY2(peers.start("rigctlcom", {"-m", "2", "-r", server, "-R", radioEnd, "-S", "4800", "-C",
                                           "cache_timeout=0"}),
                 qPrintable(peers.error()));

        Station station(LogWindowVariant::OutOfState);
        station.session->station().CurrentBand = QStringLiteral("40");
        station.session->station().CurrentMode = QStringLiteral("PH");
        station.writeLog({});
        SilentQtDevices devices;
        Program program(*station.session, devices);
        // The logging window works at the program's desk.
        LogWindowCore core(*station.session, LogWindowVariant::OutOfState, &program.services);
        station.dialogs.answers.push_back(Dialogs::Answer::Yes);
        core.beginLoad();
        core.loadLog();
        core.finishLoad();
        core.cmdLogOn_Click();

        RigController &rig = program.rig;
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
        QTRY_COMPARE_WITH_TIMEOUT(program.desk().pendingFreq(), QStringLiteral("14.025"), 5000);
        QCOMPARE(core.view.Label24, QStringLiteral("20"));

        QVERIFY2(setRig({"M", "USB", "10", "F", "7030000"}), "rigctld did not take the setting within 20 s");
        QTRY_COMPARE_WITH_TIMEOUT(band(), QStringLiteral("40"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(mode(), QStringLiteral("PH"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(program.desk().pendingFreq(), QStringLiteral("7.030"), 5000);
        QCOMPARE(core.view.Label30, QStringLiteral("PH"));

        fill(core, {QStringLiteral("K1ABC"), QStringLiteral("59"), QString(), QStringLiteral("Ashbury"),
                    QStringLiteral("59")});
        core.Mains();
        const int count = station.session->log.LogCount();
        QVERIFY(count >= 1);
        QCOMPARE(station.session->log.record(count).LogCall(), QStringLiteral("K1ABC"));
        QCOMPARE(station.session->log.record(count).LogFreq(), QStringLiteral("7.030"));
        QCOMPARE(station.session->log.record(count).LogBand(), QStringLiteral("40"));
        rig.shutdown();
    }
};

QTEST_MAIN(TestRigHamlib)
#include "tst_rig_hamlib.moc"
