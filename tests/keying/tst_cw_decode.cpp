// What the engine keys, read back by an independent Morse receiver (libcw):
// the recorded key-down and key-up times of messages at 12, 20 and 40 WPM
// decode to the text that was sent.

#include "keying/cw_engine.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/recording_key_line.h"

#ifdef HAVE_LIBCW
#include "cwdecode/cw_decoder.h"
#endif

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// The receiver's names for the prosigns: SK "<", AR "+", KN "(", BT "=".
QString asDecoded(QString text)
{
    text.replace(']', '<').replace('[', '+').replace(';', '(').replace('-', '=');
    return text.simplified().toUpper();
}

} // namespace

class TestCwDecode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
#ifndef HAVE_LIBCW
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("libcw is not installed (Debian package libcw-dev)");
        QSKIP("libcw is not installed (Debian package libcw-dev)");
#endif
    }

    void keyingDecodesToTheText_data()
    {
        QTest::addColumn<int>("wpm");
        QTest::addColumn<QString>("wordSpace");
        QTest::addColumn<bool>("realClock");
        QTest::addColumn<QString>("text");
        QTest::newRow("12 WPM") << 12 << "0" << false << "cq test de k1abc k";
        QTest::newRow("20 WPM") << 20 << "0" << false << "k1abc 5nn 73 tu ; [ ] 0123456789";
        QTest::newRow("20 WPM standard word space") << 20 << "-4" << false << "qrz? de w1aw/3 =- .,";
        QTest::newRow("40 WPM") << 40 << "0" << false << "the quick brown fox jumps over the lazy dog";
        // (the real clock's timing is the benchmark's and the serial driver
        // test's: a loaded machine can hold a thread up for tens of ms)
    }
    void keyingDecodesToTheText()
    {
#ifdef HAVE_LIBCW
        QFETCH(int, wpm);
        QFETCH(QString, wordSpace);
        QFETCH(bool, realClock);
        QFETCH(QString, text);
        QTemporaryDir dir;
        Registry registry(dir.path());
        PortMap ports(registry);
        KeyerSettings keyer;
        keyer.CwKeyingOption = 1;
        keyer.cw.KeyingPort = "1";
        keyer.cw.Speed = QString::number(wpm);
        keyer.cw.WordSpace = wordSpace;
        FakeScheduler scheduler;
        FakeDialogs dialogs;
        FakeKeyingClock fake;
        MonotonicKeyingClock real;
        KeyingClock &clock = realClock ? static_cast<KeyingClock &>(real) : fake;
        RecordingKeyLineFactory lines([&clock] { return clock.nowNs(); });
        CwEngine engine(keyer, lines, ports, scheduler, dialogs, std::make_unique<KeyingClockRef>(clock));
        QSignalSpy ended(&engine, &CwEngine::drainEnded);
        engine.appendText(text);
        engine.LoopThroughCWBuffer();
        QVERIFY2(ended.wait(30000), "the keying thread did not end the drain within 30 s");
        std::vector<std::pair<qint64, bool>> changes;
        for (const auto &e : lines.last()->transitions())
            changes.push_back({e.tNs, e.down});
        QCOMPARE(decodeKeying(changes, wpm), asDecoded(text));
#endif
    }
};

QTEST_GUILESS_MAIN(TestCwDecode)
#include "tst_cw_decode.moc"
