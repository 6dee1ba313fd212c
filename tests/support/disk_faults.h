#pragma once
// A disk that fills up or fails at a chosen byte, for the program's own file
// layer: while a DiskFaults lives, the layer's write, flush, truncate and
// rename calls go through it.

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cerrno>

namespace pal::test {

class DiskFaults {
public:
    DiskFaults();
    ~DiskFaults();
    DiskFaults(const DiskFaults &) = delete;
    DiskFaults &operator=(const DiskFaults &) = delete;

    // Writes take `bytes` more bytes in all; the write that crosses the limit
    // is cut short and the next fails with `err`, as on a full disk.
    void fullAfter(qint64 bytes, int err = ENOSPC);
    // Every flush (fsync) fails with `err`.
    void failFlush(int err = ENOSPC);
    // Every truncate fails with `err`.
    void failTruncate(int err = EIO);
    // Every rename fails with `err`.
    void failRename(int err = EXDEV);

    // Bytes the layer wrote while this object lived.
    qint64 written() const;
};

// A small file system of its own (a tmpfs in a private mount namespace), for
// tests that meet a really full disk. Mounting needs privileges the machine may
// not grant: check ok() and skip otherwise.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool ok() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    // Fills what is left with a file of its own, until the disk is full.
    void fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

} // namespace pal::test
