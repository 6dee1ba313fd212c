// CI-V on a pseudo-terminal: our fake radio first checked against Hamlib's
// own client for an Icom that reads the frequency with command 03, then used
// as the peer of our polling; and the real port's failures.

#include "fake_icom.h"
#include "peers.h"
#include "platform/devices/qt_devices.h"
#include "rig/rig_controller.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Runs rigctl without blocking the event loop the fake radio lives on.
QByteArray rigctl(const QStringList &args)
{
    QProcess p;
    // Standard error is merged into the output, so a message rigctl prints on failure shows up in
    // the compared bytes instead of being lost.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("rigctl"), args);
    if (!p.waitForStarted(5000))
        return "not started";
    QElapsedTimer t;
    t.start();
    // Waiting with qWait keeps the event loop turning, so the FakeIcom can read rigctl's frames
    // and answer them. A blocking waitForFinished would stall the fake radio until the 15 s limit
    // ran out.
    while (p.state() != QProcess::NotRunning && t.elapsed() < 15000)
        QTest::qWait(10);
    // On a start failure or a timeout, the return is a marker text that can never equal a
    // frequency, so the caller's comparison fails and prints it.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
        return "timed out";
    }
    return p.readAll();
}

// Gathers real serial devices, fake dialogs, a registry under the given folder and a RigController
// whose links record every frequency and mode the controller reports. The stored field plays the
// stored rig type the controller reads and writes back, and it starts at "None".
struct Polling {
    QtDevices devices;
    FakeDialogs dialogs;
    Registry registry;
    QString stored = QStringLiteral("None");
    QList<float> freqs;
    QStringList modes;
    // Declared after devices, dialogs and registry because it is built from them. Members are
    // constructed in declaration order, so those three already exist when rig's constructor runs.
    RigController rig;

    explicit Polling(const QString &dir)
        : registry(dir + QStringLiteral("/reg")), rig(devices, dialogs, registry, dir, links())
    {
        rig.ensureLoaded();
    }
    RigController::Links links()
    {
        RigController::Links l;
        // The lambdas capture this, so they append to this object's own lists and read and write
        // its stored field.
        l.BandFreqConversion = [this](float &f) { freqs << f; };
        l.ModeSelection = [this](QString &m) { modes << m; };
        l.storedRigType = [this] { return stored; };
        l.setStoredRigType = [this](const QString &t) { stored = t; };
        return l;
    }
};

} // namespace

