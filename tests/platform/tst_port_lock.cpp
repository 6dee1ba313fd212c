// The lock file a port is held by, under races and in a lock folder that
// every user may write to:
// - a stale lock goes to one taker only, and no taker removes another's
//   lock, beside programs on Qt's lock files too;
// - whatever lies at the lock path (a FIFO, a socket, a device node, a
//   directory, a link, a file of absurd size, a number that is no process,
//   a time ahead of the clock) is judged without waiting, and what is no
//   lock file is refused by name;
// - a lock in Qt's form is stale when it comes from an earlier boot or its
//   number runs another program now, as Qt's lock files judge it, and is
//   respected where the program cannot be told;
// - a lock of this process's number that no use of it holds is an earlier
//   process's, and taken over; one that another use holds names that use;
// - a stop signal never leaves a file behind, the lock or its temporary,
//   whether or not the folder makes files without a name, and no file left
//   from an earlier process stands in a take's way;
// - a folder that cannot flock still holds locks, and standard error says
//   so once; one that cannot be written names the program that holds the
//   lock there;
// - lock files that cannot go to the system's lock folder are said to go
//   elsewhere, once.

#include "platform/devices/port_lock.h"
#include "support/child_process.h"
#include "support/lock_files.h"
#include "support/lock_folder_faults.h"
#include "support/lock_race.h"
#include "support/mount_namespace.h"
#include "support/port_checks.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

// A device name of this test's own, so that tests running side by side
// never share a lock file.
QString testDevice(const char *what)
{
    return QStringLiteral("/dev/pal-lock-test-%1-%2").arg(::getpid()).arg(QLatin1String(what));
}

// Bytes this process has read so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// What a take in a child said, how many bytes it read meanwhile, whether
// the lock file was its own once taken, and the child's process number;
// code -1 when the child did not end within 10 s.
struct TakeReport {
    int code = -1;
    QString message;
    qint64 read = 0;
    bool own = false;
    qint64 pid = 0;
};

// Takes the lock of `device` in a child, so that a take that waits for ever
// is seen as such; `before` runs in the child first.
TakeReport takeInChild(const QString &device, const std::function<void()> &before = {})
{
    const ChildReport r = runInChild([&] {
        if (before)
            before();
        const qint64 readBefore = bytesRead();
        PortLock lock;
        const Status st = lock.take(device);
        const qint64 read = bytesRead() - readBefore;
        const bool own = st.ok() && lockIsOwn(serialLockFilePath(device));
        lock.release();
        return ChildReport{int(st.code()), QByteArray::number(read) + '\n' + (own ? "own" : "not own") + '\n'
                                               + QByteArray::number(::getpid()) + '\n' + st.message().toUtf8()};
    });
    TakeReport report;
    report.code = r.code;
    const QList<QByteArray> parts = r.text.split('\n');
    if (parts.size() >= 4) {
        report.read = parts[0].toLongLong();
        report.own = parts[1] == "own";
        report.pid = parts[2].toLongLong();
        report.message = QString::fromUtf8(r.text.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3));
    }
    return report;
}

QString userNameOf(uid_t uid)
{
    char buf[1024];
    passwd pw{};
    passwd *found = nullptr;
    return ::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found ? QString::fromLocal8Bit(pw.pw_name)
                                                                          : QString::number(uid);
}

// What a test leaves at a lock path: made by `make`, removed at the end.
struct LockPathThing {
    QString path;
    explicit LockPathThing(const QString &p) : path(p) {}
    ~LockPathThing()
    {
        const QByteArray name = QFile::encodeName(path);
        if (::rmdir(name.constData()) != 0)
            ::unlink(name.constData());
    }
};

// What another program removing a stale lock does once it has held the
// lock's `.rmlock` for a moment.
enum Remover { GivesUp, TakesThePort, KeepsTheRmlock };

enum class Thing { Fifo, Socket, DeviceNode, Directory, Link, HugeFile, HugeNumber, Future, Empty, OwnNumber, Flocked };

// What lies at the lock path of a folder that lacks something.
enum There { Nothing, RunningProcess, EndedProcess, AnotherUse, OwnNumberLeft, FlockedLock };

