// Code practice: the groups it generates, the counts it takes, and text sent
// through the CW engine that an independent Morse receiver (libcw) reads back.

#include "keying/code_practice.h"
#include "keying/cw_engine.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/recording_key_line.h"

#ifdef HAVE_LIBCW
#include "cwdecode/cw_decoder.h"
#endif

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Owns everything a CwEngine is built from. Members are initialized in declaration order, so dir
// comes before registry and registry before ports. engine is declared last, so it is destroyed
// first, before the fakes it refers to.
struct Keyer {
    QTemporaryDir dir;
    Registry registry{dir.path()};
    PortMap ports{registry};
    KeyerSettings keyer;
    FakeScheduler scheduler;
    FakeDialogs dialogs;
    FakeKeyingClock clock;
    // Each recorded change is stamped with the fake keying clock's time, so the decoded timing
    // follows the engine's deadlines and not the wall clock.
    RecordingKeyLineFactory lines{[this] { return clock.nowNs(); }};
    std::unique_ptr<CwEngine> engine;

    explicit Keyer(int wpm = 20)
    {
        // Option 1 with port "1" selects the serial RTS line, which the engine tests show opening
        // /dev/ttyS0. The speed field is text, so the WPM goes in as a number string.
        keyer.CwKeyingOption = 1;
        keyer.cw.KeyingPort = "1";
        keyer.cw.Speed = QString::number(wpm);
        // The engine gets only a reference wrapper around clock; the Keyer keeps the clock itself.
        engine = std::make_unique<CwEngine>(keyer, lines, ports, scheduler, dialogs,
                                            std::make_unique<KeyingClockRef>(clock));
    }
};

} // namespace

class TestCodePractice : public QObject {
    Q_OBJECT
private slots:
    void countsFromTheFields_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("length");
        QTest::addColumn<int>("groupCount");
        QTest::addColumn<int>("groupLength");
        // Traced rows: text that is no number falls back to 10 groups of 5, a fraction is
        // truncated, zero and negatives give 0, and huge values are clamped to MaxGroups and
        // MaxGroupLength.
        QTest::newRow("as typed") << "3" << "4" << 3 << 4;
        QTest::newRow("not numbers: 10 of 5") << "abc" << "" << 10 << 5;
        QTest::newRow("a fraction is cut off") << "2.5" << "5" << 2 << 5;
        QTest::newRow("zero and below") << "0" << "-3" << 0 << 0;
        QTest::newRow("capped") << "1e9" << "99999" << MaxGroups << MaxGroupLength;
    }
    void countsFromTheFields()
    {
        QFETCH(QString, groups);
        QFETCH(QString, length);
        QFETCH(int, groupCount);
        QFETCH(int, groupLength);
        QCOMPARE(practiceGroupCount(groups), groupCount);
        QCOMPARE(practiceGroupLength(length), groupLength);
    }

    void groupsAreDrawnFromTheTable_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("lettersOnly");
        QTest::addColumn<QString>("pattern");
        // Every group, the last one too, is followed by one space, so length 0 yields three spaces
        // and zero groups yield the empty string.
        QTest::newRow("letters only, 2 of 3") << 2 << 3 << true << "^([A-Z]{3} ){2}$";
        QTest::newRow("all, 10 of 5") << 10 << 5 << false << "^([A-Z0-9.,?/-]{5} ){10}$";
        QTest::newRow("groups of nothing") << 3 << 0 << false << "^   $";
        QTest::newRow("no groups") << 0 << 5 << false << "^$";
    }
    void groupsAreDrawnFromTheTable()
    {
        QFETCH(int, groups);
        QFETCH(int, length);
        QFETCH(bool, lettersOnly);
        QFETCH(QString, pattern);
        // A fixed seed makes the text repeatable. A second generator with the same seed must give
        // identical text, so the groups depend only on the generator passed in.
        std::mt19937 random(7);
        const QString text = generatePracticeGroups(groups, length, lettersOnly, random);
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
        // The same seed, the same groups.
        std::mt19937 again(7);
        QCOMPARE(generatePracticeGroups(groups, length, lettersOnly, again), text);
    }

    void everyCharacterCanBeDrawn()
    {
        std::mt19937 random(1);
        // This makes 2000 draws from seed 1, so the check is deterministic for that seed and not a
        // matter of chance.
        const QString text = generatePracticeGroups(200, 10, false, random);
        for (QChar c : PracticeCharTable())
            QVERIFY2(text.contains(c), qPrintable(QString(c)));
    }

    void sendingQueuesTheWholeTextAndDecodes()
    {
#ifndef HAVE_LIBCW
        // Without libcw the test fails when CI is set and is skipped everywhere else.
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("libcw is not installed (Debian package libcw-dev)");
        QSKIP("libcw is not installed (Debian package libcw-dev)");
#else
        Keyer k(20);
        CodePractice practice(*k.engine);
        QSignalSpy sending(&practice, &CodePractice::sendingChanged);
        QString sent;
        connect(&practice, &CodePractice::characterSent, [&](QChar c) { sent += c; });
        std::mt19937 random(3);
        const QString text = generatePracticeGroups(3, 5, false, random);
        QVERIFY(practice.send(text));
        QVERIFY(practice.sending());
        QVERIFY(!practice.send(QStringLiteral("AGAIN"))); // Send waits for the end
        QTRY_VERIFY2_WITH_TIMEOUT(!practice.sending(), "the practice text was not all keyed within 30 s", 30000);
        // characterSent fires once per keyed character, spaces included, so the collected text
        // equals the generated one.
        QCOMPARE(sent, text);
        std::vector<std::pair<qint64, bool>> changes;
        for (const auto &e : k.lines.last()->transitions())
            changes.push_back({e.tNs, e.down});
        // The generated text ends in a space, so the decoder's output is compared with its
        // simplified form, which drops that trailing space.
        QCOMPARE(decodeKeying(changes, 20), text.simplified());
#endif
    }

    void typedKeysAreSentAndStopEndsIt()
    {
        Keyer k(20);
        CodePractice practice(*k.engine);
        k.clock.allow(1); // hold the keying thread inside the first character
        practice.typeKey(QLatin1Char('e'));
        QVERIFY2(k.clock.waitHeld(), "the keying thread did not come to its held wait within 20 s");
        // These keys are typed in lower case and arrive while E is held in the keying thread, so
        // they wait in the engine's buffer as upper case.
        practice.typeKey(QLatin1Char('t'));
        practice.typeKey(QLatin1Char('x'));
        practice.backspace(); // the X is taken back before it goes
        QCOMPARE(k.engine->cwBuffer(), QString("T"));
        QVERIFY(!practice.mayClose()); // refused once while keying; the rest is dropped
        // The refused close empties the buffer, so after the release only the character already
        // being keyed finishes.
        QVERIFY(k.engine->cwBuffer().isEmpty());
        k.clock.release();
        QTRY_VERIFY2_WITH_TIMEOUT(!k.engine->cwSending(), "the keying thread did not end the drain within 20 s",
                                  20000);
        // Once no drain is running, closing is allowed.
        QVERIFY(practice.mayClose());
    }
};

QTEST_GUILESS_MAIN(TestCodePractice)
#include "tst_code_practice.moc"
