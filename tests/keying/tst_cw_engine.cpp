// The CW engine with a recording key line and a keying clock that jumps to
// each deadline: what is keyed, in which order, with which timing, and what
// the keys of the logging window do to it.

#include "keying/cw_engine.h"
#include "keying/winkeyer_link.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/recording_key_line.h"
#include "support/warning_log.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace pal;
using namespace pal::test;

namespace {

// Stands in for the logging window. Every snapshot the engine asks for is values, each commit
// records the fake clock's time and then runs the optional onCommit hook, and each echo is
// appended to echoes. clock must be set before the first commit; Rig sets it.
class FakeTarget : public KeyerTarget {
public:
    Snapshot values;
    QStringList echoes;
    std::vector<qint64> commitTimes;
    std::function<void()> onCommit;
    FakeKeyingClock *clock = nullptr;

    Snapshot keyerSnapshot() const override { return values; }
    void commitFromKeyer() override
    {
        // The time is taken before the hook runs, so a hook that advances the clock leaves
        // commitTimes at the moment the commit began.
        commitTimes.push_back(clock->nowNs());
        if (onCommit)
            onCommit();
    }
    void keyerEcho(const QString &text) override { echoes << text; }
};

// Answers version 23 and status 0, records each transmitted text and counts buffer clears;
// backspace does nothing.
class FakeWinKeyer : public WinKeyerLink {
public:
    int ver = 23;
    QStringList sent;
    int clears = 0;
    int version() const override { return ver; }
    int status() override { return 0; }
    void transmit(const QString &text) override { sent << text; }
    void clearBuffer() override { ++clears; }
    void backspace() override {}
};

// Units of key down (+n) and key up (-n) between the transitions of a line,
// starting at its first key down.
QList<int> unitsOf(const std::vector<RecordingKeyLine::Event> &t, qint64 unitNs)
{
    QList<int> out;
    // The loop starts at the second transition, so fewer than two transitions give an empty list,
    // and the time after the last transition is never counted.
    for (size_t i = 1; i < t.size(); ++i) {
        // Each interval between neighbouring transitions is divided by the unit and rounded to the
        // nearest whole unit, and its sign comes from the earlier transition. With a unit u, down
        // at 0, up at u and down at 4u give {1, -3}.
        const double units = double(t[i].tNs - t[i - 1].tNs) / double(unitNs);
        const int n = int(std::lround(units));
        out << (t[i - 1].down ? n : -n);
    }
    return out;
}

// The expected units of a text from the table (the trailing gap dropped).
QList<int> expectedUnits(const QString &text, int wordSpace = 0)
{
    // The table's strings hold one character per unit: '1' counts as key down and any other
    // character as key up.
    QString all;
    for (QChar c : text)
        all += morseElementsWithSpace(c, wordSpace);
    // Trailing gaps are dropped because unitsOf counts nothing after the last transition. Leading
    // gaps are skipped because unitsOf starts at the first key down.
    while (all.endsWith(QLatin1Char('0')))
        all.chop(1);
    QList<int> out;
    int i = 0;
    while (i < all.size() && all.at(i) == QLatin1Char('0'))
        ++i;
    // Runs of equal characters collapse into one signed count: "1011100" trims to "10111" and
    // gives {1, -1, 3}.
    while (i < all.size()) {
        const QChar s = all.at(i);
        int n = 0;
        while (i < all.size() && all.at(i) == s) {
            ++n;
            ++i;
        }
        out << (s == QLatin1Char('1') ? n : -n);
    }
    return out;
}

// What a failed wait on the keying thread says.
constexpr const char *DrainNotEnded = "the keying thread did not end the drain within 20 s";
constexpr const char *NotHeld = "the keying thread did not come to its held wait within 20 s";

// How the key line goes in the middle of a message.
enum class LineGoes { ReopenFails, ReopenSucceeds, ClosedOnPurpose };

// The Keyer fixture plus a fake logging window and a fake WinKeyer wired into the engine. The
// defaults are option 1 (serial RTS), port "1" and 20 WPM. engine is declared last, so it is
// destroyed before the fakes it refers to.
struct Rig {
    QTemporaryDir dir;
    Registry registry{dir.path()};
    PortMap ports{registry};
    KeyerSettings keyer;
    FakeScheduler scheduler;
    FakeDialogs dialogs;
    FakeKeyingClock clock;
    RecordingKeyLineFactory lines{[this] { return clock.nowNs(); }};
    FakeTarget target;
    FakeWinKeyer winKeyer;
    std::unique_ptr<CwEngine> engine;

    explicit Rig(int option = 1, const QString &port = "1", const QString &speed = "20")
    {
        keyer.CwKeyingOption = quint8(option);
        keyer.cw.KeyingPort = port;
        keyer.cw.Speed = speed;
        // Set before the engine exists, so a commit from the keying thread always finds a clock.
        target.clock = &clock;
        engine = std::make_unique<CwEngine>(keyer, lines, ports, scheduler, dialogs,
                                            std::make_unique<KeyingClockRef>(clock));
        engine->setTarget(&target);
        engine->setWinKeyer(&winKeyer);
    }
    // The destructor body runs before any member is destroyed, so a keying thread still held in a
    // clock wait is let go before the engine is torn down.
    ~Rig() { clock.release(); }