// Every file in the lock folder whose name begins with the lock file's: the
// lock itself, a temporary of it, its `.rmlock`.
QStringList filesOfTheLock(const QString &path)
{
    const QFileInfo lock(path);
    return QDir(lock.path()).entryList({lock.fileName() + QLatin1Char('*')},
                                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// What this process (a test's child) writes to standard error from now
// until said().
class StandardErrorCaught {
public:
    StandardErrorCaught()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
        m_read = fds[0];
    }
    ~StandardErrorCaught()
    {
        if (m_read >= 0)
            ::close(m_read);
    }
    QByteArray said()
    {
        ::close(STDERR_FILENO);
        QByteArray all;
        char buf[512];
        ssize_t n;
        while (m_read >= 0 && (n = ::read(m_read, buf, sizeof buf)) > 0)
            all.append(buf, int(n));
        return all;
    }

private:
    int m_read = -1;
};

// In a test's child: the system's lock folder becomes an empty folder of the
// child's own (a tmpfs, in a mount namespace of its own and, for an ordinary
// user, a user namespace), which `fill` may write before it is made
// read-only. Empty when done, else why it cannot be done here.
QByteArray readOnlyLockFolder(const std::function<bool()> &fill = {})
{
    const QByteArray isolated = privateMountNamespace();
    if (!isolated.isEmpty())
        return isolated;
    const QByteArray folder = QFile::encodeName(QFileInfo(QStringLiteral("/var/lock")).canonicalFilePath());
    if (::mount("tmpfs", folder.constData(), "tmpfs", 0, nullptr) != 0)
        return "no lock folder of the child's own here: " + QByteArray(::strerror(errno));
    if (fill && !fill())
        return "the lock folder could not be filled";
    if (::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return "the lock folder cannot be made read-only: " + QByteArray(::strerror(errno));
    return {};
}

// The moments at which the takers of a race start, each at random within
// this many microseconds of the others, so that the rounds sweep their
// steps across each other's.
constexpr int SpreadUs = 10000;

// Lets a taker (a forked child, which draws from the system so as not to
// draw what its siblings do) go at a random moment within `us`.
void startWithin(int us)
{
    const timespec pause{0, long(QRandomGenerator::system()->bounded(us)) * 1000};
    ::nanosleep(&pause, nullptr);
}

// A lock in Qt's form for process `pid`, with the lines given.
QByteArray qtFormLock(qint64 pid, const QByteArray &program, const QByteArray &host, const QByteArray &machine,
                      const QByteArray &boot)
{
    return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n' + machine + '\n' + boot + '\n';
}

// The name of this test's program, as Qt's lock files give it.
QByteArray ownProgramName() { return QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()); }

// An identifier that is not this machine's or this boot's.
QByteArray anotherIdentifier() { return QUuid::createUuid().toByteArray(QUuid::WithoutBraces); }

} // namespace

