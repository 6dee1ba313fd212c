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
// - A stop signal gives every port back before the program ends.

#include "platform/devices/key_lines.h"
#include "platform/devices/tty_serial_port.h"
#include "support/child_wait.h"
#include "support/modem_lines.h"
#include "support/port_checks.h"
#include "support/raw_pty.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

enum Kind { SerialPortClass = 0, KeyLineClass = 1 };

// Either opener on one device.
class Opener {
public:
    Opener(int kind, const QString &device) : m_kind(kind), m_device(device) {}
    Status open()
    {
        if (m_kind == KeyLineClass) {
            m_line = std::make_unique<SerialKeyLine>(KeyLineKind::SerialRts, m_device);
            return m_line->open();
        }
        m_port = std::make_unique<TtySerialPort>();
        SerialSettings s;
        s.device = m_device;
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

// A child process that would otherwise wait or loop for ever ends when the
// test does, however the test ends.
void endWithTheTest() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

// Another process of this user: one that runs until the test ends, or one
// that has ended.
class OtherProcess {
public:
    explicit OtherProcess(bool running)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            endWithTheTest();
            if (running)
                ::pause();
            ::_exit(0);
        }
        if (!running) {
            ::waitpid(m_pid, nullptr, 0);
            m_reaped = true;
        }
    }
    ~OtherProcess()
    {
        if (!m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// A lock file that another program left for `device`; removed at the end.
struct ForeignLock {
    QString path;
    ForeignLock(const QString &device, const QByteArray &contents, int ageSeconds) : path(serialLockFilePath(device))
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        f.write(contents);
        f.close();
        if (ageSeconds > 0) {
            timeval times[2];
            ::gettimeofday(&times[0], nullptr);
            times[0].tv_sec -= ageSeconds;
            times[1] = times[0];
            ::utimes(QFile::encodeName(path).constData(), times);
        }
    }
    ~ForeignLock() { QFile::remove(path); }
    QByteArray contents() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The two forms of lock file: the UUCP one most programs write, and the one
// of Qt's lock files (number, program, host, machine, boot).
QByteArray lockContents(bool qtForm, pid_t pid)
{
    if (!qtForm)
        return QString::asprintf("%10d\n", int(pid)).toLatin1();
    return QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

// What a child process tells its test: a number and a text.
struct ChildReport {
    int code = -1;
    QByteArray text;
};

ChildReport readReport(int fd)
{
    ChildReport r;
    QByteArray all;
    if (!readToEnd(fd, all, 30000)) {
        qWarning("the child did not finish its report within 30 s");
        return r;
    }
    const int cut = all.indexOf('\n');
    if (cut > 0) {
        r.code = all.left(cut).toInt();
        r.text = all.mid(cut + 1);
    }
    return r;
}

void writeReport(int fd, int code, const QString &text)
{
    const QByteArray out = QByteArray::number(code) + '\n' + text.toUtf8();
    [[maybe_unused]] const ssize_t n = ::write(fd, out.constData(), size_t(out.size()));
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
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(Operator) != 0 || ::setuid(Operator) != 0)
                ::_exit(1);
            SerialKeyLine line(KeyLineKind::SerialRts, pty.device);
            const Status st = line.open();
            writeReport(fds[1], int(st.code()), st.message());
            ::_exit(0);
        }
        ::close(fds[1]);
        const ChildReport report = readReport(fds[0]);
        ::close(fds[0]);
        int status = 0;
        QVERIFY2(waitForChild(child, status, 30000), "the operator's child did not end within 30 s");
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

    // A stop signal (a logout, a shutdown, Ctrl+C) while the rig is polled
    // and a key line held: the program ends by the signal, and the next
    // start finds both ports free.
    void aStopSignalGivesThePortsBack_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void aStopSignalGivesThePortsBack()
    {
        QFETCH(int, sig);
        const RawPty rig;
        const RawPty key;
        QVERIFY(rig.ok() && key.ok());
        // A close of a test before may still be under way on a worker of
        // this process; a child forked meanwhile would find it pending for good.
        QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 10000);
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            endWithTheTest();
            ::close(fds[0]);
            TtySerialPort port;
            SerialSettings s;
            s.device = rig.device;
            SerialKeyLine line(KeyLineKind::SerialRts, key.device);
            Status opened = port.open(s);
            if (opened.ok() && port.write("FA;") != 3)
                opened = Status(StatusCode::IoError, QStringLiteral("the rig port took no bytes"));
            if (opened.ok())
                opened = line.open();
            writeReport(fds[1], opened.ok() ? 0 : 1, opened.message());
            ::close(fds[1]);
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        const ChildReport report = readReport(fds[0]);
        ::close(fds[0]);
        QVERIFY2(report.code == 0, report.text.constData());
        QVERIFY(lockFileLeft(rig.device) && lockFileLeft(key.device));
        QCOMPARE(::kill(child, sig), 0);
        int status = 0;
        QVERIFY2(waitForChild(child, status, 30000), "the program did not end within 30 s of the stop signal");
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);
        for (const QString &device : {rig.device, key.device}) {
            QVERIFY2(!lockFileLeft(device), qPrintable(device));
            QVERIFY2(!exclusiveFlag(device), qPrintable(device));
            QCOMPARE(openAsOrdinaryUser(device), 0);
        }
        TtySerialPort next;
        SerialSettings s;
        s.device = rig.device;
        QVERIFY(next.open(s).ok());
    }
};

QTEST_GUILESS_MAIN(TestPortHolds)
#include "tst_port_holds.moc"
