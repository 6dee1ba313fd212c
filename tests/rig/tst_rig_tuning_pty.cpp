// Tuning through the real serial path: the rig controller on the real serial port and
// the event-loop scheduler, a fake Kenwood radio on the other side of a
// pseudo-terminal. A frequency change while polling runs reaches the
// radio as the band plan's mode command and then the frequency command,
// paced by their delays, with no poll in between, and polling goes on.

#include "fake_radio.h"
#include "platform/devices/qt_devices.h"
#include "platform/registry.h"
#include "rig/rig_controller.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Runs the event loop until `done` holds or `ms` pass. Unlike QTRY_*, it
// never sleeps, so timers fire when they are due and the delays measured
// are the program's, not the test's.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}
} // namespace

class TestRigTuningPty : public QObject {
    Q_OBJECT
private slots:
    void frequencyChangeWhilePolling_data()
    {
        QTest::addColumn<QString>("rigType");
        QTest::addColumn<int>("frequencyDelay");
        QTest::addColumn<int>("tries");
        QTest::newRow("Kenwood") << "Kenwood" << 205 << 3;
        QTest::newRow("Elecraft") << "Elecraft" << 1205 << 3;
    }
    void frequencyChangeWhilePolling()
    {
        QFETCH(QString, rigType);
        QFETCH(int, frequencyDelay);
        QFETCH(int, tries);
        QTemporaryDir work;
        QVERIFY(QFile::copy(QStringLiteral(PAL_DATA_DIR "/BandPlan.txt"), work.filePath("BandPlan.txt")));

        QElapsedTimer clock;
        clock.start();
        FakeKenwoodRadio radio(clock);
        QVERIFY(radio.isOpen());

        QtDevices devices;
        FakeDialogs dialogs;
        Registry registry(work.filePath(QStringLiteral("reg")));
        RigController rig(devices, dialogs, registry, work.path(), {});
        rig.ensureLoaded();
        rig.List1_Click(rigType);
        rig.settings().PollRate = QStringLiteral("F"); // a poll every 100 ms
        QVERIFY(rig.setPortDevice(radio.portPath()));
        rig.Command1_Click();
        QVERIFY(rig.isPolling());
        QVERIFY(waitFor([&] { return rig.reading().RigFrequency == 7.03f && radio.pollsSince(0) >= 6; }, 5000));

        // A few changes: the exact bytes every time and never early. Each
        // command goes out within half a second after its pause: a loaded
        // two-core machine may hold a timer back by a few hundred
        // milliseconds, while a command kept for another whole pause or a
        // later poll cycle would miss it on the slower radio.
        struct Change {
            float mhz;
            QByteArray mode, frequency;
            int modeDigit;
        };
        const Change changes[] = {{14.025f, "MD3;", "FA00014025000;", 3},
                                  {7.2f, "MD1;", "FA00007200000;", 1},
                                  {21.3f, "MD2;", "FA00021300000;", 2}};
        qint64 bestMode = 1 << 30, bestFreq = 1 << 30;
        int bestBeatsInModePause = 0, bestBeatsInFrequencyPause = 0;
        for (int i = 0; i < tries; ++i) {
            const Change &change = changes[i];
            const std::size_t before = radio.setCommands().size();
            QVERIFY(waitFor([&] { return radio.pollsSince(clock.elapsed() - 150) >= 2; }, 3000));
            // A heartbeat every few milliseconds shows whether the event loop
            // runs while the change waits out its pauses.
            std::vector<qint64> beats;
            QTimer heartbeat;
            heartbeat.setTimerType(Qt::PreciseTimer);
            heartbeat.setInterval(5);
            connect(&heartbeat, &QTimer::timeout, [&] { beats.push_back(clock.elapsed()); });
            heartbeat.start();
            const qint64 t0 = clock.elapsed();
            rig.ChangeFrequency(change.mhz);
            QVERIFY(waitFor([&] { return radio.setCommands().size() >= before + 2; }, 5000));
            heartbeat.stop();
            const auto sets = radio.setCommands();
            QCOMPARE(sets.size(), before + 2);
            QCOMPARE(sets[before].text, change.mode);
            QCOMPARE(sets[before + 1].text, change.frequency);
            const qint64 modeAfter = sets[before].at - t0;
            const qint64 freqAfter = sets[before + 1].at - sets[before].at;
            qInfo("%s: mode command after %lld ms (99 asked), frequency command %lld ms later (%d asked)",
                  change.frequency.constData(), modeAfter, freqAfter, frequencyDelay);
            QVERIFY2(modeAfter >= 99, qPrintable(QString::number(modeAfter)));
            QVERIFY2(freqAfter >= frequencyDelay, qPrintable(QString::number(freqAfter)));
            bestMode = qMin(bestMode, modeAfter - 99);
            bestFreq = qMin(bestFreq, freqAfter - frequencyDelay);
            auto beatsWithin = [&beats](qint64 from, qint64 to) {
                return int(std::count_if(beats.begin(), beats.end(), [&](qint64 b) { return b > from && b < to; }));
            };
            bestBeatsInModePause = qMax(bestBeatsInModePause, beatsWithin(t0, t0 + 99));
            bestBeatsInFrequencyPause =
                qMax(bestBeatsInFrequencyPause, beatsWithin(sets[before].at, sets[before].at + frequencyDelay));
            // No poll between the two commands, nor after the first few
            // milliseconds of the change (a poll already on its way may land).
            for (const auto &c : radio.commands) {
                if (c.at > t0 + 5 && c.at < sets[before + 1].at)
                    QVERIFY2(c.text != "FA;" && c.text != "MD;", c.text.constData());
            }
            // Polling goes on and shows the new frequency and mode.
            QVERIFY(waitFor([&] { return radio.pollsSince(sets[before + 1].at) >= 4; }, 3000));
            QVERIFY(waitFor([&] { return qAbs(rig.reading().RigFrequency - change.mhz) < 1e-4f; }, 3000));
            QCOMPARE(rig.reading().RigModeText, change.modeDigit == 3 ? QStringLiteral("CW") : QStringLiteral("PH"));
            QVERIFY(rig.isPolling());
        }
        // The change never blocks the window: the event loop runs inside
        // both pauses (a busy wait would hold it for the whole of each; a
        // loaded machine may preempt us for a while, so one try in which it
        // ran is enough).
        qInfo("heartbeats within the pauses (best try): %d in the mode pause, %d in the frequency pause",
              bestBeatsInModePause, bestBeatsInFrequencyPause);
        QVERIFY(bestBeatsInModePause > 0);
        QVERIFY(bestBeatsInFrequencyPause > 0);
        QVERIFY2(bestMode < 500, qPrintable(QString::number(bestMode)));
        QVERIFY2(bestFreq < 500, qPrintable(QString::number(bestFreq)));
        QVERIFY(dialogs.shown.empty());
        rig.shutdown();
    }
};

QTEST_GUILESS_MAIN(TestRigTuningPty)
#include "tst_rig_tuning_pty.moc"
