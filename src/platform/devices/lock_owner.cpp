#include "platform/devices/lock_owner.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <limits>

#include <pwd.h>
#include <unistd.h>

namespace pal {

namespace {

// The most of a lock file that is read: the longest lock, in Qt's form,
// holds a number, a program name, a host name and two identifiers.
constexpr qsizetype MostLockBytes = 1024;

// The lines of a lock file; the UUCP form has the first only. Past the
// number, only whole lines count: what follows the last line break (a file
// grown beyond its lock, or cut short) is none.
struct LockLines {
    QByteArray number, program, host, machine, boot;
};

LockLines linesOf(const QByteArray &contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    const auto line = [&lines](qsizetype i) { return i + 1 < lines.size() ? lines[i] : QByteArray(); };
    return {lines.value(0).trimmed(), line(1), line(2), line(3), line(4)};
}

// The program that process `procEntry` ("self", or a number) runs, as Qt's
// lock files name it: its executable's file name. Empty when it cannot be
// read: another user's process, or one that has ended.
QByteArray programOf(const QByteArray &procEntry)
{
    char path[4096];
    const ssize_t n = ::readlink(("/proc/" + procEntry + "/exe").constData(), path, sizeof path - 1);
    if (n <= 0)
        return {};
    QByteArray exe(path, int(n));
    if (exe.endsWith(" (deleted)"))
        exe.chop(10);
    return exe.mid(exe.lastIndexOf('/') + 1);
}

// The lock was written on this machine, as Qt's lock files tell: by the
// machine's identifier where the lock and this machine have one, else by
// the host name, when the lock gives one.
bool writtenOnThisMachine(const LockLines &lock)
{
    const QByteArray machine = QSysInfo::machineUniqueId();
    if (!lock.machine.isEmpty() && !machine.isEmpty())
        return lock.machine == machine;
    return lock.host.isEmpty() || lock.host == QSysInfo::machineHostName().toUtf8();
}

// The lock was written on this machine before it last started: its process
// is gone, whatever runs under its number now.
bool writtenInAnotherBoot(const LockLines &lock)
{
    if (lock.boot.isEmpty())
        return false;
    const QByteArray boot = QSysInfo::bootUniqueId();
    return !boot.isEmpty() && lock.boot != boot && writtenOnThisMachine(lock);
}

// Process `pid` runs another program than the lock's `program`: its number
// has passed to another program since. Only what can be read counts: the
// program of another user's process cannot be (EACCES), and such a process
// is taken to be the lock's, so that an operator's lock is never taken over
// on a guess. A lock without a program name is judged by its process alone.
bool runsAnotherProgram(qint64 pid, const QByteArray &program)
{
    const QByteArray lockProgram = program.mid(program.lastIndexOf('/') + 1);
    if (lockProgram.isEmpty())
        return false;
    const QByteArray running = programOf(QByteArray::number(pid));
    return !running.isEmpty() && running != lockProgram;
}

bool processRuns(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

QString runningName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.read(64).trimmed()) : QString();
}

} // namespace

QString userName(uid_t uid)
{
    passwd pw{};
    passwd *found = nullptr;
    char buf[1024];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QByteArray ownLockContents()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + programOf("self") + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

LockOwner lockOwnerOf(const QByteArray &contents, uid_t uid)
{
    LockOwner owner;
    owner.user = userName(uid);
    const LockLines lock = linesOf(contents);
    bool ok = false;
    const qint64 pid = lock.number.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return owner;
    owner.pid = pid;
    owner.running = processRuns(pid) && !writtenInAnotherBoot(lock) && !runsAnotherProgram(pid, lock.program);
    if (owner.running)
        owner.program = runningName(pid);
    return owner;
}

QByteArray readLock(int fd)
{
    QByteArray contents(MostLockBytes, '\0');
    qsizetype got = 0;
    while (got < contents.size()) {
        const ssize_t n = ::pread(fd, contents.data() + got, size_t(contents.size() - got), off_t(got));
        if (n > 0)
            got += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    contents.truncate(got);
    return contents;
}

} // namespace pal
