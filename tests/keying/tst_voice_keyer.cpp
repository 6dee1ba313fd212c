// The voice keyer with a scripted player and recording push-to-talk lines:
// which line goes down for which settings, that it always comes up again,
// the F1 repeat on a fake clock, port failures told at every key with their
// reason, a message that does not play told once for each reason, and the
// navigation prompts.

#include "keying/voice_keyer.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/recording_key_line.h"
#include "support/warning_log.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

constexpr int F1 = 112, F2 = 113, F3 = 114, F9 = 120;

const QString PhoneInvalidText =
    QStringLiteral("The port you have selected for Phone keying is invalid.  Please select another or enter 0 for none.");

struct Rig {
    TempTree tree;
    FakeDialogs dialogs;
    FakeScheduler clock;
    Registry registry{tree.root + QStringLiteral("/reg")};
    PortMap ports{registry};
    RecordingKeyLineFactory lines{[this] { return clock.nowMs() * 1000000; }};
    KeyerSettings keyer;
    FakeAudioPlayer *messages = nullptr;
    FakeAudioPlayer *prompts = nullptr;
    std::unique_ptr<VoiceKeyer> voice;

    Rig()
    {
        auto m = std::make_unique<FakeAudioPlayer>();
        auto p = std::make_unique<FakeAudioPlayer>();
        messages = m.get();
        prompts = p.get();
        for (int i = 0; i < 9; ++i)
            keyer.phone.WaveFiles[size_t(i)] = tree.write(QStringLiteral("waves/f%1.wav").arg(i + 1), "RIFF");
        keyer.phone.PttPort = QStringLiteral("0");
        keyer.phone.PttLine = 0;
        voice = std::make_unique<VoiceKeyer>(keyer, std::move(m), std::move(p), lines, ports, clock, dialogs,
                                             tree.work());
    }

    // The lines that are down now, as "kind device".
    QStringList down() const
    {
        QStringList out;
        for (RecordingKeyLine *l : lines.made)
            if (l->isOpen() && l->down())
                out << QStringLiteral("%1 %2").arg(int(l->kind())).arg(l->device());
        return out;
    }
};

QString lineName(KeyLineKind kind, const QString &device) { return QStringLiteral("%1 %2").arg(int(kind)).arg(device); }

} // namespace

