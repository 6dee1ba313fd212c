// A refused duplicate is announced: the logging window's dupe path through
// the voice keyer's prompt player, with the real windows and keys. "Dupe" is
// spoken at every navigation level; with navigation on it is heard whole
// before the call field comes back with its own prompt, and the window goes
// on meanwhile, keeping the operator's keys for the call field.

#include "keying/voice_keyer.h"
#include "logwindow/window_fixture.h"
#include "platform/port_map.h"
#include "platform/registry.h"
#include "support/recording_key_line.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// The window's services with the program's voice keyer, whose prompt
// player is a fake the test ends.
struct VoiceServices : RecordingServices {
    VoiceKeyer *voice = nullptr;
    VoiceKeyerPort &voiceKeyer() override { return *voice; }
};

struct Announcing {
    OnAirStation station;
    VoiceServices services;
    Registry registry{station.tree.root + QStringLiteral("/reg")};
    PortMap ports{registry};
    RecordingKeyLineFactory lines{[] { return qint64(0); }};
    KeyerSettings keyer;
    FakeAudioPlayer *prompts = nullptr;
    std::unique_ptr<VoiceKeyer> voice;
    std::unique_ptr<LogWindowBase> w;

    Announcing(bool inState, int level, const std::vector<Qso> &log) : station(inState, log)
    {
        auto player = std::make_unique<FakeAudioPlayer>();
        prompts = player.get();
        voice = std::make_unique<VoiceKeyer>(keyer, std::make_unique<FakeAudioPlayer>(), std::move(player), lines,
                                             ports, services.fakeScheduler, station.dialogs, station.tree.work());
        services.voice = voice.get();
        services.desk = station.desk.get();
        station.session->prefs.VoiceNavLevel = quint8(level);
        w = makeLoggingWindow(*station.session, inState, &services);
        station.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->core.cmdLogOn_Click();
        w->show();
        w->activateWindow();
        // What the window said while it opened does not count.
        quiet();
    }
    // The prompt playing ends; only what is spoken from now on counts.
    void quiet()
    {
        if (prompts->isPlaying)
            prompts->finish();
        prompts->played.clear();
        prompts->stops = 0;
    }
    ~Announcing() { w.reset(); }

    // The prompts played, by name.
    QStringList spoken() const
    {
        QStringList names;
        for (const QString &p : prompts->played)
            names << QFileInfo(p).completeBaseName();
        return names;
    }
    QLineEdit *call() const { return w->findChild<QLineEdit *>(QStringLiteral("txtCall")); }
};

const std::vector<Qso> InStateLog = {{"K1AA", "KM", "Ashbury", "PH", "40", "2026/09/12", "18:00:00", "Brannock"},
                                     {"W8XX", "OH", "", "PH", "40", "2026/09/12", "18:05:00", "Brannock"}};
const std::vector<Qso> OutLog = {{"K1AA", "", "Ashbury", "PH", "40"}};

} // namespace