class TestPortLock : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // No test leaves a lock file of its own behind, nor its temporary
        // or removal's lock.
        for (const char *device : {"race", "path"}) {
            const QStringList left = filesOfTheLock(serialLockFilePath(testDevice(device)));
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
        }
    }

    // Two or three takers let go at once at a lock whose process has ended:
    // one of them gets it, the others are refused, and the winner's lock
    // file stays its own.
    void aStaleLockGoesToOneTakerOnly_data()
    {
        QTest::addColumn<int>("takers");
        QTest::newRow("two takers") << 2;
        QTest::newRow("three takers") << 3;
    }
    void aStaleLockGoesToOneTakerOnly()
    {
        QFETCH(int, takers);
        const QString device = testDevice("race");
        PortLock *held = nullptr;
        const LockRace race = raceForAStaleLock(
            device, takers, 200,
            [&] {
                held = new PortLock;
                return held->take(device).ok();
            },
            [&] { held->release(); });
        QVERIFY2(race.sound(), qPrintable(race.summary()));
        QCOMPARE(race.winners, race.rounds);
    }

    // Takers of this program and programs on Qt's lock files (in its
    // default way, and taking a lock of any age) let go at a stale lock in
    // Qt's form, each at a random moment within SpreadUs: never do two hold
    // the port at once, nor does a holder's lock file stop being its own.
    // Qt's taker removes a stale lock by its path once it has its flock; one
    // pre-empted between its open and its flock, as the slowed flock makes
    // it, would remove the lock that this program put there meanwhile,
    // unless both keep to the removal's lock.
    void aStaleLockGoesToOneTakerBesideQtsLockFiles_data()
    {
        QTest::addColumn<int>("ours");
        QTest::addColumn<int>("qts");
        QTest::addColumn<int>("staleAfterMs"); // Qt's: 0 for no age
        QTest::addColumn<bool>("slowFlock");   // of Qt's takers
        QTest::newRow("one of each, locks of any age") << 1 << 1 << 0 << false;
        QTest::newRow("one of each, Qt's flock slowed") << 1 << 1 << 0 << true;
        QTest::newRow("two of each, Qt's default age, its flock slowed") << 2 << 2 << 30000 << true;
    }
    void aStaleLockGoesToOneTakerBesideQtsLockFiles()
    {
        QFETCH(int, ours);
        QFETCH(int, qts);
        QFETCH(int, staleAfterMs);
        QFETCH(bool, slowFlock);
        QVERIFY2(makeLockFolderLack(0), "the lock folder's faults are not loaded (LD_PRELOAD)");
        const QString device = testDevice("race");
        const QString path = serialLockFilePath(device);
        PortLock *ourHold = nullptr;
        QLockFile *qtHold = nullptr;
        const LockTaker ourTaker{[&] {
                                     startWithin(SpreadUs);
                                     ourHold = new PortLock;
                                     return ourHold->take(device).ok();
                                 },
                                 [&] { ourHold->release(); }};
        const LockTaker qtTaker{[&] {
                                    if (slowFlock && !makeLockFolderLack(SlowFlock))
                                        return false;
                                    startWithin(SpreadUs);
                                    qtHold = new QLockFile(path);
                                    qtHold->setStaleLockTime(staleAfterMs);
                                    return qtHold->tryLock(0);
                                },
                                [&] { qtHold->unlock(); }};
        std::vector<LockTaker> takers(size_t(ours), ourTaker);
        takers.insert(takers.end(), size_t(qts), qtTaker);
        const LockRace race = raceForAStaleLock(device, takers, 300, true);
        qInfo("%s", qPrintable(race.summary()));
        QVERIFY2(race.sound(), qPrintable(race.summary()));
    }

    // A stale lock that another program is removing when this program
    // takes the port (the other holds its `.rmlock`, for a tenth of a
    // second) is waited for and looked at again. The other gives up without
    // removing it, as a Qt program does whose flock met another taker's
    // look: this program removes it and takes the port. The other removes it
    // and takes the port: this program is refused, naming it. The other keeps
    // the `.rmlock` for good: the port is busy for the moment.
    void aStaleLockBeingRemovedElsewhereIsWaitedFor_data()
    {
        QTest::addColumn<int>("remover");
        QTest::addColumn<int>("code");
        QTest::newRow("the remover gives up") << int(GivesUp) << int(StatusCode::Ok);
        QTest::newRow("the remover takes the port") << int(TakesThePort) << int(StatusCode::DeviceBusy);
        QTest::newRow("the remover keeps the .rmlock") << int(KeepsTheRmlock) << int(StatusCode::DeviceBusy);
    }
    void aStaleLockBeingRemovedElsewhereIsWaitedFor()
    {
        QFETCH(int, remover);
        QFETCH(int, code);
        const QString device = testDevice("race");
        const QString path = serialLockFilePath(device);
        const OtherProcess ended(false);
        const ForeignLock stale(device, lockContents(true, ended.pid()), 60);
        const auto removeRmlock = qScopeGuard([&path] { QFile::remove(path + QStringLiteral(".rmlock")); });
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            endWithTheTest();
            ::close(ready[0]);
            QLockFile removal(path + QStringLiteral(".rmlock"));
            if (!removal.tryLock(0))
                ::_exit(2);
            [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
            const timespec removing{0, 100000000};
            ::nanosleep(&removing, nullptr);
            QLockFile port(path);
            if (remover == TakesThePort && (!QFile::remove(path) || !port.tryLock(0)))
                ::_exit(3);
            if (remover == GivesUp)
                removal.unlock();
            for (;;)
                ::pause();
        }
        ForkedChild other(child);
        ::close(ready[1]);
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        ::close(ready[0]);
        const TakeReport report = takeInChild(device);
        QVERIFY2(report.code == code, qPrintable(QStringLiteral("code %1: %2").arg(report.code).arg(report.message)));
        if (remover == GivesUp)
            QVERIFY(report.own);
        else if (remover == TakesThePort)
            QVERIFY2(report.message.contains(QStringLiteral("names process %1").arg(child)), qPrintable(report.message));
        else
            QVERIFY2(report.message.contains(path + QStringLiteral(".rmlock")), qPrintable(report.message));
    }

    // Whatever lies at the lock path is judged at once; what is not a lock
    // file is refused, naming what it is and whose (a link's own owner, not
    // its target's), and left as it is.
    void whatLiesAtTheLockPath_data()
    {
        QTest::addColumn<int>("thing");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("named"); // what the refusal names, beside the path
        const QString me = userNameOf(::geteuid());
        // As root the link is given to another user, so that its owner and
        // its target's differ.
        const QString linkOwner = runAsRoot() ? userNameOf(OrdinaryUid) : me;
        const int refused = int(StatusCode::PermissionDenied);
        QTest::newRow("a FIFO") << int(Thing::Fifo) << refused << "a FIFO of user " + me;
        QTest::newRow("a socket") << int(Thing::Socket) << refused << "a socket of user " + me;
        QTest::newRow("a device node") << int(Thing::DeviceNode) << refused << "a device node of user " + me;
        QTest::newRow("a directory") << int(Thing::Directory) << refused << "a directory of user " + me;
        QTest::newRow("a link to another user's file")
            << int(Thing::Link) << refused << "a symbolic link of user " + linkOwner;
        QTest::newRow("a lock of absurd size naming a running process")
            << int(Thing::HugeFile) << int(StatusCode::DeviceBusy) << "which is still running";
        QTest::newRow("a number too large for a process") << int(Thing::HugeNumber) << int(StatusCode::Ok) << "";
        QTest::newRow("no number, dated an hour ahead") << int(Thing::Future) << int(StatusCode::Ok) << "";
        QTest::newRow("no number, just made") << int(Thing::Empty) << int(StatusCode::DeviceBusy) << "being written";
        QTest::newRow("this process's number, held by none of its uses")
            << int(Thing::OwnNumber) << int(StatusCode::Ok) << "";
        QTest::newRow("flock()ed by a running program, naming an ended process")
            << int(Thing::Flocked) << int(StatusCode::DeviceBusy) << "held open and locked";
    }
    void whatLiesAtTheLockPath()
    {
        QFETCH(int, thing);
        QFETCH(int, code);
        QFETCH(QString, named);
        const QString device = testDevice("path");
        const QString path = serialLockFilePath(device);
        QVERIFY(!path.isEmpty());
        const QByteArray name = QFile::encodeName(path);
        const LockPathThing made(path);
        const OtherProcess running(true);
        const OtherProcess ended(false);
        std::unique_ptr<ForeignLock> lock;
        int holder = -1; // a descriptor that keeps a flock for "another program"
        const auto closeHolder = qScopeGuard([&holder] {
            if (holder >= 0)
                ::close(holder);
        });
        switch (Thing(thing)) {
        case Thing::Fifo:
            QCOMPARE(::mkfifo(name.constData(), 0666), 0);
            break;
        case Thing::Socket: {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            QVERIFY(size_t(name.size()) < sizeof addr.sun_path);
            std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
            QCOMPARE(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
            ::close(s);
            break;
        }
        case Thing::DeviceNode:
            if (!runAsRoot())
                QSKIP("making a device node needs root");
            QCOMPARE(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
            break;
        case Thing::Directory:
            QCOMPARE(::mkdir(name.constData(), 0755), 0);
            break;
        case Thing::Link:
            QCOMPARE(::symlink("/etc/passwd", name.constData()), 0);
            if (runAsRoot())
                QCOMPARE(::lchown(name.constData(), OrdinaryUid, OrdinaryUid), 0);
            break;
        case Thing::HugeFile: {
            lock = std::make_unique<ForeignLock>(device, lockContents(false, running.pid()), 0);
            QCOMPARE(::truncate(name.constData(), off_t(1) << 30), 0);
            break;
        }
        case Thing::HugeNumber:
            // Cut to a process id it would be 1, which always runs.
            lock = std::make_unique<ForeignLock>(device, QByteArray("4294967297\n"), 60);
            break;
        case Thing::Future:
            lock = std::make_unique<ForeignLock>(device, QByteArray(), -3600);
            break;
        case Thing::Empty:
            lock = std::make_unique<ForeignLock>(device, QByteArray(), 0);
            break;
        case Thing::OwnNumber:
            break;
        case Thing::Flocked:
            lock = std::make_unique<ForeignLock>(device, lockContents(true, ended.pid()), 60);
            holder = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(holder >= 0);
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
            break;
        }
        struct stat before {};
        const bool there = ::lstat(name.constData(), &before) == 0;
        // A lock of the taker's own number is one the child itself leaves.
        const auto leaveOwnNumber = [&path] {
            QFile left(path);
            if (left.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                left.write(lockContents(false, ::getpid()));
        };
        const TakeReport report =
            takeInChild(device, Thing(thing) == Thing::OwnNumber ? std::function<void()>(leaveOwnNumber) : nullptr);
        QVERIFY2(report.code != -1, "the take did not return within 10 s");
        QVERIFY2(report.code == code, qPrintable(QStringLiteral("code %1: %2").arg(report.code).arg(report.message)));
        if (!named.isEmpty()) {
            QVERIFY2(report.message.contains(path), qPrintable(report.message));
            QVERIFY2(report.message.contains(named), qPrintable(report.message));
        }
        if (Thing(thing) == Thing::HugeFile)
            QVERIFY2(report.message.contains(QString::number(running.pid())), qPrintable(report.message));
        if (code == int(StatusCode::Ok)) {
            QVERIFY2(report.own, "the lock file taken was not the taker's own");
        } else if (there) {
            // Refused or held: what lay there is left as it was.
            struct stat after {};
            QCOMPARE(::lstat(name.constData(), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
        }
        // A lock is read only as far as a lock goes.
        QVERIFY2(report.read < 64 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(report.read)));
    }

    // A lock in Qt's form that nobody holds by flock is judged as Qt's lock
    // files judge it: written in an earlier boot of this machine, or naming
    // a number that runs another program now, it is stale whatever runs.
    // Where the program cannot be read (another user's process) or the lock
    // names none, the process alone counts, and so it does for another
    // machine's lock, whose boot says nothing here. The machines' identifiers
    // tell another machine; where this one has none (a minimal root, a
    // container), its host name does.
    void aLockInQtsFormIsJudgedByItsBootAndProgram_data()
    {
        QTest::addColumn<QByteArray>("program"); // "" for none, "own" for the running process's
        QTest::addColumn<bool>("otherBoot");
        QTest::addColumn<bool>("otherMachine"); // another machine's identifier
        QTest::addColumn<bool>("otherHost");    // another host name
        QTest::addColumn<bool>("anotherUsers"); // the process is another user's (process 1)
        QTest::addColumn<int>("code");
        const int busy = int(StatusCode::DeviceBusy);
        const int ok = int(StatusCode::Ok);
        const bool identified = !QSysInfo::machineUniqueId().isEmpty();
        QTest::newRow("its process's program, this boot")
            << QByteArray("own") << false << false << false << false << busy;
        QTest::newRow("written in an earlier boot") << QByteArray("own") << true << false << false << false << ok;
        QTest::newRow("its number runs another program now")
            << QByteArray("another-program") << false << false << false << false << ok;
        QTest::newRow("another program's path, its number runs this one")
            << QByteArray("/usr/bin/another-program") << false << false << false << false << ok;
        QTest::newRow("no program name") << QByteArray() << false << false << false << false << busy;
        QTest::newRow("another machine's lock, written in its boot")
            << QByteArray("own") << true << true << true << false << busy;
        QTest::newRow("a machine of this host name, written in its boot")
            << QByteArray("own") << true << true << false << false << (identified ? busy : ok);
        QTest::newRow("another user's process, whose program cannot be read")
            << QByteArray("another-program") << false << false << false << true << busy;
    }
    void aLockInQtsFormIsJudgedByItsBootAndProgram()
    {
        QFETCH(QByteArray, program);
        QFETCH(bool, otherBoot);
        QFETCH(bool, otherMachine);
        QFETCH(bool, otherHost);
        QFETCH(bool, anotherUsers);
        QFETCH(int, code);
        // Run as root, the taker is an ordinary user, who cannot read the
        // program of root's process 1.
        const auto asOrdinaryUser = [] {
            if (runAsRoot() && !becomeUser(OrdinaryUid))
                ::_exit(3);
        };
        if (anotherUsers) {
            const ChildReport readable = runInChild([&] {
                asOrdinaryUser();
                char target[64];
                return ChildReport{::readlink("/proc/1/exe", target, sizeof target) >= 0 ? 1 : 0, {}};
            });
            if (readable.code != 0)
                QSKIP("the program of process 1 can be read here");
        }
        const OtherProcess running(true);
        const qint64 pid = anotherUsers ? 1 : running.pid();
        const QByteArray host = otherHost ? "host-" + anotherIdentifier() : QSysInfo::machineHostName().toUtf8();
        const QByteArray machine = otherMachine ? anotherIdentifier() : QSysInfo::machineUniqueId();
        const QByteArray boot = otherBoot ? anotherIdentifier() : QSysInfo::bootUniqueId();
        const QString device = testDevice("path");
        const QByteArray name = program == "own" ? ownProgramName() : program;
        const ForeignLock lock(device, qtFormLock(pid, name, host, machine, boot), 60);
        const TakeReport report = takeInChild(device, anotherUsers ? std::function<void()>(asOrdinaryUser) : nullptr);
        QVERIFY2(report.code == code, qPrintable(QStringLiteral("code %1: %2").arg(report.code).arg(report.message)));
        if (code == int(StatusCode::Ok)) {
            QVERIFY(report.own);
        } else {
            const QRegularExpression named(QStringLiteral("names process %1[ ,].*which is still running").arg(pid));
            QVERIFY2(report.message.contains(named), qPrintable(report.message));
            QCOMPARE(lock.contents().left(lock.contents().indexOf('\n')), QByteArray::number(pid));
        }
    }

    // The rows above once more on this machine with its identifier hidden
    // (in a mount namespace of their own), as a minimal root or a container
    // has none.
    void aLockInQtsFormIsJudgedWithoutAMachineIdentifier()
    {
        if (QSysInfo::machineUniqueId().isEmpty())
            QSKIP("this machine has no identifier: the rows above ran without one");
        constexpr int NotHidden = 125;
        QProcess rows;
        rows.setProcessChannelMode(QProcess::MergedChannels);
        rows.setChildProcessModifier([] {
            const QByteArray why = hideMachineIdentifier();
            if (!why.isEmpty()) {
                [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, why.constData(), size_t(why.size()));
                ::_exit(NotHidden);
            }
        });
        rows.start(QCoreApplication::applicationFilePath(), {QStringLiteral("aLockInQtsFormIsJudgedByItsBootAndProgram")});
        QVERIFY2(rows.waitForFinished(120000), "the rows did not end within two minutes");
        const QByteArray said = rows.readAll();
        if (rows.exitStatus() == QProcess::NormalExit && rows.exitCode() == NotHidden)
            QSKIP(qPrintable("the machine's identifier cannot be hidden here: " + said));
        QVERIFY2(rows.exitStatus() == QProcess::NormalExit && rows.exitCode() == 0, said.constData());
        QVERIFY2(said.contains("PASS   : TestPortLock::aLockInQtsFormIsJudgedByItsBootAndProgram(a machine of this "
                               "host name, written in its boot)"),
                 said.constData());
    }

    // A port this program holds for one use is refused to another, naming
    // the use that holds it.
    void anotherUseIsNamed()
    {
        const QString device = testDevice("path");
        PortLock rig;
        QVERIFY(rig.take(device, QStringLiteral("rig port")).ok());
        PortLock cw;
        const Status refused = cw.take(device, QStringLiteral("CW keying line"));
        QCOMPARE(refused.code(), StatusCode::DeviceBusy);
        QVERIFY2(refused.message().contains(QStringLiteral("in use by this program's rig port")),
                 qPrintable(refused.message()));
        rig.release();
        QVERIFY(cw.take(device, QStringLiteral("CW keying line")).ok());
    }

    // A stop signal at any moment of a take or a release leaves no file
    // behind, empty or whole: neither the lock nor, where the folder makes
    // no file without a name, the temporary it is written in.
    void aStopSignalLeavesNoLockFile_data()
    {
        QTest::addColumn<bool>("namedTemporary");
        QTest::newRow("a file without a name") << false;
        QTest::newRow("a named temporary") << true;
    }
    void aStopSignalLeavesNoLockFile()
    {
        QFETCH(bool, namedTemporary);
        QVERIFY2(makeLockFolderLack(0), "the lock folder's faults are not loaded (LD_PRELOAD)");
        const QString device = testDevice("race");
        const QString path = serialLockFilePath(device);
        int left = 0;
        QStringList leftFiles;
        for (int round = 0; round < 300; ++round) {
            int fds[2];
            QCOMPARE(::pipe(fds), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                endWithTheTest();
                ::close(fds[0]);
                if (namedTemporary)
                    makeLockFolderLack(NoFilesWithoutName);
                for (bool told = false;; told = true) {
                    PortLock lock;
                    lock.take(device);
                    lock.release();
                    if (!told) {
                        writeReport(fds[1], 0, {});
                        ::close(fds[1]);
                    }
                }
            }
            ::close(fds[1]);
            QCOMPARE(readReport(fds[0]).code, 0);
            ::close(fds[0]);
            // A moment of its loop chosen at random.
            const timespec pause{0, long(QRandomGenerator::global()->bounded(2000000))};
            ::nanosleep(&pause, nullptr);
            ::kill(child, SIGTERM);
            int status = 0;
            QVERIFY2(waitForChild(child, status, 10000), "the child did not end within 10 s of SIGTERM");
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
            const QStringList files = filesOfTheLock(path);
            if (!files.isEmpty()) {
                ++left;
                leftFiles = files;
                for (const QString &file : files)
                    QFile::remove(QFileInfo(path).dir().filePath(file));
            }
        }
        QVERIFY2(left == 0, qPrintable(QStringLiteral("%1 of 300 stop signals left files behind, such as %2")
                                           .arg(left)
                                           .arg(leftFiles.join(QLatin1Char(' ')))));
    }

    // Where the folder makes no file without a name, a file an earlier
    // process of the same number left under the name of its temporary
    // stands in no take's way.
    void aTemporaryLeftBehindIsNoObstacle()
    {
        const QString device = testDevice("path");
        const QString path = serialLockFilePath(device);
        const TakeReport report = takeInChild(device, [&path] {
            makeLockFolderLack(NoFilesWithoutName);
            QFile left(path + QStringLiteral(".%1").arg(::getpid()));
            if (left.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                left.write(lockContents(true, ::getpid()));
        });
        const LockPathThing leftBehind(path + QStringLiteral(".%1").arg(report.pid));
        QVERIFY2(report.code == int(StatusCode::Ok),
                 qPrintable(QStringLiteral("code %1: %2").arg(report.code).arg(report.message)));
        QVERIFY(report.own);
    }

    // Where the lock folder's file system cannot flock (ENOLCK), a lock is
    // still held by its name: taken where the path is free or its lock is
    // stale, refused while its process runs or another use of this program
    // holds it. Standard error says once, naming the folder, that a stale
    // lock there is judged by the process it names.
    void aFolderWithoutFlockStillHoldsLocks_data()
    {
        QTest::addColumn<int>("there");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("named"); // what the refusal names, beside the path
        const int busy = int(StatusCode::DeviceBusy);
        QTest::newRow("nothing") << int(Nothing) << int(StatusCode::Ok) << QString();
        QTest::newRow("a lock of a running process") << int(RunningProcess) << busy << "which is still running";
        QTest::newRow("a lock of an ended process") << int(EndedProcess) << int(StatusCode::Ok) << QString();
        QTest::newRow("another use of this program")
            << int(AnotherUse) << busy << "in use by this program's rig port";
        QTest::newRow("this process's number, held by none of its uses")
            << int(OwnNumberLeft) << int(StatusCode::Ok) << QString();
    }
    void aFolderWithoutFlockStillHoldsLocks()
    {
        QFETCH(int, there);
        QFETCH(int, code);
        QFETCH(QString, named);
        const QString device = testDevice("path");
        const QString path = serialLockFilePath(device);
        const OtherProcess running(true);
        const OtherProcess ended(false);
        std::unique_ptr<ForeignLock> lock;
        if (there == RunningProcess || there == EndedProcess)
            lock = std::make_unique<ForeignLock>(device, lockContents(true, there == RunningProcess ? running.pid()
                                                                                                   : ended.pid()), 60);
        const ChildReport report = runInChild([&] {
            if (!makeLockFolderLack(NoFlock))
                return ChildReport{-2, "the lock folder's faults are not loaded (LD_PRELOAD)"};
            StandardErrorCaught caught;
            PortLock rig;
            if (there == AnotherUse && !rig.take(device, QStringLiteral("rig port")).ok())
                return ChildReport{-3, "the rig port's lock was not taken"};
            std::optional<ForeignLock> left;
            if (there == OwnNumberLeft)
                left.emplace(device, lockContents(true, ::getpid()), 60);
            PortLock cw;
            const Status st = cw.take(device, QStringLiteral("CW keying line"));
            const bool own = st.ok() && lockIsOwn(path);
            // Another lock in the folder: nothing more is said.
            PortLock other;
            other.take(testDevice("race"));
            return ChildReport{int(st.code()), QByteArray(own ? "own" : "not own") + '\n' + st.message().toUtf8()
                                                   + '\n' + caught.said()};
        });
        const QStringList lines = QString::fromUtf8(report.text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(report.code == code && lines.size() >= 1, qPrintable(QStringLiteral("code %1: %2")
                                                                           .arg(report.code)
                                                                           .arg(lines.join(QLatin1String(" | ")))));
        if (code == int(StatusCode::Ok)) {
            QCOMPARE(lines[0], QStringLiteral("own"));
        } else {
            QVERIFY2(lines.size() >= 2 && lines[1].contains(path) && lines[1].contains(named),
                     qPrintable(lines.join(QLatin1String(" | "))));
        }
        const QStringList told = lines.filter(QLatin1String("cannot be held with flock"));
        QVERIFY2(told.size() == 1 && told[0].contains(QFileInfo(path).path()),
                 qPrintable(lines.join(QLatin1String(" | "))));
    }

    // In a lock folder that cannot be written, a live lock of another
    // program is named as anywhere else, as busy; only where nothing live
    // lies there is the lock file said not to be possible to make.
    void aLockInAFolderThatCannotBeWrittenIsNamed_data()
    {
        QTest::addColumn<int>("there");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("named");
        const int busy = int(StatusCode::DeviceBusy);
        QTest::newRow("a lock of a running process") << int(RunningProcess) << busy << "which is still running.";
        QTest::newRow("a lock flock()ed by a running program")
            << int(FlockedLock) << busy << "is held open and locked by a running program.";
        QTest::newRow("a lock of an ended process")
            << int(EndedProcess) << int(StatusCode::PermissionDenied) << "cannot be made (Read-only file system).";
    }
    void aLockInAFolderThatCannotBeWrittenIsNamed()
    {
        QFETCH(int, there);
        QFETCH(int, code);
        QFETCH(QString, named);
        const OtherProcess running(true);
        const OtherProcess ended(false);
        const QString device = testDevice("path");
        const ChildReport report = runInChild([&] {
            int holder = -1; // another program's, which keeps the lock flock()ed
            const auto closeHolder = qScopeGuard([&holder] {
                if (holder >= 0)
                    ::close(holder);
            });
            const QByteArray why = readOnlyLockFolder([&] {
                const QString path = serialLockFilePath(device);
                QFile lock(path);
                if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    return false;
                lock.write(lockContents(false, there == RunningProcess ? running.pid() : ended.pid()));
                lock.close();
                holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
                return there != FlockedLock || (holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
            });
            if (!why.isEmpty())
                return ChildReport{-2, why};
            PortLock lock;
            const Status st = lock.take(device);
            return ChildReport{int(st.code()), QFile::encodeName(serialLockFilePath(device)) + '\n' + st.message().toUtf8()};
        });
        if (report.code == -2)
            QSKIP(report.text.constData());
        const QStringList lines = QString::fromUtf8(report.text).split(QLatin1Char('\n'));
        QVERIFY2(report.code == code && lines.size() == 2,
                 qPrintable(QStringLiteral("code %1: %2").arg(report.code).arg(QString::fromUtf8(report.text))));
        QVERIFY2(lines[0].startsWith(QFileInfo(QStringLiteral("/var/lock")).filePath()), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(lines[0]) && lines[1].contains(named), qPrintable(lines[1]));
        if (there == RunningProcess)
            QVERIFY2(lines[1].contains(QStringLiteral("names process %1 (").arg(running.pid())), qPrintable(lines[1]));
    }

    // Lock files that cannot go to the system's lock folder go to another
    // one, and standard error says so once, naming the folder and why.
    void aLockFolderThatCannotBeWrittenIsSaid()
    {
        const ChildReport report = runInChild([] {
            const QByteArray why = readOnlyLockFolder();
            if (!why.isEmpty())
                return ChildReport{2, why};
            StandardErrorCaught caught;
            const QString first = serialLockFilePath(QStringLiteral("/dev/ttyS0"));
            const QString second = serialLockFilePath(QStringLiteral("/dev/ttyS1"));
            return ChildReport{0, QFile::encodeName(first) + '\n' + QFile::encodeName(second) + '\n' + caught.said()};
        });
        QVERIFY2(report.code != -1, "the child did not end within 10 s");
        if (report.code == 2)
            QSKIP(report.text.constData());
        QCOMPARE(report.code, 0);
        const QStringList lines = QString::fromUtf8(report.text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 3, qPrintable(lines.join(QLatin1String(" | "))));
        QVERIFY2(!lines[0].startsWith(QLatin1String("/var/lock/")), qPrintable(lines[0]));
        const QString folder = QFileInfo(lines[0]).path();
        QVERIFY2(lines[2].contains(QLatin1String("/var/lock")) && lines[2].contains(QLatin1String("Read-only file system"))
                     && lines[2].contains(folder),
                 qPrintable(lines[2]));
    }
};

QTEST_GUILESS_MAIN(TestPortLock)
#include "tst_port_lock.moc"
