// How the program holds a serial port, as an ordinary operator (not root,
// whom the exclusive flag does not stop) and the other programs on the
// machine meet it, for both kinds of opener: the serial port class (rig,
// TNC, WinKeyer) and the CW and push-to-talk key line.
// - After every close the port is free again: the exclusive flag, which on
//   a pseudo-terminal outlives the close while the other end stays open, is
//   cleared, the lock file is gone, and an ordinary user opens the port.
// - Another program's lock file is respected while its process runs,
//   whatever its form and age, and taken over once that process has ended;
//   a stale lock that may not be removed is a refusal that names it.
// - The lock file is there from before the open until the descriptor has
//   really closed: no other program that keeps to lock files gets the port
//   while this one still has it.

#include "platform/devices/key_lines.h"
#include "platform/devices/tty_serial_port.h"
#include "support/child_process.h"
#include "support/lock_files.h"
#include "support/lock_race.h"
#include "support/modem_lines.h"
#include "support/port_checks.h"
#include "support/raw_pty.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>


using namespace pal;
using namespace pal::test;

namespace {

enum Kind { SerialPortClass = 0, KeyLineClass = 1 };

// Either opener on one device.
class Opener {
public:
    Opener(int kind, const QString &device, const QString &use = {}) : m_kind(kind), m_device(device), m_use(use) {}
    Status open()
    {
        if (m_kind == KeyLineClass) {
            m_line = std::make_unique<SerialKeyLine>(KeyLineKind::SerialRts, m_device);
            m_line->setUse(m_use);
            return m_line->open();
        }
        m_port = std::make_unique<TtySerialPort>();
        SerialSettings s;
        s.device = m_device;
        s.use = m_use;
        return m_port->open(s);
    }
    void close()
    {
        if (m_line)
            m_line->close();
        if (m_port)
            m_port->close();
    }

private:
    int m_kind;
    QString m_device;
    QString m_use;
    std::unique_ptr<SerialKeyLine> m_line;
    std::unique_ptr<TtySerialPort> m_port;
};

const char *kindName(int kind) { return kind == KeyLineClass ? "key line" : "serial port"; }

// Whether process `pid` has a descriptor open on `device`.
bool holdsDevice(pid_t pid, const QByteArray &device)
{
    const QString dir = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::System)) {
        char target[256];
        const ssize_t n = ::readlink(QFile::encodeName(dir + QLatin1Char('/') + fd).constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, int(n)) == device)
            return true;
    }
    return false;
}

} // namespace

