// The logging window's keys working the real CW engine (a recording key line
// and a keying clock that jumps to each deadline): the function keys send
// their messages with the entry line filled in, "!" commits the contact when
// the keying reaches it, F12 and typed characters, the speed arrows, Esc and
// the close refused while a message is keyed.

#include "fixture.h"
#include "keying/cw_engine.h"
#include "platform/port_map.h"
#include "support/recording_key_line.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// The engine's keyer is handed out by reference, so engine must be set before any key reaches it.
class EngineServices : public RecordingServices {
public:
    CwEngine *engine = nullptr;
    CwKeyerPort &cwKeyer() override { return *engine; }
};

// Members are built in the order declared: the key line factory reads the clock, the port map the
// session, and the engine needs both together with the scheduler in services.
struct CwStation {
    OnAirStation s;
    FakeKeyingClock clock;
    // The recorded key lines are stamped with the fake keying clock's time, not the wall clock.
    RecordingKeyLineFactory lines{[this] { return clock.nowNs(); }};
    PortMap ports{s.session->registry};
    std::unique_ptr<CwEngine> engine;
    EngineServices services;

    explicit CwStation(bool inState) : s(inState)
    {
        KeyerSettings &k = s.session->keyer;
        k.CwKeyingOption = 1;
        k.cw.KeyingPort = "1";
        k.cw.Speed = "20";
        k.cw.EchoOnLogWindow = 1;
        s.session->station().CurrentMode = "CW";
        // The engine reads the keyer settings filled in just above.
        engine = std::make_unique<CwEngine>(k, lines, ports, services.fakeScheduler, s.dialogs,
                                            std::make_unique<KeyingClockRef>(clock));
        services.engine = engine.get();
        services.desk = s.desk.get();
        // the window again, now with the engine behind its keys
        s.core = std::make_unique<LogWindowCore>(*s.session,
                                                 inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState,
                                                 &services);
        // The log is loaded and the log turned on before the engine is pointed at the rebuilt
        // window, which it then reports to.
        s.load();
        s.core->cmdLogOn_Click();
        engine->setTarget(s.core.get());
    }
    // The clock is released so a keying thread held at a wait can run to its end.
    ~CwStation() { clock.release(); }

    LogWindowCore &core() { return *s.core; }
    int keyDown(int code)
    {
        core().Form_KeyDown(code, 0);
        return code;
    }
    bool waitDrain()
    {
        // When nothing is being sent there is no drain to wait for, so the wait would only time
        // out.
        if (!engine->cwSending())
            return true;
        QSignalSpy ended(engine.get(), &CwEngine::drainEnded);
        return ended.wait(20000);
    }
    // What was keyed, as text (by the characters the engine reported).
    QString keyed(QSignalSpy &sent) const
    {
        QString out;
        // Each characterSent signal carries one character as its first argument.
        for (const auto &args : sent)
            out += args.at(0).toChar();
        return out;
    }
};

} // namespace

