// The voice keyer through real audio: a sound server with a null output is
// started for the test, a prompt file plays into it through Qt Multimedia
// and is recorded back from the output's monitor, and push-to-talk stays
// down for as long as the file plays.

#include "keying/voice_keyer.h"
#include "platform/devices/qt_audio_player.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/recording_key_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

bool haveSoundServer()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty();
}

// The loudest 16-bit sample of a raw recording.
int loudest(const QByteArray &raw)
{
    int peak = 0;
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(raw.constData() + i))));
    return peak;
}

} // namespace

class TestVoiceAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!haveSoundServer()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("pulseaudio and parec are needed (Debian packages pulseaudio, pulseaudio-utils)");
            QSKIP("pulseaudio and parec are not installed");
        }
        const int started = QProcess::execute(
            QStringLiteral("pulseaudio"),
            {"-n", "--daemonize=yes", "--exit-idle-time=-1", "--disallow-exit", "--log-target=stderr",
             "--log-level=error", "-L", "module-null-sink sink_name=palnull", "-L", "module-native-protocol-unix"});
        QCOMPARE(started, 0);
    }

    void cleanupTestCase()
    {
        if (haveSoundServer())
            QProcess::execute(QStringLiteral("pulseaudio"), {"-k"});
    }

    void aMessagePlaysWhilePushToTalkIsDown()
    {
        TempTree tree;
        const QString wave = QStringLiteral(PAL_DATA_DIR) + QStringLiteral("/Call.wav");
        QVERIFY(QFile::exists(wave));
        QElapsedTimer clock;
        clock.start();
        FakeDialogs dialogs;
        FakeScheduler scheduler;
        Registry registry(tree.root + QStringLiteral("/reg"));
        PortMap ports(registry);
        RecordingKeyLineFactory lines([&clock] { return clock.nsecsElapsed(); });
        KeyerSettings keyer;
        keyer.phone.WaveFiles[0] = wave;
        keyer.phone.PttPort = QStringLiteral("1");
        VoiceKeyer voice(keyer, std::make_unique<QtAudioPlayer>(), nullptr, lines, ports, scheduler, dialogs,
                         tree.work());

        QProcess recorder;
        recorder.start(QStringLiteral("parec"), {"-d", "palnull.monitor", "--raw", "--format=s16le", "--rate=22050",
                                                 "--channels=1", "--latency-msec=20"});
        QVERIFY(recorder.waitForStarted(5000));
        QSignalSpy ptt(&voice, &VoiceKeyer::pttChanged);
        voice.fKeyPhone(112);
        QVERIFY(voice.pttDown());
        QTRY_COMPARE_WITH_TIMEOUT(ptt.count(), 2, 10000);
        QVERIFY(!voice.pttDown());
        const auto transitions = lines.last()->transitions();
        QCOMPARE(transitions.size(), size_t(2));
        const double keyedSeconds = double(transitions[1].tNs - transitions[0].tNs) / 1e9;
        // The file holds about three quarters of a second of speech.
        const double fileSeconds = double(QFile(wave).size() - 44) / (22050 * 2);
        QVERIFY2(keyedSeconds > fileSeconds * 0.8 && keyedSeconds < fileSeconds + 2.0,
                 qPrintable(QStringLiteral("keyed %1 s for a %2 s file").arg(keyedSeconds).arg(fileSeconds)));
        recorder.terminate();
        QVERIFY(recorder.waitForFinished(5000));
        const QByteArray recorded = recorder.readAllStandardOutput();
        QVERIFY2(loudest(recorded) > 1000, qPrintable(QStringLiteral("peak %1 in %2 bytes")
                                                          .arg(loudest(recorded))
                                                          .arg(recorded.size())));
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