class TestPortHolds : public QObject {
    Q_OBJECT
private slots:
    // Every way a port closes leaves it free: the flag cleared, the lock
    // file gone, an ordinary user's open let through, and the program's
    // own next open too.
    void aClosedPortIsFreeAgain_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("hold");
        QTest::addColumn<bool>("failure");
        using H = ModemLines::Hold;
        QTest::newRow("serial port, the bytes leave") << int(SerialPortClass) << int(H::None) << false;
        QTest::newRow("serial port, a 16550's queue flushed") << int(SerialPortClass) << int(H::Uart) << false;
        QTest::newRow("serial port, an adapter's queue left to a worker")
            << int(SerialPortClass) << int(H::UsbAdapter) << false;
        QTest::newRow("serial port, after a failure") << int(SerialPortClass) << int(H::None) << true;
        QTest::newRow("key line") << int(KeyLineClass) << int(H::None) << false;
    }
    void aClosedPortIsFreeAgain()
    {
        QFETCH(int, kind);
        QFETCH(int, hold);
        QFETCH(bool, failure);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        if (kind == KeyLineClass) {
            Opener line(kind, pty.device);
            QVERIFY(line.open().ok());
            QVERIFY(exclusiveFlag(pty.device));
            QVERIFY(lockFileLeft(pty.device));
            line.close();
        } else {
            TtySerialPort port;
            SerialSettings s;
            s.device = pty.device;
            s.baud = 57600;
            s.hardwareFlow = hold != int(ModemLines::Hold::None);
            QVERIFY(port.open(s).ok());
            QVERIFY(exclusiveFlag(pty.device));
            QVERIFY(lockFileLeft(pty.device));
            QCOMPARE(openAsOrdinaryUser(pty.device), EBUSY);
            lines.holdOutput(pty.device, ModemLines::Hold(hold), 300);
            QCOMPARE(port.write(QByteArray(300, 'P')), qint64(300));
            if (failure) {
                QSignalSpy failed(&port, &SerialPort::failed);
                lines.failReads(pty.device, true);
                QCOMPARE(::write(pty.master, "x", 1), ssize_t(1));
                QVERIFY2(failed.wait(10000), "the port did not report its failed read within 10 s");
                lines.failReads(pty.device, false);
            }
            port.close();
            QVERIFY(!port.isOpen());
        }
        // The close's worker ends with the kernel's closing wait.
        QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 10000);
        QVERIFY(!exclusiveFlag(pty.device));
        QVERIFY(!lockFileLeft(pty.device));
        QCOMPARE(openAsOrdinaryUser(pty.device), 0);
        lines.holdOutput(pty.device, ModemLines::Hold::None);
        Opener again(kind, pty.device);
        QVERIFY(again.open().ok());
        again.close();
    }

    // The two kinds of opener, one after the other on one port, as a CW
    // and phone operator switches between the WinKeyer and push-to-talk.
    void theTwoOpenersTakeTurns()
    {
        const RawPty pty;
        QVERIFY(pty.ok());
        for (int round = 0; round < 20; ++round) {
            for (int kind : {SerialPortClass, KeyLineClass}) {
                Opener opener(kind, pty.device);
                const Status opened = opener.open();
                QVERIFY2(opened.ok(), qPrintable(QStringLiteral("round %1, %2: %3")
                                                     .arg(round)
                                                     .arg(QLatin1String(kindName(kind)), opened.message())));
                opener.close();
                QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 10000);
                QVERIFY2(!exclusiveFlag(pty.device), kindName(kind));
                QCOMPARE(openAsOrdinaryUser(pty.device), 0);
            }
        }
    }

    // A lock naming a process that runs keeps the port from both openers,
    // whatever its form and age; one whose process has ended is taken over.
    void anotherProgramsLockIsRespected_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("qtForm");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("running");
        for (int kind : {SerialPortClass, KeyLineClass}) {
            for (bool qtForm : {false, true}) {
                for (int age : {0, 60}) {
                    for (bool running : {true, false}) {
                        QTest::addRow("%s, %s form, %d s old, process %s", kindName(kind), qtForm ? "Qt's" : "UUCP",
                                      age, running ? "running" : "ended")
                            << kind << qtForm << age << running;
                    }
                }
            }
        }
    }
    void anotherProgramsLockIsRespected()
    {
        QFETCH(int, kind);
        QFETCH(bool, qtForm);
        QFETCH(int, ageSeconds);
        QFETCH(bool, running);
        const RawPty pty;
        QVERIFY(pty.ok());
        const OtherProcess other(running);
        const QByteArray contents = lockContents(qtForm, other.pid());
        ForeignLock lock(pty.device, contents, ageSeconds);
        QCOMPARE(lock.contents(), contents);
        Opener opener(kind, pty.device);
        const Status opened = opener.open();
        if (running) {
            QCOMPARE(opened.code(), StatusCode::DeviceBusy);
            // The reason names the lock file, its owner and its process.
            QVERIFY2(opened.message().contains(lock.path), qPrintable(opened.message()));
            QVERIFY2(opened.message().contains(QString::number(other.pid())), qPrintable(opened.message()));
            QCOMPARE(lock.contents(), contents);
            QCOMPARE(openAsOrdinaryUser(pty.device), 0); // the port itself was never touched
        } else {
            QVERIFY2(opened.ok(), qPrintable(opened.message()));
            QVERIFY(lock.contents().startsWith(QByteArray::number(::getpid()) + '\n'));
            opener.close();
            QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 10000);
            QVERIFY(!lockFileLeft(pty.device));
        }
    }

    // Another user's stale lock in the sticky lock folder cannot be
    // removed: the open is refused, and the refusal names the file, its
    // owner and its process.
    void aStaleLockThatCannotBeRemovedIsNamed()
    {
        if (!runAsRoot())
            QSKIP("leaving a lock file of another user needs root");
        const RawPty pty;
        QVERIFY(pty.ok());
        const QString path = serialLockFilePath(pty.device);
        struct stat folder {};
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder), 0);
        if (!(folder.st_mode & S_ISVTX))
            QSKIP("the lock folder is not sticky: any user may remove a lock file there");
        const OtherProcess ended(false);
        ForeignLock lock(pty.device, lockContents(false, ended.pid()), 0);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), OrdinaryUid, OrdinaryUid), 0);
        // The operator is another ordinary user, whose the port is.
        constexpr uid_t Operator = OrdinaryUid - 1;
        QCOMPARE(::chown(QFile::encodeName(pty.device).constData(), Operator, gid_t(-1)), 0);
        // A close of a test before may still be under way on a worker of
        // this process; a child forked meanwhile would find it pending for good.
        QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 10000);
        const ChildReport report = runInChild([&pty] {
            if (!becomeUser(Operator))
                return ChildReport{-2, "cannot become the operator"};
            SerialKeyLine line(KeyLineKind::SerialRts, pty.device);
            const Status st = line.open();
            return ChildReport{int(st.code()), st.message().toUtf8()};
        });
        QCOMPARE(report.code, int(StatusCode::PermissionDenied));
        const QString message = QString::fromUtf8(report.text);
        for (const QString &named : {path, QStringLiteral("nobody"), QString::number(ended.pid())})
            QVERIFY2(message.contains(named), qPrintable(message));
        QVERIFY(QFile::exists(path));
    }

    // Another program that keeps to lock files tries for the port all the
    // time, and looks whether this program still has the device open each
    // time it gets the lock. It never does: the lock file goes only after
    // the descriptor has closed, on the window thread or on the close's
    // worker.
    void noOtherProgramGetsThePortWhileItIsOpen()
    {
        const RawPty pty;
        QVERIFY(pty.ok());
        const QByteArray device = QFile::encodeName(serialDeviceOf(pty.device));
        struct Shared {
            std::atomic<int> taken{0};
            std::atomic<int> whileOpen{0};
            std::atomic<bool> stop{false};
        };
        static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
        void *memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        QVERIFY(memory != MAP_FAILED);
        auto *shared = new (memory) Shared;
        const auto unmap = qScopeGuard([memory] { ::munmap(memory, sizeof(Shared)); });
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child == 0) {
            endWithTheTest();
            while (!shared->stop.load()) {
                PortLock lock;
                if (lock.take(pty.device).ok()) {
                    if (holdsDevice(parent, device))
                        ++shared->whileOpen;
                    ++shared->taken;
                    lock.release();
                }
                ::usleep(200);
            }
            ::_exit(0);
        }
        // The other program ends with the test, however it ends.
        const auto end = qScopeGuard([&] {
            shared->stop = true;
            ::waitpid(child, nullptr, 0);
        });
        int rounds = 0;
        for (int round = 0; round < 60; ++round) {
            for (int kind : {SerialPortClass, KeyLineClass}) {
                Opener opener(kind, pty.device);
                // The other program may hold the lock just now.
                Status opened = opener.open();
                for (QDeadlineTimer limit(10000); opened.code() == StatusCode::DeviceBusy && !limit.hasExpired();
                     opened = opener.open())
                    QTest::qWait(1);
                QVERIFY2(opened.ok(), qPrintable(opened.message()));
                const int before = shared->taken.load();
                opener.close();
                // It gets its look at every close.
                QTRY_VERIFY2_WITH_TIMEOUT(shared->taken.load() > before, "the other program took no lock within 10 s",
                                          10000);
                ++rounds;
            }
        }
        QCOMPARE(rounds, 120);
        QCOMPARE(shared->whileOpen.load(), 0);
    }

    // Both openers racing for a port whose lock file is stale: one gets
    // it, and its lock file stays its own while it holds the port.
    void aStaleLockGoesToOneOpenerOnly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("openers");
        for (int kind : {SerialPortClass, KeyLineClass}) {
            for (int openers : {2, 3})
                QTest::addRow("%s, %d openers", kindName(kind), openers) << kind << openers;
        }
    }
    void aStaleLockGoesToOneOpenerOnly()
    {
        QFETCH(int, kind);
        QFETCH(int, openers);
        const RawPty pty;
        QVERIFY(pty.ok());
        std::unique_ptr<Opener> opener;
        const LockRace race = raceForAStaleLock(
            serialDeviceOf(pty.device), openers, 100,
            [&] {
                opener = std::make_unique<Opener>(kind, pty.device);
                return opener->open().ok();
            },
            [&] {
                opener->close();
                // The lock file goes with the close's last thread.
                [[maybe_unused]] const bool closed = QTest::qWaitFor([] { return closingThreads() == 0; }, 10000);
            });
        QVERIFY2(race.sound(), qPrintable(race.summary()));
        QVERIFY(!exclusiveFlag(pty.device));
    }

    // Another program holds the port exclusively. The kernel refuses an
    // ordinary user's open; root, whom it lets through, asks for the flag
    // itself: either way the port is refused by name, and its lines,
    // settings and flag stay as the other program has them.
    void anotherProgramsExclusiveHoldIsRespected_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("serial port") << int(SerialPortClass);
        QTest::newRow("key line") << int(KeyLineClass);
    }
    void anotherProgramsExclusiveHoldIsRespected()
    {
        QFETCH(int, kind);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        // The other program: the port at 4800 baud, exclusive.
        const int other = ::open(QFile::encodeName(pty.device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(other >= 0);
        const auto closeOther = qScopeGuard([other] { ::close(other); });
        termios t{};
        QCOMPARE(::tcgetattr(other, &t), 0);
        ::cfsetispeed(&t, B4800);
        ::cfsetospeed(&t, B4800);
        QCOMPARE(::tcsetattr(other, TCSANOW, &t), 0);
        QCOMPARE(::ioctl(other, TIOCEXCL), 0);
        lines.forget(pty.device);

        Opener opener(kind, pty.device);
        const Status opened = opener.open();
        QCOMPARE(opened.code(), StatusCode::DeviceBusy);
        QVERIFY2(opened.message().contains(serialDeviceOf(pty.device) + QStringLiteral(" is held exclusively by another program")),
                 qPrintable(opened.message()));
        opener.close();
        QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 10000);
        int exclusive = 0;
        QCOMPARE(::ioctl(other, TIOCGEXCL, &exclusive), 0);
        QVERIFY2(exclusive != 0, "the other program's exclusive flag was cleared");
        QCOMPARE(::tcgetattr(other, &t), 0);
        QCOMPARE(::cfgetospeed(&t), speed_t(B4800));
        QCOMPARE(lines.log(pty.device), QStringList());
        QVERIFY(!lockFileLeft(pty.device));
    }

    // A port one use of the program holds is refused to another, which is
    // told which use holds it.
    void theUseThatHoldsAPortIsNamed()
    {
        const RawPty pty;
        QVERIFY(pty.ok());
        Opener rig(SerialPortClass, pty.device, QStringLiteral("rig port"));
        QVERIFY(rig.open().ok());
        Opener cw(KeyLineClass, pty.device, QStringLiteral("CW keying line"));
        const Status refused = cw.open();
        QCOMPARE(refused.code(), StatusCode::DeviceBusy);
        QVERIFY2(refused.message().contains(QStringLiteral("in use by this program's rig port")),
                 qPrintable(refused.message()));
        rig.close();
        QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 10000);
        Opener winKeyer(SerialPortClass, pty.device, QStringLiteral("WinKeyer port"));
        QVERIFY(cw.open().ok());
        const Status refusedToo = winKeyer.open();
        QVERIFY2(refusedToo.message().contains(QStringLiteral("in use by this program's CW keying line")),
                 qPrintable(refusedToo.message()));
        cw.close();
    }

};

QTEST_GUILESS_MAIN(TestPortHolds)
#include "tst_port_holds.moc"
