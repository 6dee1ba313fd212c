#pragma once
// Lock files of other programs, as a device test leaves them in the lock
// folder for the program to find.

#include "platform/devices/port_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <sys/time.h>

namespace pal::test {

// A lock file that another program left for `device`, `ageSeconds` old (ahead
// of the clock when negative); removed at the end.
struct ForeignLock {
    QString path;
    ForeignLock(const QString &device, const QByteArray &contents, int ageSeconds) : path(serialLockFilePath(device))
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        f.write(contents);
        f.close();
        if (ageSeconds != 0) {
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
inline QByteArray lockContents(bool qtForm, pid_t pid)
{
    if (!qtForm)
        return QString::asprintf("%10d\n", int(pid)).toLatin1();
    return QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

} // namespace pal::test
