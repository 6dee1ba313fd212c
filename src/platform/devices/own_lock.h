#pragma once
// This program's own lock file for a path in the lock folder, before it has
// that name: written whole in Qt's form, readable by every other program
// whatever the umask, flock()ed where the folder can, and listed for the
// stop signal's handler (held_ports.h) from the moment it has any name.
//
// It is made without a name (O_TMPFILE) where the folder's file system can,
// else under a random name of its own beside the lock ("<lock>.<pid>.<hex>"),
// listed for the stop signal as well while it exists, so that no file left
// there (by a process killed before it could remove it, or by another user)
// stands in its way. Where the folder's file system cannot flock (ENOLCK),
// standard error says once that its locks are held by their name alone.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace pal {

class OwnLock {
public:
    OwnLock(const QString &path, const QString &use);
    ~OwnLock();
    OwnLock(const OwnLock &) = delete;
    OwnLock &operator=(const OwnLock &) = delete;

    // 0 once made, else why it could not be.
    int error() const { return m_error; }
    // Gives it the name `path`; fails with EEXIST while something is there.
    bool putInPlace() const;
    // Once in place: the descriptor and slot are the holder's from now on.
    void handOver(int &fd, int &slot, struct stat &st);

private:
    void makeNamed(const QString &use);
    void list(const QString &use);
    void fill(const QByteArray &folder);
    void dropTemp();

    QString m_path;
    QString m_tempPath;
    int m_fd = -1;
    int m_slot = -1;
    int m_tempSlot = -1;
    int m_error = 0;
    struct stat m_st {};
};

} // namespace pal
