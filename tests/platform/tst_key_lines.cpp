// The real serial key line on a pseudo-terminal. A pty carries no modem
// lines (its ioctls fail with ENOTTY), so the line's modem call is replaced
// by a recorder that keeps every TIOCMBIS/TIOCMBIC with its time; the rest
// (open, descriptor, keying thread, clock) is the real thing.

#include "keying/cw_engine.h"
#include "platform/devices/key_lines.h"
#include "platform/devices/key_up_guard.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

struct ModemCall {
    unsigned long request;
    int bits;
    qint64 tNs;
};

std::mutex g_mutex;
std::vector<ModemCall> g_calls;
MonotonicKeyingClock g_clock;

int recordModem(int, unsigned long request, int *bits)
{
    const qint64 t = g_clock.nowNs();
    std::lock_guard lock(g_mutex);
    g_calls.push_back({request, *bits, t});
    return 0;
}

std::vector<ModemCall> calls()
{
    std::lock_guard lock(g_mutex);
    return g_calls;
}

void clearCalls()
{
    std::lock_guard lock(g_mutex);
    g_calls.clear();
}

// The changes of one modem line, as (time, on).
std::vector<std::pair<qint64, bool>> changesOf(int bit)
{
    std::vector<std::pair<qint64, bool>> out;
    bool on = false;
    for (const ModemCall &c : calls()) {
        if (!(c.bits & bit))
            continue;
        const bool next = c.request == TIOCMBIS;
        if (next != on)
            out.push_back({c.tNs, next});
        on = next;
    }
    return out;
}

// A pseudo-terminal pair kept open for the test.
struct Pty {
    int master = -1;
    QString slave;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
};

// For the child of the signal test: each modem call goes down a pipe.
int g_pipe = -1;
int pipeModem(int, unsigned long request, int *bits)
{
    const int rec[2] = {request == TIOCMBIS ? 1 : 0, *bits};
    (void)!write(g_pipe, rec, sizeof rec);
    return 0;
}

} // namespace