class TestRigIcom : public QObject {
    Q_OBJECT
private slots:
    void theFakeRadioAnswersHamlib_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("IC-756PROII") << "3047";
        QTest::newRow("IC-735") << "3019";
    }

    void theFakeRadioAnswersHamlib()
    {
        QFETCH(QString, model);
        PAL_REQUIRE_PEERS("socat", "rigctl");
        Peers peers;
        QString radioEnd, ourEnd;
        QVERIFY2(peers.ptyPair(radioEnd, ourEnd), qPrintable(peers.error()));
        FakeIcom radio;
        // Hamlib addresses each model at its own default CI-V address, so the fake must answer
        // there: 0x04 for model 3019 and 0x64 for 3047, as in the FE FE 04 and FE FE 64 polls of
        // the presets.
        radio.address = model == QLatin1String("3019") ? 0x04 : 0x64;
        QVERIFY(radio.open(radioEnd));
        const QStringList base = {"-m", model, "-r", ourEnd};
        // The fake starts at 14.025 MHz. A set that succeeds prints nothing, so the next check
        // expects an empty answer.
        QCOMPARE(rigctl(base + QStringList{"f"}).trimmed(), QByteArray("14025000"));
        QCOMPARE(rigctl(base + QStringList{"F", "7030000"}).trimmed(), QByteArray());
        QCOMPARE(radio.frequencyHz, qint64(7030000));
        QCOMPARE(rigctl(base + QStringList{"f"}).trimmed(), QByteArray("7030000"));
        // rigctl prints the mode and then the passband, so only the start of the answer is
        // checked.
        QVERIFY(rigctl(base + QStringList{"m"}).startsWith("CW"));
    }

    void pollingFollowsTheFakeRadio()
    {
        PAL_REQUIRE_PEERS("socat");
        Peers peers;
        QString radioEnd, ourEnd;
        QVERIFY2(peers.ptyPair(radioEnd, ourEnd), qPrintable(peers.error()));
        FakeIcom radio;
        QVERIFY(radio.open(radioEnd));

        Polling p(peers.dir());
        p.rig.List1_Click(QStringLiteral("Icom"));
        // The letter "F" polls every 50 ms, as pollIntervalMs shows in the settings tests, so each
        // 5 s wait covers many polls.
        p.rig.settings().PollRate = QStringLiteral("F");
        QVERIFY(p.rig.setPortDevice(ourEnd));
        p.rig.Command1_Click();
        QVERIFY(p.rig.isPolling());
        QTRY_COMPARE_WITH_TIMEOUT(p.rig.reading().RigFrequency, 14.025f, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(p.rig.reading().RigModeText, QStringLiteral("CW"), 5000);
        // 1296100000 Hz must read back as 1296.1 MHz, a frequency above 1 GHz. The controller
        // reports CI-V mode 0x01 as "PH".
        radio.frequencyHz = 1296100000;
        radio.mode = 0x01;
        QTRY_COMPARE_WITH_TIMEOUT(p.rig.reading().RigFrequency, 1296.1f, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(p.rig.reading().RigModeText, QStringLiteral("PH"), 5000);
        // The BandFreqConversion link got the frequency in MHz as well, not only the reading.
        QVERIFY(!p.freqs.isEmpty());
        QCOMPARE(p.freqs.back(), 1296.1f);
        // Without the bus echo the replies decode all the same.
        radio.echo = false;
        radio.frequencyHz = 7030000;
        QTRY_COMPARE_WITH_TIMEOUT(p.rig.reading().RigFrequency, 7.03f, 5000);
        p.rig.shutdown();
    }

    void aMissingDeviceIsRefused()
    {
        QTemporaryDir dir;
        Polling p(dir.path());
        p.rig.List1_Click(QStringLiteral("Kenwood"));
        // The path is accepted here even though no device is there. The failure shows only when
        // Command1_Click tries to open it.
        QVERIFY(p.rig.setPortDevice(dir.path() + QStringLiteral("/no-such-port")));
        p.rig.Command1_Click();
        QVERIFY(!p.rig.isPolling());
        // Exactly one beep and one dialog: the open failed once, and polling did not start.
        QCOMPARE(p.dialogs.beeps, 1);
        QCOMPARE(p.dialogs.titles(), QStringList({"Invalid Comm Settings."}));
    }

    void aRadioThatGoesAwayFreezesNothing()
    {
        PAL_REQUIRE_PEERS("socat");
        QTemporaryDir dir;
        // Fixed paths inside the temporary folder let the second ptyPair below make the links
        // again under the same names, which the controller already holds.
        QString radioEnd = dir.path() + QStringLiteral("/radio"), ourEnd = dir.path() + QStringLiteral("/ours");
        auto peers = std::make_unique<Peers>();
        QVERIFY2(peers->ptyPair(radioEnd, ourEnd), qPrintable(peers->error()));
        auto radio = std::make_unique<FakeIcom>();
        QVERIFY(radio->open(radioEnd));
        Polling p(dir.path());
        p.rig.List1_Click(QStringLiteral("Icom"));
        p.rig.settings().PollRate = QStringLiteral("F");
        QVERIFY(p.rig.setPortDevice(ourEnd));
        p.rig.Command1_Click();
        QTRY_COMPARE_WITH_TIMEOUT(p.rig.reading().RigFrequency, 14.025f, 5000);

        // The fake closes its end first, then socat ends and its pseudo-terminal pair goes away.
        radio.reset();
        peers.reset(); // socat ends: the radio is gone
        // The window's timers keep running while the radio is gone: a read
        // or reopen that waited for the dead port would hold the event loop
        // and starve the ticks. Counted over a few poll cycles, not timed.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);
        // 25 ticks of a 20 ms timer need at least 500 ms. They all arrive only if no read or
        // reopen holds the event loop for long.
        QTRY_VERIFY2_WITH_TIMEOUT(
            ticks >= 25,
            qPrintable(QStringLiteral("%1 of 25 ticks of a 20 ms timer came in 10 s with the radio gone").arg(ticks)),
            10000);
        QVERIFY(p.rig.isPolling());
        // A radio that vanished brings up no dialog, and polling stays on.
        QCOMPARE(p.dialogs.shown.size(), std::size_t(0));

        // Back again on the same device: polling resumes by itself.
        peers = std::make_unique<Peers>();
        QVERIFY2(peers->ptyPair(radioEnd, ourEnd), qPrintable(peers->error()));
        radio = std::make_unique<FakeIcom>();
        // A new frequency means 21.2 MHz can only come from the new fake, never from a reading
        // left over from before.
        radio->frequencyHz = 21200000;
        QVERIFY(radio->open(radioEnd));
        QTRY_COMPARE_WITH_TIMEOUT(p.rig.reading().RigFrequency, 21.2f, 8000);
        // Ends polling and closes the port before the fakes and socat are torn down.
        p.rig.Command2_Click();
    }
};

QTEST_GUILESS_MAIN(TestRigIcom)
#include "tst_rig_icom.moc"