class TestCwKeying : public QObject {
    Q_OBJECT
private slots:
    void functionKeySendsTheMessageWithTheEntryLine_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("expected");
        // These rows show the keyed text: 599 goes out as 5NN while 579 goes out as written, and
        // out of state the county sent is empty, leaving two spaces before TU.
        QTest::newRow("out of state, 599") << false << "599" << "K1AB 5NN  TU";
        QTest::newRow("out of state, 579") << false << "579" << "K1AB 579  TU";
        QTest::newRow("in state, county sent abbreviated") << true << "" << "K1AB 5NN BRA TU";
    }
    void functionKeySendsTheMessageWithTheEntryLine()
    {
        QFETCH(bool, inState);
        QFETCH(QString, report);
        QFETCH(QString, expected);
        CwStation st(inState);
        // The abbreviator keeps the first three letters of the county sent, which the in-state row
        // expects as BRA.
        st.engine->setCountyAbbreviator([](const QString &c) { return c.left(3); });
        st.s.session->keyer.cw.Messages[1] = "$ * ^ TU";
        type(st.core(), "k1ab");
        st.core().setText(EntryField::txtRSTS, report);
        QSignalSpy sent(st.engine.get(), &CwEngine::characterSent);
        // Key code 113 sends the message set in Messages[1] just above.
        st.keyDown(113);
        QVERIFY2(st.waitDrain(), "the keying thread did not end the drain within 20 s");
        QCOMPARE(st.keyed(sent), expected);
        // The last key line made must be left up, not held down, once the message ends.
        QVERIFY(st.lines.last() && !st.lines.last()->down());
        // the echo line follows the text still to be sent and ends empty
        QCOMPARE(st.core().view.lblDialog, QString());
    }

    void bangCommitsTheContactAtItsPlace()
    {
        CwStation st(false);
        st.s.session->keyer.cw.Messages[2] = "TU!EE";
        fill(st.core(), {"K1AB", "59", "", "Ashbury", "59"});
        QSignalSpy sent(st.engine.get(), &CwEngine::characterSent);
        int keyedAtCommit = -1;
        // The count of characters already sent is taken when the engine asks for the commit, so it
        // shows where in the message the commit fell.
        connect(st.engine.get(), &CwEngine::commitRequested, [&] { keyedAtCommit = int(sent.size()); });
        st.keyDown(114);
        QVERIFY2(st.waitDrain(), "the keying thread did not end the drain within 20 s");
        QCOMPARE(keyedAtCommit, 2); // T and U went out before it
        QCOMPARE(st.s.session->log.LogCount(), 1);
        QCOMPARE(st.s.session->log.record(1).LogCall(), QString("K1AB"));
        QVERIFY(lineEmpty(st.core()));
        QCOMPARE(st.keyed(sent), QString("TU!EE"));
    }

    void keyboardCwSendsWhatIsTyped()
    {
        CwStation st(false);
        st.keyDown(123); // F12
        QVERIFY(st.engine->keyboardCwMode());
        QCOMPARE(st.core().view.lblDialog, QString("Keyboard CW mode is ON!  Press F12 to exit."));
        QSignalSpy sent(st.engine.get(), &CwEngine::characterSent);
        type(st.core(), "cq");
        QVERIFY2(st.waitDrain(), "the keying thread did not end the drain within 20 s");
        // QTRY_COMPARE polls until both characters have been reported.
        QTRY_COMPARE(st.keyed(sent), QString("CQ"));
        QVERIFY(lineEmpty(st.core())); // nothing reached the fields
        QCOMPARE(st.core().view.lblDialog, QString("Keyboard CW Mode is on.  Press F12 to exit."));
        st.keyDown(123);
        QVERIFY(!st.engine->keyboardCwMode());
        QCOMPARE(st.core().view.lblDialog, QString());
    }

    void arrowsChangeTheSpeed()
    {
        CwStation st(false);
        st.keyDown(38);
        QCOMPARE(st.core().view.lblDialog, QString("21 WPM"));
        st.s.session->keyer.cw.Speed = "1";
        // Lowering from 1 WPM leaves the speed at 1.
        st.keyDown(40);
        QCOMPARE(st.core().view.lblDialog, QString("1 WPM"));
    }

    void escStopsAfterTheCharacterAndTheCloseWaits()
    {
        CwStation st(false);
        st.s.session->keyer.cw.Messages[0] = "TEST";
        type(st.core(), "k1ab");
        // The clock is allowed no time, so the keying thread stops at its first wait and the
        // message is still being keyed.
        st.clock.allow(0);
        QSignalSpy sent(st.engine.get(), &CwEngine::characterSent);
        st.keyDown(112);
        QVERIFY2(st.clock.waitHeld(), "the keying thread did not come to its held wait within 20 s");
        QVERIFY(!st.core().Form_QueryUnload()); // refused while keying
        st.s.session->keyer.cw.Messages[0] = "TEST";
        // A second press while the first message is held keeps the engine sending, so Esc below
        // finds CW being sent.
        st.keyDown(112);
        QVERIFY2(st.clock.waitHeld(), "the keying thread did not come to its held wait within 20 s");
        // With CW being sent, Esc does not clear the entry line.
        st.core().Form_KeyPress(27); // Esc
        QCOMPARE(st.core().text(EntryField::txtCall), QString("K1AB")); // the line stays
        // Only after the held wait is released can the drain end and the close be allowed.
        st.clock.release();
        QVERIFY2(st.waitDrain(), "the keying thread did not end the drain within 20 s");
        QVERIFY(st.core().Form_QueryUnload());
        QVERIFY(!st.lines.last()->down());
    }

    void f1RepeatsUntilAKey()
    {
        CwStation st(false);
        st.s.session->keyer.cw.Messages[0] = "CQ";
        st.s.session->keyer.cw.RepeatSeconds = "3";
        QSignalSpy ended(st.engine.get(), &CwEngine::drainEnded);
        st.keyDown(112);
        QVERIFY2(st.waitDrain(), "the keying thread did not end the drain within 20 s");
        // Advancing the fake scheduler by the 3 s repeat time starts the message again.
        st.services.fakeScheduler.advance(3000);
        // The repeat's drain may already have ended when the advance returns, so the count is
        // checked before waiting.
        QVERIFY2(ended.size() == 2 || ended.wait(20000), "the repeat's drain did not end within 20 s");
        QVERIFY(st.engine->cwRepeatOn());
        st.keyDown(65); // any key
        QVERIFY(!st.engine->cwRepeatOn());
        QVERIFY(!st.engine->repeatPending());
        // Ten more seconds bring no further drain once a key has stopped the repeat.
        st.services.fakeScheduler.advance(10000);
        QCOMPARE(ended.size(), 2);
    }
};

QTEST_MAIN(TestCwKeying)
#include "tst_cw_keying.moc"
