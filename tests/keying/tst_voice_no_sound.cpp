// The voice keyer through the real player on a machine with no sound server:
// the message does not play, push-to-talk comes up again, and the operator
// is told why once, however often the key is pressed.

#include "keying/voice_keyer.h"
#include "platform/devices/qt_audio_player.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/recording_key_line.h"
#include "support/warning_log.h"
#include "support/wave_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// A tenth of a second of silence: mono, 8 bits, 8000 Hz.
QByteArray silentWave() { return monoWave(QByteArray(800, char(0x80)), 8000, 8); }

} // namespace

class TestVoiceNoSound : public QObject {
    Q_OBJECT
private slots:
    void aMessageWithNoSoundOutputIsToldOnce()
    {
        TempTree tree;
        const QString wave = tree.write(QStringLiteral("waves/cq.wav"), silentWave());
        FakeDialogs dialogs;
        FakeScheduler scheduler;
        Registry registry(tree.root + QStringLiteral("/reg"));
        PortMap ports(registry);
        RecordingKeyLineFactory lines([&scheduler] { return scheduler.nowMs() * 1000000; });
        KeyerSettings keyer;
        keyer.phone.WaveFiles[0] = wave;
        keyer.phone.PttPort = QStringLiteral("1");
        keyer.phone.RepeatSeconds = QStringLiteral("3");
        VoiceKeyer voice(keyer, std::make_unique<QtAudioPlayer>(), std::make_unique<QtAudioPlayer>(), lines, ports,
                         scheduler, dialogs, tree.work());
        WarningLog warnings;
        for (int press = 0; press < 3; ++press) {
            voice.fKeyPhone(112);
            // A failure the output reports later comes through the event loop.
            QTRY_VERIFY2_WITH_TIMEOUT(!voice.voicePlaying(), "the player without a sound output did not stop within 20 s",
                                      20000);
            QVERIFY(!voice.pttDown());
            if (dialogs.shown.empty())
                QSKIP("a sound output played the file without a sound server");
            scheduler.advance(3000); // an F1 repeat, if one was armed
            QTRY_VERIFY2_WITH_TIMEOUT(!voice.voicePlaying(), "the repeat without a sound output did not stop within 20 s",
                                      20000);
        }
        QCOMPARE(dialogs.titles(), QStringList{"Phone Wave Selections"});
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("The wave file %1 did not play.").arg(QDir::toNativeSeparators(wave)));
        const QString reason = dialogs.shown[0].details;
        qInfo("the reason given: %s", qPrintable(reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(warnings.take().filter(QStringLiteral("Voice keyer: ")), QStringList{"Voice keyer: " + reason});
        // Push-to-talk went down for each try and came up again.
        const auto t = lines.last()->transitions();
        QVERIFY(!t.empty());
        QVERIFY(!t.back().down);
    }
};

int main(int argc, char *argv[])
{
    // No sound server: a runtime folder and a home of the test's own with no
    // server in them, the server's address pointing there, and no server
    // started on demand.
    QTemporaryDir root;
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString clientConf = root.filePath(QStringLiteral("client.conf"));
    QFile conf(clientConf);
    if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0)
        return 1;
    conf.close();
    qputenv("HOME", QFile::encodeName(root.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(runtime) + "/pulse/native");
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(clientConf));
    qunsetenv("PULSE_SINK");
    QCoreApplication app(argc, argv);
    TestVoiceNoSound test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_voice_no_sound.moc"
