#pragma once
// What a lock file in the lock folder says of its holder, and whether that
// holder is still there.
//
// A lock names a process by its number: the UUCP form holds the number
// alone ("%10d\n"), the form of Qt's lock files holds the number, the
// program's name, the host name, the machine's and the boot's identifiers,
// a line each. A lock's process is gone when no process of that number runs;
// a lock in Qt's form also when it was written in an earlier boot of this
// machine, or when the process of that number now runs another program than
// the one the lock names, as Qt's lock files judge it. Where this program
// cannot tell (another user's process, whose program cannot be read), the
// process is taken to be the lock's.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace pal {

// What a lock file says of its owner.
struct LockOwner {
    qint64 pid = 0;        // 0 when the file names no process
    QString program;       // the running process's name, when it runs
    QString user;          // the file's owner
    bool running = false;  // the lock's process runs (or cannot be asked: another user's)
};

// The owner of a lock file from its contents and the file's owner `uid`. A
// number that is no process number (none, not positive, too large for one)
// names no process.
LockOwner lockOwnerOf(const QByteArray &contents, uid_t uid);

// Reads from the start of the lock file `fd` as much as a lock holds.
QByteArray readLock(int fd);

// The lock this program writes, in Qt's form.
QByteArray ownLockContents();

// The name of user `uid`, else the number.
QString userName(uid_t uid);

} // namespace pal