class TestVoiceKeyer : public QObject {
    Q_OBJECT
private slots:
    void pushToTalkFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("keyed");
        const QString rts2 = lineName(KeyLineKind::SerialRts, "/dev/ttyS1");
        const QString dtr2 = lineName(KeyLineKind::SerialDtr, "/dev/ttyS1");
        const QString lpt = lineName(KeyLineKind::Parallel, "/dev/parport0");
        QTest::newRow("no port, no line: manual or VOX") << "0" << 0 << QStringList();
        QTest::newRow("RTS on port 2") << "2" << 0 << QStringList{rts2};
        QTest::newRow("DTR on port 2") << "2" << 1 << QStringList{dtr2};
        QTest::newRow("no option keys RTS") << "2" << int(PhoneSettingsRecord::NoPttLine) << QStringList{rts2};
        QTest::newRow("parallel only") << "0" << 2 << QStringList{lpt};
        QTest::newRow("serial RTS and parallel together") << "2" << 2 << QStringList{rts2, lpt};
        QTest::newRow("port field not a number") << "x" << 0 << QStringList();
    }
    void pushToTalkFollowsTheSettings()
    {
        QFETCH(QString, port);
        QFETCH(int, line);
        QFETCH(QStringList, keyed);
        Rig r;
        r.keyer.phone.PttPort = port;
        r.keyer.phone.PttLine = line;
        r.voice->fKeyPhone(F2);
        QCOMPARE(r.messages->played, QStringList{r.keyer.phone.WaveFiles[1]});
        QVERIFY(r.voice->voicePlaying());
        QCOMPARE(r.down(), keyed);
        QCOMPARE(r.voice->pttDown(), !keyed.isEmpty());
        // The end of the file drops push-to-talk at once.
        r.messages->finish();
        QCOMPARE(r.down(), QStringList());
        QVERIFY(!r.voice->pttDown());
    }

    void onlyTheMessageKeysPlay()
    {
        Rig r;
        for (int key : {111, 121, 122, 0})
            r.voice->fKeyPhone(key);
        QVERIFY(r.messages->played.isEmpty());
        QCOMPARE(r.messages->stops, 0);
        r.voice->fKeyPhone(F9);
        QCOMPARE(r.messages->played, QStringList{r.keyer.phone.WaveFiles[8]});
    }

    void pushToTalkComesUpOnEveryWayOut_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("playback fails") << "fail";
        QTest::newRow("a key with no file") << "blank";
        QTest::newRow("the keyer goes") << "destroy";
        QTest::newRow("the port closes") << "close";
    }
    void pushToTalkComesUpOnEveryWayOut()
    {
        QFETCH(QString, how);
        Rig r;
        r.keyer.phone.PttPort = QStringLiteral("1");
        r.keyer.phone.PttLine = 2;
        r.voice->fKeyPhone(F1);
        QCOMPARE(r.down().size(), 2);
        if (how == "esc") {
            r.voice->stopVoice();
            QVERIFY(!r.voice->voicePlaying());
        } else if (how == "fail") {
            emit r.messages->failed(Status(StatusCode::IoError, "gone"));
        } else if (how == "blank") {
            r.keyer.phone.WaveFiles[2] = QStringLiteral("   ");
            r.voice->fKeyPhone(F1 + 2);
            QCOMPARE(r.messages->played.size(), 1); // nothing new plays
            QVERIFY(!r.voice->voicePlaying());
        } else if (how == "destroy") {
            r.voice.reset();
        } else {
            r.voice->closePttPort();
        }
        for (RecordingKeyLine *l : r.lines.made)
            QVERIFY2(!l->down(), qPrintable(l->device()));
    }

    void anUnplayableFileIsToldBeforeKeying()
    {
        Rig r;
        r.keyer.phone.PttPort = QStringLiteral("1");
        r.keyer.phone.WaveFiles[1] = r.tree.root + QStringLiteral("/missing.wav");
        r.voice->fKeyPhone(F2);
        QVERIFY(r.lines.made.empty() || !r.lines.last()->down());
        QVERIFY(r.messages->played.isEmpty());
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
        QVERIFY(r.dialogs.shown[0].text.contains(QStringLiteral("missing.wav")));
        // Told once for the same file.
        r.voice->fKeyPhone(F2);
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
        // A player that refuses the file drops the line it had raised.
        r.messages->playStatus = Status(StatusCode::IoError, "no decoder");
        r.voice->fKeyPhone(F1);
        QCOMPARE(r.down(), QStringList());
    }

    void f1RepeatsAfterItsPauseUntilAKeyEndsIt()
    {
        Rig r;
        r.keyer.phone.RepeatSeconds = QStringLiteral("10");
        r.voice->fKeyPhone(F1);
        QVERIFY(r.voice->phoneRepeatOn());
        r.clock.advance(3000);
        r.messages->finish(); // ends at 3 s
        r.clock.advance(9999);
        QCOMPARE(r.messages->played.size(), 1);
        r.clock.advance(1);
        QCOMPARE(r.messages->played.size(), 2); // 10 s after the end
        r.messages->finish();
        // A key in the logging window ends the repeat.
        r.voice->endPhoneRepeat();
        r.clock.advance(60000);
        QCOMPARE(r.messages->played.size(), 2);
        QCOMPARE(r.clock.pending(), 0);
    }

    void noRepeatWithoutAPause_data()
    {
        QTest::addColumn<QString>("pause");
        QTest::newRow("zero") << "0";
        QTest::newRow("empty") << "";
        QTest::newRow("text") << "soon";
    }
    void noRepeatWithoutAPause()
    {
        QFETCH(QString, pause);
        Rig r;
        r.keyer.phone.RepeatSeconds = pause;
        r.voice->fKeyPhone(F1);
        r.messages->finish();
        r.clock.advance(600000);
        QCOMPARE(r.messages->played.size(), 1);
    }

    void aBadPortIsToldAtEveryMessageKey()
    {
        Rig r;
        r.lines.openStatus = Status(StatusCode::NoSuchDevice, "no such port");
        QSignalSpy invalid(r.voice.get(), &VoiceKeyer::portInvalid);
        int closedOthers = 0;
        r.voice->setBeforePttOpens([&] { ++closedOthers; });
        r.keyer.phone.PttPort = QStringLiteral("7");
        // Each key finds the port closed and tries it again.
        for (int i = 0; i < 3; ++i)
            r.voice->fKeyPhone(F2);
        QCOMPARE(r.dialogs.titles(), QStringList({"Invalid port.", "Invalid port.", "Invalid port."}));
        QCOMPARE(r.dialogs.shown.back().text, PhoneInvalidText);
        QCOMPARE(r.dialogs.shown.back().details, QString("no such port"));
        QCOMPARE(r.dialogs.beeps, 3);
        QCOMPARE(invalid.count(), 3);
        QCOMPARE(closedOthers, 3); // the CW line and the WinKeyer close first
        QVERIFY(r.messages->played.isEmpty());
        for (RecordingKeyLine *l : r.lines.made)
            QVERIFY(l->events().empty());
        // So does the port field when it loses the focus.
        QVERIFY(!r.voice->OpenPttPort().ok());
        QCOMPARE(r.dialogs.titles().size(), 4);
        QCOMPARE(invalid.count(), 4);
    }

    // Each push-to-talk line that cannot be keyed shows the "Invalid port."
    // box with the reason as its details (and once on standard error); the
    // message does not play and no line stays down.
    void aPushToTalkFailureIsToldWithItsReason_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refusal"); // what the lines' open says; empty: they open
        QTest::addColumn<QString>("reason");
        const QString lock = "/dev/ttyS1 is in use: its lock file /var/lock/LCK..ttyS1 is held by jdoe, process 4242.";
        const QString lp = "Cannot open /dev/parport0: Permission denied (the port belongs to group lp).";
        QTest::newRow("serial port held by another program") << "2" << 0 << "&H378" << lock << lock;
        QTest::newRow("DTR on a port that is not there")
            << "5" << 1 << "&H378" << "Cannot open /dev/ttyS4: No such file or directory"
            << "Cannot open /dev/ttyS4: No such file or directory";
        QTest::newRow("parallel port in group lp") << "0" << 2 << "&H378" << lp << lp;
        QTest::newRow("parallel address not a number")
            << "0" << 2 << "LPT1" << "" << "The parallel port address \"LPT1\" is not a number.";
    }
    void aPushToTalkFailureIsToldWithItsReason()
    {
        QFETCH(QString, port);
        QFETCH(int, line);
        QFETCH(QString, address);
        QFETCH(QString, refusal);
        QFETCH(QString, reason);
        Rig r;
        r.ports.procParportDir = r.tree.root + "/none";
        r.keyer.phone.PttPort = port;
        r.keyer.phone.PttLine = line;
        r.keyer.phone.ParallelAddress = address;
        if (!refusal.isEmpty())
            r.lines.openStatus = Status(StatusCode::PermissionDenied, refusal);
        WarningLog warnings;
        QSignalSpy invalid(r.voice.get(), &VoiceKeyer::portInvalid);
        r.voice->fKeyPhone(F2);
        QCOMPARE(r.dialogs.titles(), QStringList{"Invalid port."});
        QCOMPARE(r.dialogs.shown[0].text, PhoneInvalidText);
        QCOMPARE(r.dialogs.shown[0].details, reason);
        QCOMPARE(warnings.take(), QStringList{"Push-to-talk port: " + reason});
        QCOMPARE(r.dialogs.beeps, 1);
        QCOMPARE(invalid.count(), 1);
        QVERIFY(r.messages->played.isEmpty());
        QCOMPARE(r.down(), QStringList());
        QVERIFY(!r.voice->pttDown());
    }

    // A push-to-talk line refused because the program is ending is no fault
    // of the settings: no box, no beep, no settings window, one line on
    // standard error; nothing plays.
    void aPushToTalkRefusedAtTheEndIsNoFaultOfTheSettings()
    {
        Rig r;
        r.keyer.phone.PttPort = QStringLiteral("2");
        r.keyer.phone.PttLine = 0;
        const QString ending = QStringLiteral("The program is ending: /dev/ttyS1 is not taken.");
        r.lines.openStatus = Status(StatusCode::Stopping, ending);
        WarningLog warnings;
        QSignalSpy invalid(r.voice.get(), &VoiceKeyer::portInvalid);
        r.voice->fKeyPhone(F2);
        QVERIFY(r.dialogs.shown.empty());
        QCOMPARE(r.dialogs.beeps, 0);
        QCOMPARE(invalid.count(), 0);
        QCOMPARE(warnings.take(), QStringList{"Push-to-talk port: " + ending});
        QVERIFY(r.messages->played.isEmpty());
        QVERIFY(!r.voice->pttDown());
    }

    // A message the player cannot play (no sound output, a file it cannot
    // decode) drops push-to-talk and is told, on the voice keyer's box and on
    // standard error, once for each reason: the same reason again says
    // nothing, another reason is told, and once a message has played to its
    // end the next failure is told again.
    void aMessageThatDoesNotPlayIsToldOncePerReason()
    {
        Rig r;
        r.keyer.phone.PttPort = QStringLiteral("1");
        WarningLog warnings;
        const Status noSound(StatusCode::NoSuchDevice, "There is no sound output.");
        r.messages->playStatus = noSound;
        r.voice->fKeyPhone(F1);
        QCOMPARE(r.dialogs.titles(), QStringList{"Phone Wave Selections"});
        QCOMPARE(r.dialogs.shown[0].text,
                 QStringLiteral("The wave file %1 did not play.").arg(QDir::toNativeSeparators(r.keyer.phone.WaveFiles[0])));
        QCOMPARE(r.dialogs.shown[0].details, noSound.message());
        QCOMPARE(warnings.take(), QStringList{"Voice keyer: There is no sound output."});
        QCOMPARE(r.down(), QStringList());
        QCOMPARE(r.lines.last()->transitions().size(), size_t(2)); // keyed, then up again
        // The same reason on another key: nothing more.
        r.voice->fKeyPhone(F2);
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
        QVERIFY(warnings.take().isEmpty());
        QCOMPARE(r.down(), QStringList());
        // Another reason is told.
        const Status undecodable(StatusCode::InvalidArgument, "The sound file f2.wav cannot be played. Not a wave file.");
        r.messages->playStatus = undecodable;
        r.voice->fKeyPhone(F2);
        QCOMPARE(r.dialogs.shown.size(), size_t(2));
        QCOMPARE(r.dialogs.shown[1].details, undecodable.message());
        QCOMPARE(warnings.take(), QStringList{"Voice keyer: " + undecodable.message()});
        // A message that plays to its end: the first reason is told again.
        r.messages->playStatus = Status::success();
        r.voice->fKeyPhone(F3);
        r.messages->finish();
        r.messages->playStatus = noSound;
        r.voice->fKeyPhone(F1);
        QCOMPARE(r.dialogs.shown.size(), size_t(3));
        QCOMPARE(r.dialogs.shown[2].details, noSound.message());
    }

    // The F1 repeat over a sound output that breaks off every time: push-to-
    // talk comes up after each try and one box tells why; a message that
    // plays to its end lets the next break be told.
    void anF1RepeatThatKeepsFailingIsToldOnce()
    {
        Rig r;
        r.keyer.phone.PttPort = QStringLiteral("1");
        r.keyer.phone.RepeatSeconds = QStringLiteral("5");
        WarningLog warnings;
        const Status broke(StatusCode::IoError, "The sound output Null Output stopped playing f1.wav.");
        r.voice->fKeyPhone(F1);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(r.voice->pttDown());
            r.messages->fail(broke);
            QVERIFY(!r.voice->pttDown());
            r.clock.advance(5000); // the repeat comes round
        }
        QCOMPARE(r.messages->played.size(), 5);
        QCOMPARE(r.dialogs.titles(), QStringList{"Phone Wave Selections"});
        QCOMPARE(r.dialogs.shown[0].text,
                 QStringLiteral("The wave file %1 did not play.").arg(QDir::toNativeSeparators(r.keyer.phone.WaveFiles[0])));
        QCOMPARE(r.dialogs.shown[0].details, broke.message());
        QCOMPARE(warnings.take(), QStringList{"Voice keyer: " + broke.message()});
        r.messages->finish();
        r.clock.advance(5000);
        r.messages->fail(broke);
        QCOMPARE(r.dialogs.shown.size(), size_t(2));
        r.voice->endPhoneRepeat();
    }

    // A bad port plays nothing, so the F1 repeat has no end of a message to
    // come round from: one box, whether the port was bad at the key or went
    // while the message before played.
    void theF1RepeatStopsAtABadPort_data()
    {
        QTest::addColumn<bool>("wentWhilePlaying");
        QTest::newRow("bad at the key") << false;
        QTest::newRow("went while the message before played") << true;
    }
    void theF1RepeatStopsAtABadPort()
    {
        QFETCH(bool, wentWhilePlaying);
        Rig r;
        r.keyer.phone.PttPort = QStringLiteral("3");
        r.keyer.phone.RepeatSeconds = QStringLiteral("10");
        const Status gone(StatusCode::NoSuchDevice, "no such port");
        if (wentWhilePlaying) {
            r.voice->fKeyPhone(F1);
            QCOMPARE(r.messages->played.size(), 1);
            // Dropping push-to-talk at the end fails: the line closes itself.
            r.lines.last()->failFromWrite = 2;
            r.lines.openStatus = gone;
            r.messages->finish();
            QVERIFY(!r.lines.last()->isOpen());
            r.clock.advance(10000);
        } else {
            r.lines.openStatus = gone;
            r.voice->fKeyPhone(F1);
        }
        QCOMPARE(r.dialogs.titles(), QStringList{"Invalid port."});
        r.clock.advance(600000);
        QCOMPARE(r.dialogs.titles().size(), 1);
        QCOMPARE(r.clock.pending(), 0);
        QCOMPARE(r.messages->played.size(), wentWhilePlaying ? 1 : 0);
        QCOMPARE(r.down(), QStringList());
    }

    void promptsPlayFromTheWorkingFolderAndCutEachOtherShort()
    {
        Rig r;
        r.tree.write("work/call.WAV", "RIFF");
        r.voice->BlindKeyPhone(QStringLiteral("Call"));
        QCOMPARE(r.prompts->played, QStringList{r.tree.work() + "/call.WAV"});
        r.voice->BlindKeyPhone(QStringLiteral("Dupe"));
        QCOMPARE(r.prompts->stops, 1);
        QVERIFY(r.lines.made.empty()); // prompts never key the transmitter
    }

    void navigationLevelsSpeakTheirPrompts_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("prompts");
        QTest::newRow("off") << 0 << QStringList{"NavDis"};
        QTest::newRow("call only: NavEn to its end, then Call") << 1 << QStringList{"NavEn", "Call"};
        QTest::newRow("all fields") << 2 << QStringList{"NavEn"};
        QTest::newRow("unknown level") << 3 << QStringList();
    }
    void navigationLevelsSpeakTheirPrompts()
    {
        QFETCH(int, level);
        QFETCH(QStringList, prompts);
        Rig r;
        r.voice->speakNavigationLevel(level);
        if (level == 1) {
            QCOMPARE(r.prompts->played.size(), 1); // "Call" waits for the end of "NavEn"
            r.prompts->finish();
        }
        QStringList names;
        for (const QString &p : r.prompts->played)
            names << QFileInfo(p).completeBaseName();
        QCOMPARE(names, prompts);
    }
};

QTEST_GUILESS_MAIN(TestVoiceKeyer)
#include "tst_voice_keyer.moc"
