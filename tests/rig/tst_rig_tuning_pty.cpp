// Tuning through the real serial path: the rig controller on the real serial port and
// the event-loop scheduler, a fake Kenwood radio on the other side of a
// pseudo-terminal. A frequency change while polling runs reaches the
// radio as the band plan's mode command and then the frequency command,
// paced by their delays, with no poll in between, and polling goes on.
//
// The pauses are measured where the program hands each command to the
// port: the radio on the pseudo-terminal reads on this process's event
// loop, which a loaded machine may hold back a few milliseconds after one
// write and not after the next.

#include "fake_radio.h"
#include "platform/devices/qt_devices.h"
#include "platform/devices/tty_serial_port.h"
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

struct Write {
    qint64 at; // ms on the radio's clock
    QByteArray bytes;
};

// The real devices, with the time of every write to a serial port noted.
class TimedDevices : public QtDevices {
public:
    explicit TimedDevices(const QElapsedTimer &clock) : m_clock(clock) {}
    std::unique_ptr<SerialPort> makeSerialPort() override { return std::make_unique<Port>(*this); }
    std::vector<Write> writes;

    // When `bytes` went to the port, the first time at or after `from`.
    qint64 writtenAt(const QByteArray &bytes, qint64 from) const
    {
        for (const Write &w : writes) {
            if (w.at >= from && w.bytes == bytes)
                return w.at;
        }
        return -1;
    }

private:
    class Port : public TtySerialPort {
    public:
        explicit Port(TimedDevices &devices) : m_devices(devices) {}
        qint64 write(const QByteArray &data) override
        {
            m_devices.writes.push_back({m_devices.m_clock.elapsed(), data});
            return TtySerialPort::write(data);
        }

    private:
        TimedDevices &m_devices;
    };
    const QElapsedTimer &m_clock;
};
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

        TimedDevices devices(clock);
        FakeDialogs dialogs;
        Registry registry(work.filePath(QStringLiteral("reg")));
        RigController rig(devices, dialogs, registry, work.path(), {});
        rig.ensureLoaded();
        rig.List1_Click(rigType);
        rig.settings().PollRate = QStringLiteral("F"); // a poll every 100 ms
        QVERIFY(rig.setPortDevice(radio.portPath()));
        rig.Command1_Click();
        QVERIFY(rig.isPolling());
        QVERIFY2(waitFor([&] { return rig.reading().RigFrequency == 7.03f && radio.pollsSince(0) >= 6; }, 10000),
                 "polling did not read 7.030 MHz from the radio in 6 polls within 10 s");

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
            QVERIFY2(waitFor([&] { return radio.pollsSince(clock.elapsed() - 150) >= 2; }, 10000),
                     "the radio did not see two polls within 150 ms in 10 s");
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
            QVERIFY2(waitFor([&] { return radio.setCommands().size() >= before + 2; }, 10000),
                     qPrintable(QStringLiteral("the radio had %1 of the change's two commands after 10 s")
                                    .arg(radio.setCommands().size() - before)));
            heartbeat.stop();
            const auto sets = radio.setCommands();
            QCOMPARE(sets.size(), before + 2);
            QCOMPARE(sets[before].text, change.mode);
            QCOMPARE(sets[before + 1].text, change.frequency);
            const qint64 modeAt = devices.writtenAt(change.mode, t0);
            const qint64 freqAt = devices.writtenAt(change.frequency, t0);
            QVERIFY(modeAt >= 0 && freqAt >= 0);
            const qint64 modeAfter = modeAt - t0;
            const qint64 freqAfter = freqAt - modeAt;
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
            bestBeatsInFrequencyPause = qMax(bestBeatsInFrequencyPause, beatsWithin(modeAt, modeAt + frequencyDelay));
            // No poll between the two commands, nor after the first few
            // milliseconds of the change (a poll already on its way may land).
            for (const auto &c : radio.commands) {
                if (c.at > t0 + 5 && c.at < sets[before + 1].at)
                    QVERIFY2(c.text != "FA;" && c.text != "MD;", c.text.constData());
            }
            // Polling goes on and shows the new frequency and mode.
            QVERIFY2(waitFor([&] { return radio.pollsSince(sets[before + 1].at) >= 4; }, 10000),
                     "polling did not go on after the change: fewer than 4 polls in 10 s");
            QVERIFY2(waitFor([&] { return qAbs(rig.reading().RigFrequency - change.mhz) < 1e-4f; }, 10000),
                     qPrintable(QStringLiteral("polling read %1 MHz after 10 s, not the new frequency")
                                    .arg(double(rig.reading().RigFrequency))));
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