class TestDupeAnnouncement : public QObject {
    Q_OBJECT
private slots:
    void dupeIsHeardBeforeTheCallField_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("lastKey");
        // Enter on the dupe; in the in-state window a station from outside
        // the state is a dupe as soon as the call is left.
        for (int level : {0, 1, 2}) {
            QTest::addRow("out, level %d, Enter", level) << false << level << "k1aa 57" << "\r";
            QTest::addRow("in, level %d, Enter", level) << true << level << "k1aa 57" << "\r";
            QTest::addRow("in, level %d, call left", level) << true << level << "w8xx" << "5";
        }
    }
    void dupeIsHeardBeforeTheCallField()
    {
        QFETCH(bool, inState);
        QFETCH(int, level);
        QFETCH(QString, typed);
        QFETCH(QString, lastKey);
        Announcing a(inState, level, inState ? InStateLog : OutLog);
        QVERIFY(QTest::qWaitForWindowActive(a.w.get()));
        LogWindowCore &core = a.w->core;
        const int logged = a.station.session->log.LogCount();

        typeKeys(typed);
        a.quiet();
        typeKeys(lastKey);
        QVERIFY(core.view.dialogDupe);
        QVERIFY(core.view.lblDialog.startsWith(QStringLiteral("Duplicate ")));
        QCOMPARE(a.station.session->log.LogCount(), logged);
        // "Dupe" plays right after the beep, and nothing cuts it short.
        QCOMPARE(a.spoken(), QStringList{"Dupe"});
        QVERIFY(a.prompts->isPlaying);
        QCOMPARE(a.prompts->stops, 0);
        if (level == 0) {
            // No prompt of its own: the line is emptied at once.
            QVERIFY(!core.waitingForDupePrompt());
            QVERIFY(lineEmpty(core));
            QCOMPARE(QApplication::focusWidget(), a.call());
            return;
        }

        // The window waits for the word by events: it keeps running and
        // holds what the operator types meanwhile.
        QVERIFY(core.waitingForDupePrompt());
        QVERIFY(!lineEmpty(core));
        typeKeys(QStringLiteral("k2b"));
        QCOMPARE(a.spoken(), QStringList{"Dupe"});
        QVERIFY(!core.text(EntryField::txtCall).startsWith(QStringLiteral("K2")));

        // The word ends: the line is emptied, the call field named, and the
        // keys typed meanwhile are in it.
        a.prompts->finish();
        QVERIFY(!core.waitingForDupePrompt());
        QCOMPARE(a.spoken(), QStringList({"Dupe", "Call"}));
        QCOMPARE(QApplication::focusWidget(), a.call());
        QCOMPARE(a.call()->text(), QStringLiteral("K2B"));
        QCOMPARE(core.text(EntryField::txtCall), QStringLiteral("K2B"));
        QVERIFY(core.text(EntryField::txtSec).isEmpty());
        QCOMPARE(a.station.session->log.LogCount(), logged);
        // The next contact is taken as usual.
        typeKeys(QStringLiteral("c 57"));
        QCOMPARE(core.text(EntryField::txtRSTR), QStringLiteral("57"));
    }

    // A word that never ends holds the window no longer than the limit.
    void aSilentDeviceEndsTheWaitAtItsLimit()
    {
        Announcing a(false, 1, OutLog);
        QVERIFY(QTest::qWaitForWindowActive(a.w.get()));
        LogWindowCore &core = a.w->core;
        typeKeys(QStringLiteral("k1aa 57"));
        a.quiet();
        typeKeys(QStringLiteral("\r"));
        QVERIFY(core.waitingForDupePrompt());
        a.services.fakeScheduler.advance(LogWindowCore::DupePromptLimitMs - 1);
        QVERIFY(core.waitingForDupePrompt());
        a.services.fakeScheduler.advance(1);
        QVERIFY(!core.waitingForDupePrompt());
        QVERIFY(lineEmpty(core));
        QCOMPARE(a.spoken(), QStringList({"Dupe", "Call"}));
        // The prompt's late end changes nothing more.
        a.prompts->finish();
        QCOMPARE(a.spoken(), QStringList({"Dupe", "Call"}));
    }

    // A missing "Dupe" file is silent and nothing waits for it.
    void aMissingWordIsNotWaitedFor()
    {
        Announcing a(false, 2, OutLog);
        QVERIFY(QTest::qWaitForWindowActive(a.w.get()));
        a.prompts->playStatus = Status(StatusCode::NoSuchDevice, QStringLiteral("missing"));
        typeKeys(QStringLiteral("k1aa 57"));
        a.quiet();
        typeKeys(QStringLiteral("\r"));
        QVERIFY(!a.w->core.waitingForDupePrompt());
        QVERIFY(lineEmpty(a.w->core));
        QCOMPARE(a.spoken(), QStringList({"Dupe", "Call"}));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestDupeAnnouncement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dupe_announcement.moc"
