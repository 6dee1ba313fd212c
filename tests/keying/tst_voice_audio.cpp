// The voice keyer through real audio: a sound server with a null output is
// started for the test, a wave file plays into it through Qt Multimedia and
// is recorded back from the output's monitor. The whole file must be heard,
// up to its final tone, and push-to-talk must stay down until the last
// sample has been played.

#include "keying/voice_keyer.h"
#include "platform/devices/qt_audio_player.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/recording_key_line.h"
#include "support/wave_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <optional>

#include <csignal>
#include <sys/prctl.h>

using namespace pal;
using namespace pal::test;

namespace {

constexpr int Rate = 22050;
constexpr double LeadHz = 440;
constexpr double FinalHz = 1500;
constexpr int Loud = 12000;   // the tones' amplitude
constexpr int Heard = 2000;   // a recorded sample above this is sound

bool haveSoundServer()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty();
}

// A mono 16-bit wave file: a tone at LeadHz, then `finalSeconds` of a tone at
// FinalHz that ends the file, so that a cut end is heard as a missing tone.
QByteArray toneWave(double seconds, double finalSeconds)
{
    const int frames = int(std::lround(seconds * Rate));
    const int finalFrom = frames - int(std::lround(finalSeconds * Rate));
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        const double hz = i < finalFrom ? LeadHz : FinalHz;
        qToLittleEndian<qint16>(qint16(std::lround(Loud * std::sin(2 * M_PI * hz * i / Rate))), pcm.data() + 2 * i);
    }
    return monoWave(pcm, Rate, 16);
}

// Records the null output's monitor and keeps, for each block that arrives,
// when it arrived, so that a sample's index can be put on the test's clock.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const QElapsedTimer &clock) : m_clock(clock)
    {
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] {
            m_raw += m_parec.readAllStandardOutput();
            // The stream began no later than this block's arrival less its
            // length so far; the block that waited least tells it best.
            // It may lie a little before the clock's start, when the
            // monitor hands over what it held before the recording began.
            const qint64 start = m_clock.nsecsElapsed() - qint64(double(m_raw.size() / 2) * 1e9 / Rate);
            m_startNs = m_startNs ? qMin(*m_startNs, start) : start;
        });
    }
    ~MonitorRecorder()
    {
        if (m_parec.state() != QProcess::NotRunning) {
            m_parec.terminate();
            m_parec.waitForFinished(5000);
        }
    }
    bool start()
    {
        m_parec.start(QStringLiteral("parec"), {"-d", "palnull.monitor", "--raw", "--format=s16le",
                                                "--rate=" + QString::number(Rate), "--channels=1",
                                                "--latency-msec=20"});
        return m_parec.waitForStarted(5000);
    }
    // The time on the test's clock at which sample `i` was played.
    qint64 sampleNs(qsizetype i) const { return m_startNs.value_or(0) + qint64(double(i) * 1e9 / Rate); }
    // Whether the recording has reached the time `ns`.
    bool reached(qint64 ns) const { return m_startNs && sampleNs(samples()) >= ns; }
    qsizetype samples() const { return m_raw.size() / 2; }
    int at(qsizetype i) const { return qFromLittleEndian<qint16>(m_raw.constData() + 2 * i); }

    // The first and the last sample that is sound; -1 when all is silence.
    std::pair<qsizetype, qsizetype> soundSpan() const
    {
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < samples(); ++i) {
            if (qAbs(at(i)) > Heard) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        return {first, last};
    }
    // The tone's pitch over `seconds` before sample `end`, from its zero crossings.
    double pitchBefore(qsizetype end, double seconds) const
    {
        const qsizetype from = qMax<qsizetype>(0, end - qsizetype(seconds * Rate));
        int crossings = 0;
        for (qsizetype i = from + 1; i <= end; ++i)
            crossings += (at(i - 1) < 0) != (at(i) < 0) ? 1 : 0;
        return crossings / 2.0 / (double(end - from) / Rate);
    }

private:
    const QElapsedTimer &m_clock;
    QProcess m_parec;
    QByteArray m_raw;
    std::optional<qint64> m_startNs; // none until the first block has come
};

