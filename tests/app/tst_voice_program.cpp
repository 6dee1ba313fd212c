// The program's voice keyer end to end: a function key in phone mode keys
// push-to-talk and plays through the devices' player, Esc stops it, the
// entry fields speak their names at the navigation level, and the menu items
// and Ctrl+P reach the voice keyer's windows.

#include "app/program.h"
#include "keying/ui/blind_frm.h"
#include "keying/ui/phone_frm.h"
#include "logwindow/ui/outfrm.h"
#include "logwindow/window_fixture.h"
#include "support/fake_devices.h"
#include "support/recording_key_line.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Builds a phone-mode out-of-state station whose logging window is loaded and wired to a Program
// that uses fake audio players and recording key lines.
struct VoiceStation {
    Station s{LogWindowVariant::OutOfState};
    FakeDevices devices;
    RecordingKeyLineFactory lines{[] { return qint64(0); }};
    std::unique_ptr<Program> program;
    std::unique_ptr<Outfrm> w;

    explicit VoiceStation(int navLevel = 0)
    {
        s.session->station().CurrentMode = QStringLiteral("PH");
        s.session->prefs.VoiceNavLevel = quint8(navLevel);
        KeyerSettings &k = s.session->keyer;
        // Only the four bytes "RIFF" are written. The tests compare the path handed to the player,
        // not any audio. Slot 1 is the one F2 is expected to play.
        k.phone.WaveFiles[1] = s.tree.write(QStringLiteral("work/cq.wav"), "RIFF");
        // The first test expects port "3" to key the line on "/dev/ttyS2".
        k.phone.PttPort = QStringLiteral("3");
        program = std::make_unique<Program>(*s.session, devices, &lines);
        w = std::make_unique<Outfrm>(*s.session, &program->services);
        program->services.setWindow(w.get());
        program->form1.setLoggingWindow(&w->core);
        // The Yes answer is queued before Form_Load so it is already waiting for any question
        // Form_Load asks.
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
    }
    // The messages player is the first one the devices made and the prompts player is the second,
    // as the tests read them.
    FakeAudioPlayer *messages() const { return devices.audioPlayers.at(0); }
    FakeAudioPlayer *prompts() const { return devices.audioPlayers.at(1); }
};

} // namespace

class TestVoiceProgram : public QObject {
    Q_OBJECT
private slots:
    void aFunctionKeyPlaysWithPushToTalkAndEscStopsIt()
    {
        VoiceStation v;
        QTest::keyClick(v.w->txtCall, Qt::Key_F2);
        QCOMPARE(v.messages()->played, QStringList{v.s.session->keyer.phone.WaveFiles[1]});
        // last() is the most recently made key line, the one F2 keyed for push-to-talk.
        QCOMPARE(v.lines.last()->device(), QStringLiteral("/dev/ttyS2"));
        QVERIFY(v.lines.last()->down());
        QTest::keyClick(v.w->txtCall, Qt::Key_Escape);
        QVERIFY(!v.messages()->playing());
        QVERIFY(!v.lines.last()->down());
    }

    void fieldsSpeakTheirNamesAtTheLevel()
    {
        // Navigation level 2 makes the entry fields speak their names when focus reaches them.
        VoiceStation v(2);
        v.s.tree.write(QStringLiteral("work/Call.wav"), "RIFF");
        // Clears what loading the window already played, so that only the two focus moves below
        // are counted.
        v.prompts()->played.clear();
        v.w->core.moveFocus(EntryField::txtRSTR);
        v.w->core.moveFocus(EntryField::txtCall);
        QStringList names;
        for (const QString &p : v.prompts()->played)
            names << QFileInfo(p).completeBaseName();
        QCOMPARE(names, QStringList({"RstRcvd", "Call"}));
        // made stays empty only if no key line was created at all.
        QVERIFY(v.lines.made.empty()); // prompts never key the transmitter
    }

    void menusAndCtrlPOpenTheWindows()
    {
        VoiceStation v;
        // The menu item shows the voice keyer settings modally.
        bool modal = false;
        // A zero timer fires from the event loop that a modal dialog spins, so it sees the dialog
        // while trigger() is still blocked, and closing it lets trigger() return. If the window
        // were not modal, no loop would run before the check and modal would stay false.
        QTimer::singleShot(0, [&] {
            auto *phone = qobject_cast<PhoneFrm *>(QApplication::activeModalWidget());
            modal = phone != nullptr;
            if (phone)
                phone->close();
        });
        v.w->mnuVoice->trigger();
        QVERIFY(modal);
        // Ctrl+P shows it without holding up the logging window.
        QTest::keyClick(v.w->txtCall, Qt::Key_P, Qt::ControlModifier);
        // findChild only finds it if the phone window is parented to the logging window.
        PhoneFrm *phone = v.w->findChild<PhoneFrm *>();
        QVERIFY(phone && phone->isVisible() && !phone->isModal());
        phone->hide();
        v.w->mnuBlind->trigger();
        BlindFrm *blind = v.w->findChild<BlindFrm *>();
        QVERIFY(blind && blind->isVisible());
        QCOMPARE(blind->windowTitle(), QStringLiteral("Voice Navigation Settings"));
        // The first navigation option is expected to be checked as the window opens.
        QVERIFY(blind->Option[0]->isChecked());
    }
};

QTEST_MAIN(TestVoiceProgram)
#include "tst_voice_program.moc"