    // Sends text as keyboard CW does and waits for the drain to end.
    bool send(const QString &text)
    {
        // The spy is attached before the drain starts, so a drain that ends quickly is still
        // caught.
        QSignalSpy ended(engine.get(), &CwEngine::drainEnded);
        engine->appendText(text);
        engine->LoopThroughCWBuffer();
        return waitEnd(ended);
    }
    // A drain can end before wait is called, so the spy is checked first to avoid waiting 20 s for
    // a signal that already came.
    bool waitEnd(QSignalSpy &ended) { return !ended.isEmpty() || ended.wait(20000); }
    RecordingKeyLine *line() const { return lines.last(); }
    // Read from the speed field at each call, so tests that change the field get the new unit. The
    // field must parse as a number, because the optional result is dereferenced.
    qint64 unit() const { return unitLengthNs(*cwSpeedWpm(keyer.cw.Speed)); }
};

} // namespace

class TestCwEngine : public QObject {
    Q_OBJECT
private slots:
    void theLetterEOnEachLine_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("device");
        QTest::newRow("RTS") << 1 << int(KeyLineKind::SerialRts) << "/dev/ttyS0";
        QTest::newRow("DTR") << 2 << int(KeyLineKind::SerialDtr) << "/dev/ttyS0";
        QTest::newRow("printer") << 3 << int(KeyLineKind::Parallel) << "/dev/parport0";
    }
    void theLetterEOnEachLine()
    {
        QFETCH(int, option);
        QFETCH(int, kind);
        QFETCH(QString, device);
        Rig r(option, "1", "20");
        r.ports.procParportDir = r.dir.path() + "/none";
        QVERIFY2(r.send("e"), DrainNotEnded);
        QCOMPARE(int(r.line()->kind()), kind);
        QCOMPARE(r.line()->device(), device);
        // written at the start of every unit: one down, three up
        const auto ev = r.line()->events();
        // E is one unit down followed by three units up, its character gap. The line is written at
        // the start of each unit, so the four writes land exactly one unit apart.
        QCOMPARE(int(ev.size()), 4);
        const bool downs[] = {true, false, false, false};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(ev[size_t(i)].down, downs[i]);
            QCOMPARE(ev[size_t(i)].tNs - ev[0].tNs, i * r.unit());
        }
        // The drain ends with the key up, nothing sending and no dialog shown.
        QVERIFY(!r.line()->down());
        QVERIFY(!r.engine->cwSending());
        QCOMPARE(r.dialogs.shown.size(), size_t(0));
    }

    void elementTimingOfAMessage_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("13 WPM") << "13" << "CQ TEST DE K1ABC";
        QTest::newRow("20 WPM prosigns") << "20" << "5NN ] [ ; \\ =-";
        QTest::newRow("40 WPM") << "40" << "PARIS PARIS";
    }
    void elementTimingOfAMessage()
    {
        QFETCH(QString, speed);
        QFETCH(QString, text);
        Rig r(1, "1", speed);
        // The text is sent in lower case but expected from the upper-case text, so case does not
        // change the keying.
        QVERIFY2(r.send(text.toLower()), DrainNotEnded);
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), expectedUnits(text));
        // the deadlines are absolute: the last change falls exactly on its unit
        const auto t = r.line()->transitions();
        qint64 total = 0;
        for (int u : expectedUnits(text))
            total += qAbs(u);
        // With a unit u, the span from the first to the last change must equal the summed units
        // times u exactly, so no rounding or lateness may build up across the message.
        QCOMPARE(t.back().tNs - t.front().tNs, total * r.unit());
    }

    void wordSpace_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("gapUnits");
        // The gap between the two E's is 11 units plus the field's value. 0 gives 11, -4 gives 7,
        // -8 gives 3 (just a character gap) and 2 gives 13; a field that is no number counts as 0.
        QTest::newRow("0") << "0" << 11;
        QTest::newRow("-4") << "-4" << 7;
        QTest::newRow("-8") << "-8" << 3;
        QTest::newRow("+2") << "2" << 13;
        QTest::newRow("not a number counts as 0") << "wide" << 11;
    }
    void wordSpace()
    {
        QFETCH(QString, field);
        QFETCH(int, gapUnits);
        Rig r;
        r.keyer.cw.WordSpace = field;
        QVERIFY2(r.send("E E"), DrainNotEnded);
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), QList<int>({1, -gapUnits, 1}));
    }

    void charactersWithoutSignTakeNoTime()
    {
        Rig r;
        // $, % and ' key nothing and add no gap, so the two E's are joined only by the three-unit
        // character gap.
        QVERIFY2(r.send("E$%'E"), DrainNotEnded);
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), QList<int>({1, -3, 1}));
    }

    void speedFieldRules()
    {
        // 0 from the file keys at 1 WPM, never without timing
        Rig zero(1, "1", "0");
        QVERIFY2(zero.send("E"), DrainNotEnded);
        // At 1 WPM one unit is 1.2 s, and E's transitions span exactly one unit.
        QCOMPARE(zero.line()->transitions().back().tNs - zero.line()->transitions().front().tNs,
                 qint64(1200000000));
        // a speed that is no number keys nothing
        Rig none(1, "1", "fast");
        // The drain still ends, but the line gets no write.
        QVERIFY2(none.send("EE"), DrainNotEnded);
        QVERIFY(none.line()->events().empty());
    }

    void optionNoneDuringADrainDropsTheRest()
    {
        Rig r;
        // allow(0) holds the keying thread at its first clock wait, which is inside the T.
        r.clock.allow(0);
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        r.engine->appendText("TEE");
        r.engine->LoopThroughCWBuffer();
        QVERIFY2(r.clock.waitHeld(), NotHeld);
        // Option 0 takes effect through settingsChanged while the thread is held. After the
        // release only the T's three units are keyed, and both E's are dropped.
        r.keyer.CwKeyingOption = 0;
        r.engine->settingsChanged();
        r.clock.release();
        QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), QList<int>({3}));
    }

    void speedSteps()
    {
        Rig r(1, "1", "13");
        QSignalSpy changed(r.engine.get(), &CwEngine::speedChanged);
        // One step up changes both the displayed speed and the setting itself.
        r.engine->cwSpeedUp();
        QCOMPARE(r.engine->cwSpeedText(), QString("14"));
        QCOMPARE(r.keyer.cw.Speed, QString("14"));
        r.keyer.cw.Speed = "2";
        // From 2 the first step reaches 1 and the next two stay there. Four presses give four
        // speedChanged signals, so a press at the floor still signals.
        r.engine->cwSpeedDown();
        r.engine->cwSpeedDown();
        r.engine->cwSpeedDown();
        QCOMPARE(r.engine->cwSpeedText(), QString("1")); // the arrows stop at 1
        QCOMPARE(changed.size(), 4);
        // A step leaves a field that is no number untouched.
        r.keyer.cw.Speed = "x";
        r.engine->cwSpeedUp();
        QCOMPARE(r.engine->cwSpeedText(), QString("x"));
        // a step counts from the next character
        r.keyer.cw.Speed = "20";
        // The speed steps from 20 to 21 before the drain starts, so the E's unit is the 21 WPM
        // one.
        r.engine->cwSpeedUp();
        QVERIFY2(r.send("E"), DrainNotEnded);
        QCOMPARE(r.line()->transitions()[1].tNs - r.line()->transitions()[0].tNs, unitLengthNs(21));
    }

    void functionKeys_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<QString>("keyed");
        // The row names tie key codes to function keys. 112 to 120 pick messages 0 to 8, 124 picks
        // message 9 and 122 message 10. 121 and 123 key nothing, and so does a letter code outside
        // keyboard CW mode or any key with keying option 0.
        QTest::newRow("F1") << 1 << 112 << "M0";
        QTest::newRow("F9") << 1 << 120 << "M8";
        QTest::newRow("F10 as 124") << 1 << 124 << "M9";
        QTest::newRow("F11 as 122") << 1 << 122 << "M10";
        QTest::newRow("121 no message") << 1 << 121 << "";
        QTest::newRow("F12 no message") << 1 << 123 << "";
        QTest::newRow("letter outside keyboard CW") << 1 << 65 << "";
        QTest::newRow("no keying option") << 0 << 112 << "";
    }
    void functionKeys()
    {
        QFETCH(int, option);
        QFETCH(int, keyCode);
        QFETCH(QString, keyed);
        Rig r(option);
        for (int i = 0; i < CwSettingsRecord::MessageCount; ++i)
            r.keyer.cw.Messages[size_t(i)] = QStringLiteral("M%1").arg(i);
        // OLD is queued first but never keyed: the collected text holds only the chosen message.
        r.engine->appendText("OLD");
        QSignalSpy sent(r.engine.get(), &CwEngine::characterSent);
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        r.engine->fKeyCw(keyCode);
        // Rows that key nothing start no drain, so there is nothing to wait for.
        if (!keyed.isEmpty())
            QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        QString out;
        for (const auto &args : sent)
            out += args.at(0).toChar();
        QCOMPARE(out, keyed);
        QCOMPARE(r.engine->cwBuffer(), QString()); // emptied on every call
    }

    void messageWithWildcards()
    {
        Rig r;
        // With the snapshot and abbreviator below, the message expands to "k1abc 5NNGRN": the call
        // as stored, the space, 5NN, and the county GRANITE shortened to GRN.
        r.keyer.cw.Messages[1] = "$ *^";
        r.target.values = {"k1abc", "", "GRANITE"};
        r.engine->setCountyAbbreviator([](const QString &n) { return n == "GRANITE" ? QString("GRN") : n; });
        QSignalSpy sent(r.engine.get(), &CwEngine::characterSent);
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        r.engine->fKeyCw(113);
        QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        QString out;
        for (const auto &args : sent)
            out += args.at(0).toChar();
        // characterSent reports the call in its stored lower case, while the keyed units match the
        // upper-case text.
        QCOMPARE(out, QString("k1abc 5NNGRN"));
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), expectedUnits("K1ABC 5NNGRN"));
    }

    void keyboardCwCharacterKey()
    {
        Rig r;
        r.engine->setKeyboardCwMode(true);
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        // In keyboard CW mode, a character code passed to fKeyCw is keyed as that character.
        r.engine->fKeyCw('e');
        QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), QList<int>({1}));
    }

    void f1Repeats()
    {
        Rig r;
        r.keyer.cw.Messages[0] = "CQ";
        r.keyer.cw.RepeatSeconds = "5";
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        r.engine->fKeyCw(112);
        QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        QVERIFY(r.engine->cwRepeatOn());
        QVERIFY(r.engine->repeatPending());
        // The scheduler counts milliseconds. 4999 ms after the drain no repeat has started; at
        // 5000 ms F1's message drains again and the next repeat is armed.
        r.scheduler.advance(4999);
        QCOMPARE(ended.size(), 1);
        r.scheduler.advance(1);
        QVERIFY2(ended.size() == 2 || ended.wait(20000), "the repeat's drain did not end within 20 s");
        QVERIFY(r.engine->repeatPending());
        // a key in the logging window ends the cycle
        r.engine->endCwRepeat();
        QVERIFY(!r.engine->cwRepeatOn());
        QVERIFY(!r.engine->repeatPending());
        // A minute later, no further drain has run.
        r.scheduler.advance(60000);
        QCOMPARE(ended.size(), 2);
        // No interval of 11 units, the word space at field 0, appears anywhere on the line.
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()).count(-11), 0);
    }

    void f1RepeatRules_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("repeatOn");
        QTest::addColumn<bool>("timer");
        // Seconds 0 keys once with no repeat. An empty F1 keys nothing but turns repeat on without
        // a timer. A repeat time that is no number keys nothing and turns nothing on. "$$" with no
        // call expands to nothing, yet still runs a drain, turns repeat on and arms the timer.
        QTest::newRow("no repeat") << "CQ" << "0" << true << false << false;
        QTest::newRow("empty F1 with repeat") << "" << "5" << false << true << false;
        QTest::newRow("repeat time no number") << "CQ" << "soon" << false << false << false;
        QTest::newRow("nothing left after wildcards") << "$$" << "5" << false << true << true;
    }
    void f1RepeatRules()
    {
        QFETCH(QString, message);
        QFETCH(QString, seconds);
        QFETCH(bool, sent);
        QFETCH(bool, repeatOn);
        QFETCH(bool, timer);
        Rig r;
        r.keyer.cw.Messages[0] = message;
        r.keyer.cw.RepeatSeconds = seconds;
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        r.engine->fKeyCw(112);
        // A drain ends whenever something is keyed or the timer is armed; the other rows are
        // checked at once.
        if (sent || timer)
            QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        // No line may have been made at all, so a missing line counts as nothing keyed.
        QCOMPARE(r.line() != nullptr && !r.line()->events().empty(), sent);
        QCOMPARE(r.engine->cwRepeatOn(), repeatOn);
        QCOMPARE(r.engine->repeatPending(), timer);
    }

    void commitAtItsPlaceInTheMessage()
    {
        Rig r;
        r.target.values.call = "K1ABC";
        size_t eventsAtCommit = 0;
        // The hook records how many writes the line had at the commit, then moves the fake clock
        // 10 s on.
        r.target.onCommit = [&] {
            eventsAtCommit = r.line()->events().size();
            r.clock.advanceNs(10'000'000'000); // a slow commit: keying waits for it
        };
        // The ! in the text asks for a commit at that point, and the call set above lets the
        // commit through.
        QVERIFY2(r.send("TU!EE"), DrainNotEnded);
        QCOMPARE(r.target.commitTimes.size(), size_t(1));
        // The line gets one write per unit, so the commit came after every unit of T and U, gaps
        // included, and before the first E.
        QCOMPARE(eventsAtCommit, size_t(MorseElementTable('T').size() + MorseElementTable('U').size()));
        const auto t = r.line()->transitions();
        const auto firstAfter = std::find_if(t.begin(), t.end(),
                                             [&](const auto &e) { return e.tNs >= r.target.commitTimes[0]; });
        QVERIFY(firstAfter != t.end());
        // Keying resumes only after the slow commit's 10 s have passed.
        QVERIFY(firstAfter->tNs >= r.target.commitTimes[0] + 10'000'000'000);
        // The intervals before the wait match TU's own units, undisturbed by the commit.
        QCOMPARE(unitsOf(t, r.unit()).mid(0, 7), expectedUnits("TU"));
    }

    void commitNeedsACall()
    {
        Rig r;
        QSignalSpy asked(r.engine.get(), &CwEngine::commitRequested);
        // values.call stays empty, so each of the two ! only emits commitRequested and no commit
        // reaches the target.
        QVERIFY2(r.send("!E!"), DrainNotEnded);
        QCOMPARE(asked.size(), 2);
        QVERIFY(r.target.commitTimes.empty());
    }

    void escStopsAfterTheCurrentCharacter()
    {
        Rig r;
        // While held at the first wait inside T, Esc clears the rest of TEST, but T is still
        // finished.
        r.clock.allow(0);
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        r.engine->appendText("TEST");
        r.engine->LoopThroughCWBuffer();
        QVERIFY2(r.clock.waitHeld(), NotHeld);
        QVERIFY(r.engine->cwSending());
        r.engine->clearCwBuffer(); // Esc
        r.clock.release();
        QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), QList<int>({3}));
        // T's full table, its trailing gap units included, was written before the drain stopped.
        QCOMPARE(r.line()->events().size(), size_t(MorseElementTable('T').size()));
        QVERIFY(!r.line()->down());
        QVERIFY(!r.engine->cwSending());
    }

    void aSecondMessageCutsTheFirst()
    {
        Rig r;
        r.keyer.cw.Messages[0] = "TEST";
        r.keyer.cw.Messages[1] = "EE";
        // The keying thread is held inside F1's T while F2 is pressed.
        r.clock.allow(0);
        QSignalSpy sent(r.engine.get(), &CwEngine::characterSent);
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        r.engine->fKeyCw(112);
        QVERIFY2(r.clock.waitHeld(), NotHeld);
        r.engine->fKeyCw(113);
        r.clock.release();
        QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        // F2's EE replaces the rest of TEST within the same drain, so there is one drainEnded and
        // T is followed by two E's.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), QList<int>({3, -3, 1, -3, 1}));
    }

    void typedCharactersJoinTheRunningDrain()
    {
        Rig r;
        r.clock.allow(0);
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        r.engine->appendToCwBuffer('T');
        r.engine->LoopThroughCWBuffer();
        QVERIFY2(r.clock.waitHeld(), NotHeld);
        // E and X join the buffer of the drain that is already running.
        r.engine->appendToCwBuffer('E');
        r.engine->appendToCwBuffer('X');
        QVERIFY(r.engine->removeLastCwChar()); // Backspace takes the X back
        QVERIFY(r.engine->cwSending());        // so the window starts no drain
        r.clock.release();
        QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        // After the drain the buffer is empty, so a backspace has nothing to take.
        QCOMPARE(unitsOf(r.line()->transitions(), r.unit()), QList<int>({3, -3, 1}));
        QVERIFY(!r.engine->removeLastCwChar());
    }

    void echoOnTheLoggingWindow()
    {
        Rig r;
        r.keyer.cw.EchoOnLogWindow = 1;
        QVERIFY2(r.send("TEST"), DrainNotEnded);
        // Each echo is the text still waiting after a character goes: EST, ST, T, then two empty
        // echoes, five echoes for four characters.
        QCOMPARE(r.target.echoes, QStringList({"EST", "ST", "T", "", ""}));
        r.target.echoes.clear();
        r.engine->setKeyboardCwMode(true);
        QVERIFY2(r.send(""), DrainNotEnded);
        // In keyboard CW mode an empty send echoes the mode notice instead.
        QCOMPARE(r.target.echoes, QStringList({"Keyboard CW Mode is on.  Press F12 to exit."}));
    }

    void portNoneKeysNothingAndSaysNothing()
    {
        // Port "0" means none: the drain makes no line and shows nothing.
        Rig r(1, "0");
        QVERIFY2(r.send("TEST"), DrainNotEnded);
        QVERIFY(r.lines.made.empty());
        QVERIFY(r.dialogs.shown.empty());
    }

    void anInvalidPortIsReportedOncePerDrain()
    {
        Rig r;
        // Every open fails, so the first F1 is reported with one box, one beep and one
        // portInvalid.
        r.lines.openStatus = Status(StatusCode::NoSuchDevice, "no such port");
        r.keyer.cw.RepeatSeconds = "5";
        r.keyer.cw.Messages[0] = "CQ CQ";
        QSignalSpy invalid(r.engine.get(), &CwEngine::portInvalid);
        r.engine->fKeyCw(112);
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
        QCOMPARE(r.dialogs.shown[0].title, QString("Invalid port."));
        QCOMPARE(r.dialogs.shown[0].text, QString("The port you have selected for CW keying is invalid.  "
                                                  "Please select another or enter 0 for none."));
        QCOMPARE(r.dialogs.beeps, 1);
        QCOMPARE(invalid.size(), 1);
        QVERIFY(!r.engine->cwSending());
        // The buffer is emptied and no repeat is armed, even though RepeatSeconds is 5.
        QCOMPARE(r.engine->cwBuffer(), QString());
        QVERIFY(!r.engine->repeatPending()); // the drain is abandoned
        // A new F1 starts a new drain and is reported again.
        r.engine->fKeyCw(112);
        QCOMPARE(r.dialogs.shown.size(), size_t(2));
        // a parallel address that is no number
        r.keyer.CwKeyingOption = 3;
        r.keyer.cw.ParallelAddress = "LPT";
        r.engine->fKeyCw(112);
        QCOMPARE(r.dialogs.shown.size(), size_t(3));
    }

    // However the line fails to open, at a message key or when the port
    // field is left, the box keeps its text and title and carries the reason
    // as its details; standard error gets the reason once.
    void aPortThatCannotOpenIsToldWithItsReason_data()
    {
        QTest::addColumn<bool>("setup"); // CWSetup (the port field) rather than a message key
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refusal"); // what the line's open says; empty: it opens
        QTest::addColumn<QString>("reason");
        const QString lock = "/dev/ttyS0 is in use: its lock file /var/lock/LCK..ttyS0 is held by jdoe, process 4242.";
        const QString lp = "Cannot open /dev/parport0: Permission denied (the port belongs to group lp).";
        // In the refusal rows, the reason is the line's own message word for word. In the two
        // not-a-number rows refusal is empty, and the reason comes from the engine's check of the
        // field.
        QTest::newRow("RTS line held by another program") << false << 1 << "1" << "" << lock << lock;
        QTest::newRow("DTR line, no such device")
            << false << 2 << "3" << "" << "Cannot open /dev/ttyS2: No such file or directory"
            << "Cannot open /dev/ttyS2: No such file or directory";
        QTest::newRow("printer port in group lp") << false << 3 << "0" << "&H378" << lp << lp;
        QTest::newRow("printer address not a number")
            << false << 3 << "0" << "LPT" << "" << "The parallel port address \"LPT\" is not a number.";
        QTest::newRow("port field not a number")
            << false << 1 << "COM1" << "" << "" << "The keying port \"COM1\" is not a number.";
        QTest::newRow("port field left, the port busy")
            << true << 1 << "2" << "" << "Cannot open /dev/ttyS1: Device or resource busy"
            << "Cannot open /dev/ttyS1: Device or resource busy";
    }
    void aPortThatCannotOpenIsToldWithItsReason()
    {
        QFETCH(bool, setup);
        QFETCH(int, option);
        QFETCH(QString, port);
        QFETCH(QString, address);
        QFETCH(QString, refusal);
        QFETCH(QString, reason);
        Rig r(option, port);
        r.ports.procParportDir = r.dir.path() + "/none";
        r.keyer.cw.ParallelAddress = address;
        // Every refusal is given as PermissionDenied; only its message differs between rows.
        if (!refusal.isEmpty())
            r.lines.openStatus = Status(StatusCode::PermissionDenied, refusal);
        // Captures standard-error warnings for the single line checked below.
        WarningLog warnings;
        QSignalSpy invalid(r.engine.get(), &CwEngine::portInvalid);
        if (setup) {
            // CWSetup returns the status whose message is the reason shown in the box.
            QCOMPARE(r.engine->CWSetup().message(), reason);
        } else {
            r.engine->appendText("TEST");
            r.engine->LoopThroughCWBuffer();
        }
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
        QCOMPARE(r.dialogs.shown[0].title, QString("Invalid port."));
        QCOMPARE(r.dialogs.shown[0].text, QString("The port you have selected for CW keying is invalid.  "
                                                  "Please select another or enter 0 for none."));
        QCOMPARE(r.dialogs.shown[0].details, reason);
        QCOMPARE(warnings.take(), QStringList{"CW keying port: " + reason});
        QCOMPARE(r.dialogs.beeps, 1);
        QCOMPARE(invalid.size(), 1);
        QVERIFY(!r.engine->lineOpen());
        QVERIFY(!r.engine->cwSending());
    }

    // A line refused because the program is ending is no fault of the
    // settings: no box, no beep, no settings window, one line on standard
    // error; nothing is keyed.
    void aLineRefusedAtTheEndIsNoFaultOfTheSettings()
    {
        Rig r(1, QStringLiteral("1"));
        const QString ending = QStringLiteral("The program is ending: /dev/ttyS0 is not taken.");
        // Stopping is the status that marks a refusal made because the program is ending.
        r.lines.openStatus = Status(StatusCode::Stopping, ending);
        WarningLog warnings;
        QSignalSpy invalid(r.engine.get(), &CwEngine::portInvalid);
        r.engine->appendText("TEST");
        r.engine->LoopThroughCWBuffer();
        // Of the failure, only the warning line remains.
        QVERIFY(r.dialogs.shown.empty());
        QCOMPARE(r.dialogs.beeps, 0);
        QCOMPARE(invalid.size(), 0);
        QCOMPARE(warnings.take(), QStringList{"CW keying port: " + ending});
        QVERIFY(!r.engine->lineOpen());
        QVERIFY(!r.engine->cwSending());
    }

    void aRefusedLineChangeLeavesTheKeyUp()
    {
        Rig r;
        // Each line's second write fails, after the first unit of the dah has gone out.
        r.lines.failFromWrite = 2;
        QVERIFY2(r.send("TT"), DrainNotEnded);
        // Each T fails in its dah and its line closes itself, key up; the
        // second T is tried on the line opened again.
        QCOMPARE(r.lines.made.size(), size_t(2));
        for (RecordingKeyLine *line : r.lines.made) {
            QCOMPARE(line->events().size(), size_t(1)); // the dah's first unit, then the refusal
            QVERIFY(!line->down());
            QVERIFY(!line->isOpen());
        }
        QVERIFY(!r.engine->cwSending());
        // The reopen for the second T succeeded, so no box is shown.
        QVERIFY(r.dialogs.shown.empty());
        // the next drain opens the line again
        r.lines.failFromWrite = 0;
        QVERIFY2(r.send("E"), DrainNotEnded);
        // The line of the last drain stays open after the drain ends, with the key up.
        QVERIFY(r.engine->lineOpen());
        QCOMPARE(r.line()->transitions().back().down, false);
    }

    // The line goes in the middle of F1's message: its key-down in the T
    // fails and the line closes itself. Before the next character the line
    // is opened again; when that fails, the drain is abandoned with one
    // message. A line closed on purpose is not opened again mid-drain.
    void aLineThatGoesMidMessage_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("linesMade");
        QTest::addColumn<QList<int>>("keyedAfter"); // on the line opened again
        QTest::addColumn<bool>("told");
        QTest::newRow("its device vanished, the reopen fails")
            << int(LineGoes::ReopenFails) << 2 << QList<int>() << true;
        QTest::newRow("its device was reset, the reopen succeeds")
            << int(LineGoes::ReopenSucceeds) << 2 << QList<int>({1}) << false;
        QTest::newRow("closed on purpose") << int(LineGoes::ClosedOnPurpose) << 1 << QList<int>() << false;
    }
    void aLineThatGoesMidMessage()
    {
        QFETCH(int, how);
        QFETCH(int, linesMade);
        QFETCH(QList<int>, keyedAfter);
        QFETCH(bool, told);
        Rig r;
        // The message has a 5 s repeat, so the test can also check whether a repeat gets armed.
        r.keyer.cw.Messages[0] = "ETE";
        r.keyer.cw.RepeatSeconds = "5";
        if (LineGoes(how) == LineGoes::ClosedOnPurpose)
            r.clock.allow(0); // held in the E
        else
            r.lines.failFromWrite = 5; // the T's first element
        QSignalSpy ended(r.engine.get(), &CwEngine::drainEnded);
        QSignalSpy invalid(r.engine.get(), &CwEngine::portInvalid);
        r.engine->fKeyCw(112);
        // The window thread reopens the line only once this test waits.
        r.lines.failFromWrite = 0;
        if (LineGoes(how) == LineGoes::ReopenFails)
            r.lines.openStatus = Status(StatusCode::NoSuchDevice, "gone");
        if (LineGoes(how) == LineGoes::ClosedOnPurpose) {
            QVERIFY2(r.clock.waitHeld(), NotHeld);
            r.engine->closeLine();
            r.clock.release();
        }
        QVERIFY2(r.waitEnd(ended), DrainNotEnded);
        QCOMPARE(r.dialogs.titles(), told ? QStringList{"Invalid port."} : QStringList());
        if (told) // the reopen's reason, not the failed change's
            QCOMPARE(r.dialogs.shown[0].details, QString("gone"));
        QCOMPARE(r.dialogs.beeps, int(told));
        QCOMPARE(invalid.size(), int(told));
        QCOMPARE(int(r.lines.made.size()), linesMade);
        const auto firstLine = r.lines.made[0]->transitions();
        // Each first line saw exactly one key down, the first E. The T's key-down failed before it
        // was recorded, and the line closed on purpose was not opened again.
        QCOMPARE(int(std::count_if(firstLine.begin(), firstLine.end(), [](const auto &e) { return e.down; })), 1);
        if (linesMade > 1)
            QCOMPARE(unitsOf(r.lines.made[1]->transitions(), r.unit()), keyedAfter);
        for (RecordingKeyLine *line : r.lines.made)
            QVERIFY(!line->down());
        QVERIFY(!r.engine->cwSending());
        QCOMPARE(r.engine->cwBuffer(), QString());
        // An abandoned drain arms no repeat; one that went its way does.
        QCOMPARE(r.engine->cwRepeatOn(), !told);
        QCOMPARE(r.engine->repeatPending(), !told);
        if (told) {
            // A minute on, the abandoned drain has produced neither another box nor another drain.
            r.scheduler.advance(60000);
            QCOMPARE(r.dialogs.shown.size(), size_t(1));
            QCOMPARE(ended.size(), 1);
        }
    }

    // The keying thread waits for the window thread's reopen as it does for
    // a commit; the engine's end does not wait for an answer.
    void theEngineEndsWhileTheKeyingThreadWaitsForAReopen()
    {
        Rig r;
        r.lines.failFromWrite = 5;
        r.engine->appendText("ETE");
        r.engine->LoopThroughCWBuffer();
        // The event loop does not turn here, so the request stays unanswered.
        QDeadlineTimer deadline(5000);
        // The line closes itself when its fifth write fails; the loop yields until then or until 5
        // s pass.
        while (r.line()->isOpen() && !deadline.hasExpired())
            std::this_thread::yield();
        QVERIFY(!r.line()->isOpen());
        // Destroying the engine must return while the keying thread still waits: no second line is
        // made and no box is shown.
        r.engine.reset();
        QCOMPARE(r.lines.made.size(), size_t(1));
        QVERIFY(r.dialogs.shown.empty());
    }

    void cwSetupReopensThePort()
    {
        // Option 2 with port "3" opens the DTR line on /dev/ttyS2. Port n maps to /dev/ttyS(n-1),
        // just as port 1 gives ttyS0 and port 2 gives ttyS1 in the other tests.
        Rig r(2, "3");
        QVERIFY(r.engine->CWSetup().ok());
        QCOMPARE(r.lines.made.size(), size_t(1));
        QCOMPARE(r.line()->device(), QString("/dev/ttyS2"));
        QCOMPARE(int(r.line()->kind()), int(KeyLineKind::SerialDtr));
        QVERIFY(r.engine->lineOpen());
        QVERIFY2(r.send("E"), DrainNotEnded); // keeps the open line
        QCOMPARE(r.lines.made.size(), size_t(1));
        // Port 0 closes the open line exactly once.
        r.keyer.cw.KeyingPort = "0";
        QVERIFY(r.engine->CWSetup().ok());
        QVERIFY(!r.engine->lineOpen());
        QCOMPARE(r.lines.made[0]->closeCount(), 1);
        bool ptt = false;
        // The hook runs before an open even when that open then fails as busy, and the failure
        // shows one box.
        r.engine->setBeforeLineOpens([&] { ptt = true; });
        r.keyer.cw.KeyingPort = "1";
        r.lines.openStatus = Status(StatusCode::DeviceBusy, "busy");
        QVERIFY(!r.engine->CWSetup().ok());
        QVERIFY(ptt);
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
    }

    void theKeyGoesUpWhenTheLineClosesOrTheEngineEnds()
    {
        // Real time at 5 WPM: a 0 is five dashes of 720 ms each, 4.56 s in
        // all. Closing the line or ending the engine does not wait for the
        // character: the key goes up at once, before the last dash.
        for (bool destroy : {false, true}) {
            // Everything is rebuilt on each pass, so the close case and the destroy case each
            // start from a fresh line.
            QTemporaryDir dir;
            Registry registry(dir.path());
            PortMap ports(registry);
            KeyerSettings keyer;
            keyer.CwKeyingOption = 1;
            keyer.cw.KeyingPort = "1";
            // A dash of 720 ms is three units of 240 ms; five dashes plus four 240 ms gaps make
            // 4.56 s.
            keyer.cw.Speed = "5";
            FakeScheduler scheduler;
            FakeDialogs dialogs;
            MonotonicKeyingClock real;
            // Transitions are stamped with real monotonic time, and the engine is built without a
            // clock argument.
            RecordingKeyLineFactory lines([&] { return real.nowNs(); });
            auto engine = std::make_unique<CwEngine>(keyer, lines, ports, scheduler, dialogs);
            engine->appendText("0");
            engine->LoopThroughCWBuffer();
            QTRY_VERIFY2_WITH_TIMEOUT(lines.last() && lines.last()->down(),
                                      "the keying thread did not put the key down within 10 s", 10000);
            if (destroy)
                engine.reset();
            else
                engine->closeLine();
            // Checked right after the call returns, so the key going up and the line closing
            // happen inside closeLine or the destructor.
            QVERIFY(!lines.last()->down());
            QVERIFY(!lines.last()->isOpen());
            const auto transitions = lines.last()->transitions();
            const auto dashes = std::count_if(transitions.begin(), transitions.end(), [](auto &e) { return e.down; });
            // Fewer than five key-downs show the character was cut short.
            QVERIFY2(dashes < 5, qPrintable(QString::number(dashes)));
            if (engine) {
                // After a close the engine lives on, and its drain still ends.
                QSignalSpy ended(engine.get(), &CwEngine::drainEnded);
                QVERIFY2(ended.wait(20000), DrainNotEnded);
            }
        }
    }

    void winKeyerGetsTheBuffer()
    {
        // Option 5 hands keying to the WinKeyer link instead of a key line.
        Rig r(5);
        r.target.values.call = "K1ABC";
        r.keyer.cw.Messages[0] = "TU ! QRZ";
        r.keyer.cw.RepeatSeconds = "3";
        // Asserts, inside the commit, that nothing has been transmitted yet.
        r.target.onCommit = [&] { QVERIFY(r.winKeyer.sent.isEmpty()); };
        r.engine->fKeyCw(112);
        QCOMPARE(r.target.commitTimes.size(), size_t(1)); // before anything goes to the device
        // The whole message goes out as one text with the ! left in it, and no key line is made.
        QCOMPARE(r.winKeyer.sent, QStringList({"TU ! QRZ"}));
        QCOMPARE(r.engine->cwBuffer(), QString());
        QVERIFY(!r.engine->cwSending());
        // The repeat is armed even though nothing drained locally.
        QVERIFY(r.engine->repeatPending());
        QVERIFY(r.lines.made.empty());
        // Version and clear go straight through to the link.
        QCOMPARE(r.engine->wkVersion(), 23);
        r.engine->wkClearBuf();
        QCOMPARE(r.winKeyer.clears, 1);
    }
};

QTEST_GUILESS_MAIN(TestCwEngine)
#include "tst_cw_engine.moc"