class TestKeyLines : public QObject {
    Q_OBJECT
private slots:
    void serialLineSetsItsOwnModemLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("bit");
        QTest::newRow("RTS") << int(KeyLineKind::SerialRts) << int(TIOCM_RTS);
        QTest::newRow("DTR") << int(KeyLineKind::SerialDtr) << int(TIOCM_DTR);
    }
    void serialLineSetsItsOwnModemLine()
    {
        QFETCH(int, kind);
        QFETCH(int, bit);
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        clearCalls();
        SerialKeyLine line(KeyLineKind(kind), pty.slave, &recordModem);
        QCOMPARE(line.open().code(), StatusCode::Ok);
        QVERIFY(line.isOpen());
        QVERIFY(line.setDown(true).ok());
        QVERIFY(line.setDown(false).ok());
        QVERIFY(line.setDown(true).ok());
        // a signal handler's drop clears both lines of every open port
        keyupguard::dropAll();
        line.close();
        QVERIFY(!line.isOpen());
        QCOMPARE(line.setDown(true).code(), StatusCode::NotOpen);
        const auto c = calls();
        QCOMPARE(int(c.size()), 6);
        const int both = TIOCM_DTR | TIOCM_RTS;
        QCOMPARE(c[0].request, (unsigned long)TIOCMBIC); // idle right after the open
        QCOMPARE(c[0].bits, both);
        QCOMPARE(c[1].request, (unsigned long)TIOCMBIS);
        QCOMPARE(c[1].bits, bit);
        QCOMPARE(c[2].request, (unsigned long)TIOCMBIC);
        QCOMPARE(c[2].bits, bit);
        QCOMPARE(c[4].request, (unsigned long)TIOCMBIC);
        QCOMPARE(c[4].bits, both);
        QCOMPARE(c[5].request, (unsigned long)TIOCMBIC); // up before the close
        QCOMPARE(c[5].bits, both);
        // closed lines are off the guard's list
        clearCalls();
        keyupguard::dropAll();
        QVERIFY(calls().empty());
    }

    void aPtyWithoutModemLinesIsAWarning()
    {
        Pty pty;
        SerialKeyLine line(KeyLineKind::SerialRts, pty.slave);
        const Status st = line.open();
        QVERIFY(st.ok());
        QVERIFY(st.isWarning());
        QVERIFY(line.isOpen());
        QVERIFY(line.setDown(true).ok());
        line.close();
    }

    void missingDevices()
    {
        SerialKeyLine serial(KeyLineKind::SerialRts, "/dev/no-such-tty");
        QCOMPARE(serial.open().code(), StatusCode::NoSuchDevice);
        QVERIFY(!serial.isOpen());
        ParallelKeyLine parallel("/dev/no-such-parport");
        QCOMPARE(parallel.open().code(), StatusCode::NoSuchDevice);
        QVERIFY(!parallel.isOpen());
        QCOMPARE(parallel.setDown(true).code(), StatusCode::NotOpen);
        RealKeyLineFactory factory;
        QCOMPARE(int(factory.makeKeyLine(KeyLineKind::Parallel, "/dev/x")->kind()), int(KeyLineKind::Parallel));
        QCOMPARE(int(factory.makeKeyLine(KeyLineKind::SerialDtr, "/dev/x")->kind()), int(KeyLineKind::SerialDtr));
    }

    void parallelLineWritesThreeDownTwoUp()
    {
        auto port = std::make_unique<FakeParallelPort>();
        FakeParallelPort *fake = port.get();
        ParallelKeyLine line("/dev/parport0", std::move(port));
        QVERIFY(line.open().ok());
        QCOMPARE(fake->device, QString("/dev/parport0"));
        QVERIFY(line.setDown(true).ok());
        QVERIFY(line.setDown(true).ok());
        QVERIFY(line.setDown(false).ok());
        line.close();
        QVERIFY(!line.isOpen());
        // up at the open, then each unit as written, and up before the close
        QCOMPARE(fake->writes, std::vector<quint8>({2, 3, 3, 2, 2}));
    }

    void theEngineKeysThroughTheSerialDriverOnTime()
    {
        Pty pty;
        QTemporaryDir dir;
        Registry registry(dir.path());
        PortMap ports(registry);
        QVERIFY(ports.setSerialDevice(4, pty.slave));
        KeyerSettings keyer;
        keyer.CwKeyingOption = 1;
        keyer.cw.KeyingPort = "4";
        keyer.cw.Speed = "40";
        FakeScheduler scheduler;
        FakeDialogs dialogs;
        RealKeyLineFactory lines(&recordModem);
        clearCalls();
        {
            CwEngine engine(keyer, lines, ports, scheduler, dialogs);
            QSignalSpy ended(&engine, &CwEngine::drainEnded);
            engine.appendText("PARIS");
            engine.LoopThroughCWBuffer();
            QVERIFY(ended.wait(5000));
            QVERIFY(dialogs.shown.empty());
        }
        const auto changes = changesOf(TIOCM_RTS);
        QString all;
        for (QChar c : QString("PARIS"))
            all += MorseElementTable(c);
        // every change at its ideal time from the first key down
        const qint64 unit = unitLengthNs(40);
        std::vector<std::pair<qint64, bool>> ideal;
        bool on = false;
        for (int i = 0; i < all.size(); ++i) {
            const bool next = all.at(i) == QLatin1Char('1');
            if (next != on)
                ideal.push_back({qint64(i) * unit, next});
            on = next;
        }
        QCOMPARE(changes.size(), ideal.size());
        // each mark and space against its ideal length; a loaded machine may
        // hold the keying thread up now and then, so the typical error is
        // checked and the worst only shown (the benchmark gives the figures)
        std::vector<qint64> errors;
        for (size_t i = 0; i < ideal.size(); ++i) {
            QCOMPARE(changes[i].second, ideal[i].second);
            if (i > 0)
                errors.push_back(qAbs((changes[i].first - changes[i - 1].first) - (ideal[i].first - ideal[i - 1].first)));
        }
        std::sort(errors.begin(), errors.end());
        const qint64 median = errors[errors.size() / 2];
        qInfo("mark and space error: median %.3f ms, worst %.3f ms", double(median) / 1e6, double(errors.back()) / 1e6);
        QVERIFY2(median < 2'000'000, qPrintable(QString("median error %1 us").arg(median / 1000)));
        // the engine's end closed the port with the lines idle
        QCOMPARE(calls().back().request, (unsigned long)TIOCMBIC);
    }

    void aSignalDropsTheKeyBeforeTheProgramEnds_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void aSignalDropsTheKeyBeforeTheProgramEnds()
    {
        QFETCH(int, sig);
        Pty pty;
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        const QByteArray device = pty.slave.toLocal8Bit();
        const pid_t child = fork();
        if (child == 0) {
            ::close(fds[0]);
            g_pipe = fds[1];
            SerialKeyLine line(KeyLineKind::SerialRts, QString::fromLocal8Bit(device), &pipeModem);
            if (!line.open().ok() || !line.setDown(true).ok())
                _exit(3);
            raise(sig);
            _exit(4); // not reached: the signal ends the child
        }
        ::close(fds[1]);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);
        std::vector<std::pair<int, int>> recs;
        int rec[2];
        while (read(fds[0], rec, sizeof rec) == sizeof rec)
            recs.push_back({rec[0], rec[1]});
        ::close(fds[0]);
        QCOMPARE(int(recs.size()), 3); // idle at open, key down, dropped by the handler
        QCOMPARE(recs[1], std::make_pair(1, int(TIOCM_RTS)));
        QCOMPARE(recs[2], std::make_pair(0, int(TIOCM_DTR | TIOCM_RTS)));
    }
};

QTEST_GUILESS_MAIN(TestKeyLines)
#include "tst_key_lines.moc"