// A sound server of the test's own with a null output, a child of the test
// that ends with it, found through the runtime folder the test sets.
class SoundServer {
public:
    ~SoundServer() { stop(); }
    // Starts the server and waits until it takes clients; the reason when it
    // does not.
    QString start(const QString &runtimeDir)
    {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Should the test die, the server goes with it.
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_server.start(QStringLiteral("pulseaudio"),
                       {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--log-target=stderr",
                        "--log-level=error", "-L", "module-null-sink sink_name=palnull", "-L",
                        "module-native-protocol-unix"});
        if (!m_server.waitForStarted(10000))
            return QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
        const QString socket = runtimeDir + QStringLiteral("/pulse/native");
        if (!QTest::qWaitFor([&] { return QFile::exists(socket) || m_server.state() == QProcess::NotRunning; },
                             20000))
            return QStringLiteral("the sound server's socket %1 did not appear within 20 s").arg(socket);
        if (m_server.state() == QProcess::NotRunning)
            return QStringLiteral("pulseaudio ended at its start (exit status %1)").arg(m_server.exitCode());
        return {};
    }
    // Ends the server and waits until it has, so that nothing of it is left
    // in the runtime folder when that goes.
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

private:
    QProcess m_server;
};

} // namespace

class TestVoiceAudio : public QObject {
    Q_OBJECT
    SoundServer m_server;
private slots:
    void initTestCase()
    {
        if (!haveSoundServer()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("pulseaudio and parec are needed (Debian packages pulseaudio, pulseaudio-utils)");
            QSKIP("pulseaudio and parec are not installed");
        }
        const QString failure = m_server.start(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase() { m_server.stop(); }

    // A function-key message keys push-to-talk; a navigation prompt plays on
    // its own player and keys nothing. Both are heard to their last tone.
    void theWholeFileIsHeard_data()
    {
        QTest::addColumn<bool>("message");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("finalSeconds");
        QTest::newRow("2 s message on F1") << true << 2.0 << 0.2;
        QTest::newRow("300 ms prompt") << false << 0.3 << 0.1;
    }
    void theWholeFileIsHeard()
    {
        QFETCH(bool, message);
        QFETCH(double, seconds);
        QFETCH(double, finalSeconds);
        TempTree tree;
        const QString name = message ? QStringLiteral("message") : QStringLiteral("Dupe");
        tree.write(QStringLiteral("work/") + name + QStringLiteral(".wav"), toneWave(seconds, finalSeconds));
        QElapsedTimer clock;
        clock.start();
        FakeDialogs dialogs;
        FakeScheduler scheduler;
        Registry registry(tree.root + QStringLiteral("/reg"));
        PortMap ports(registry);
        RecordingKeyLineFactory lines([&clock] { return clock.nsecsElapsed(); });
        KeyerSettings keyer;
        keyer.phone.WaveFiles[0] = tree.work() + QStringLiteral("/message.wav");
        keyer.phone.PttPort = QStringLiteral("1");
        auto messages = std::make_unique<QtAudioPlayer>();
        auto prompts = std::make_unique<QtAudioPlayer>();
        QSignalSpy ended(message ? messages.get() : prompts.get(), &AudioPlayer::finished);
        QSignalSpy failed(message ? messages.get() : prompts.get(), &AudioPlayer::failed);
        VoiceKeyer voice(keyer, std::move(messages), std::move(prompts), lines, ports, scheduler, dialogs,
                         tree.work());

        MonitorRecorder recorder(clock);
        QVERIFY2(recorder.start(), "parec did not start within 5 s");
        QTRY_VERIFY2_WITH_TIMEOUT(recorder.reached(0), "the monitor's recording did not begin within 20 s", 20000);
        if (message) {
            voice.fKeyPhone(112);
            QVERIFY(voice.pttDown());
        } else {
            voice.BlindKeyPhone(name);
        }
        QVERIFY2(ended.wait(20000), "the player did not say within 20 s that the file had ended");
        QCOMPARE(failed.count(), 0);
        const qint64 endNs = clock.nsecsElapsed();
        // A little of the silence after the end is recorded as well.
        QTRY_VERIFY2_WITH_TIMEOUT(recorder.reached(endNs + 300000000),
                                  "the recording did not reach 300 ms past the end within 10 s", 10000);

        const auto [first, last] = recorder.soundSpan();
        QVERIFY2(first >= 0, "nothing was heard");
        const double heard = double(last - first) / Rate;
        qInfo("heard %.1f ms of a %.1f ms file", heard * 1000, seconds * 1000);
        // The sound server's own player is heard for about 1990 ms of a 2 s
        // file; a cut end loses more than 100 ms.
        QVERIFY2(heard >= seconds - 0.05,
                 qPrintable(QStringLiteral("heard %1 ms of a %2 ms file").arg(heard * 1000).arg(seconds * 1000)));
        const double finalPitch = recorder.pitchBefore(last, qMin(0.05, finalSeconds / 2));
        QVERIFY2(qAbs(finalPitch - FinalHz) < 200,
                 qPrintable(QStringLiteral("the sound ends at %1 Hz, not on the final tone").arg(finalPitch)));

        if (!message) {
            QVERIFY(lines.made.empty());
            return;
        }
        // Push-to-talk went up only once the last sample had been played
        // (the monitor hands a sample over within its 20 ms latency).
        QVERIFY(!voice.pttDown());
        const auto transitions = lines.last()->transitions();
        QCOMPARE(transitions.size(), size_t(2));
        QVERIFY(transitions[0].down && !transitions[1].down);
        const qint64 lastSoundNs = recorder.sampleNs(last);
        qInfo("push-to-talk up %.1f ms after the last sample was played",
              double(transitions[1].tNs - lastSoundNs) / 1e6);
        QVERIFY2(transitions[1].tNs >= lastSoundNs - 30000000,
                 qPrintable(QStringLiteral("push-to-talk went up %1 ms before the sound ended")
                                .arg(double(lastSoundNs - transitions[1].tNs) / 1e6)));
    }

    // The prompt shipped with the program plays through the real device.
    void theShippedCallPromptPlays()
    {
        TempTree tree;
        QElapsedTimer clock;
        clock.start();
        FakeDialogs dialogs;
        FakeScheduler scheduler;
        Registry registry(tree.root + QStringLiteral("/reg"));
        PortMap ports(registry);
        RecordingKeyLineFactory lines([&clock] { return clock.nsecsElapsed(); });
        KeyerSettings keyer;
        auto prompts = std::make_unique<QtAudioPlayer>();
        QSignalSpy ended(prompts.get(), &AudioPlayer::finished);
        VoiceKeyer voice(keyer, std::make_unique<QtAudioPlayer>(), std::move(prompts), lines, ports, scheduler,
                         dialogs, QStringLiteral(PAL_DATA_DIR));
        MonitorRecorder recorder(clock);
        QVERIFY2(recorder.start(), "parec did not start within 5 s");
        QTRY_VERIFY2_WITH_TIMEOUT(recorder.reached(0), "the monitor's recording did not begin within 20 s", 20000);
        voice.BlindKeyPhone(QStringLiteral("Call"));
        QVERIFY2(ended.wait(20000), "the player did not say within 20 s that the prompt had ended");
        const qint64 endNs = clock.nsecsElapsed();
        QTRY_VERIFY2_WITH_TIMEOUT(recorder.reached(endNs + 200000000),
                                  "the recording did not reach 200 ms past the end within 10 s", 10000);
        int peak = 0;
        for (qsizetype i = 0; i < recorder.samples(); ++i)
            peak = qMax(peak, qAbs(recorder.at(i)));
        QVERIFY2(peak > 1000, qPrintable(QStringLiteral("peak %1").arg(peak)));
    }
};

int main(int argc, char *argv[])
{
    // A sound server of the test's own, found through its runtime folder.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(runtime.path()) + "/pulse/native");
    qunsetenv("PULSE_SINK");
    QCoreApplication app(argc, argv);
    TestVoiceAudio test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_voice_audio.moc"
