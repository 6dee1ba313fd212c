/*
 * File helpers that work beside the target file. It looks a name up in a folder, trying the exact
 * name before any case-insensitive match. writeFileAtomic writes a temporary file next to the
 * target, flushes it, renames it over the target and then flushes the folder. appendDurably
 * appends and flushes, and on failure cuts the file back to its old length. Every write, flush,
 * truncate and rename goes through fileCalls(), so a test can replace them. The temporary-name
 * constants are shared by createTemporary and isInterruptedWriteName, so leftovers from a write
 * that was cut short can be found and removed.
 */
#include "platform/files.h"

#include "platform/file_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pal {

FileCalls &fileCalls()
{
    // Built once; a test changes the calls through the returned reference, and later calls pick
    // the change up.
    static FileCalls calls{::write, ::fsync, ::ftruncate, ::rename};
    return calls;
}

namespace {
// Gives the exact path when it exists, otherwise the first entry whose name matches ignoring case,
// otherwise an empty text.
QString matchInDir(const QString &dir, const QString &name)
{
    const QString exact = QDir(dir).filePath(name);
    // Most names are found as written: on the disk a plain stat tells
    // (resources go through the file engine).
    struct stat st {};
    if (exact.startsWith(u':') ? QFileInfo::exists(exact) : ::stat(QFile::encodeName(exact).constData(), &st) == 0)
        return exact;
    // Hidden entries are listed so that names starting with a dot can match.
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(entry);
    }
    return QString();
}

// Temporary files are ".~<name>.<six letters or digits>.tmp" beside the target.
constexpr QLatin1StringView TempPrefix(".~");
constexpr QLatin1StringView TempSuffix(".tmp");
constexpr int TempTagLength = 6;

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Writes until everything is in, retrying on EINTR. A write of zero bytes is taken as a full disk,
// which stops the loop from spinning; if 100 of 250 bytes go in, the next call asks for the other
// 150.
bool writeAll(int fd, const char *p, qint64 n, int &err)
{
    while (n > 0) {
        const ssize_t w = fileCalls().write(fd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (w == 0) {
            err = ENOSPC;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

// EINTR is retried; `err` keeps the first other error.
bool syncFd(int fd, int &err)
{
    for (;;) {
        if (fileCalls().fsync(fd) == 0)
            return true;
        if (errno != EINTR) {
            err = errno;
            return false;
        }
    }
}

bool truncateFd(int fd, off_t length, int &err)
{
    for (;;) {
        if (fileCalls().ftruncate(fd, length) == 0)
            return true;
        if (errno != EINTR) {
            err = errno;
            return false;
        }
    }
}

// Flushes a folder's entries (a new or renamed file) to the disk. File
// systems that cannot flush a folder are taken as they are.
bool syncDir(const QByteArray &dir, int &err)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = syncFd(fd, err);
    if (!ok && (err == EINVAL || err == ENOTSUP || err == EROFS))
        ok = true;
    ::close(fd);
    return ok;
}

QString randomTag()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < TempTagLength; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return tag;
}

// Creates the temporary file beside `target` (mode as a new file would get).
int createTemporary(const QFileInfo &target, QByteArray &tempPath, int &err)
{
    // O_EXCL makes the open fail when the name is taken, so each try uses a fresh tag. After 100
    // clashes the call gives up with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = TempPrefix + target.fileName() + QLatin1Char('.') + randomTag() + TempSuffix;
        tempPath = QFile::encodeName(QDir(target.absolutePath()).filePath(name));
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR) {
            err = errno;
            return -1;
        }
    }
    err = EEXIST;
    return -1;
}
} // namespace

QString resolveFile(const QString &dir, const QString &name)
{
    const QString found = matchInDir(dir, name);
    return found.isEmpty() ? QDir(dir).filePath(name) : found;
}

bool fileExistsNoCase(const QString &dir, const QString &name)
{
    return !matchInDir(dir, name).isEmpty();
}

bool readWholeFile(const QString &path, QByteArray &out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, f.errorString());
        return false;
    }
    out = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        setError(error, f.errorString());
        return false;
    }
    return true;
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    QFileInfo target(path);
    // A link is followed: the file it names gets the new contents.
    if (target.isSymLink())
        target = QFileInfo(target.symLinkTarget());
    const QByteArray targetPath = QFile::encodeName(target.absoluteFilePath());
    const QByteArray dirPath = QFile::encodeName(target.absolutePath());

    int err = 0;
    QByteArray tempPath;
    const int fd = createTemporary(target, tempPath, err);
    if (fd < 0) {
        setError(error, reason(err));
        return false;
    }
    struct stat old {};
    // An existing target passes its permission bits on; a new target keeps the mode of a freshly
    // created file.
    if (::stat(targetPath.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777); // the file keeps its permissions

    // The flush runs only after a full write. A close error counts only when nothing failed before
    // it, so the first error is the one reported.
    bool ok = writeAll(fd, data.constData(), data.size(), err) && syncFd(fd, err);
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && fileCalls().rename(tempPath.constData(), targetPath.constData()) != 0) {
        err = errno;
        ok = false;
    }
    // The rename is the last step, so on any failure the target is untouched and only the
    // temporary file is removed.
    if (!ok) {
        ::unlink(tempPath.constData());
        setError(error, reason(err));
        return false;
    }
    // The folder flush makes the rename itself durable; if it fails the new contents are already
    // in place, and the message says so.
    if (!syncDir(dirPath, err)) {
        setError(error, QStringLiteral("the new file is in place, but its folder could not be flushed to the disk: %1")
                            .arg(reason(err)));
        return false;
    }
    return true;
}

bool appendDurably(const QString &path, const QByteArray &appended, QString *error, AppendStart start)
{
    const QByteArray file = QFile::encodeName(path);
    int err = 0;
    // Most appends find the file there; one made here is flushed into its
    // folder too. The last byte is read through the same descriptor.
    const int access = (start == AppendStart::OwnLine ? O_RDWR : O_WRONLY) | O_APPEND | O_CLOEXEC;
    bool created = false;
    int fd = ::open(file.constData(), access);
    // If another process creates the file between the two opens, EEXIST leads to opening it as it
    // is. `created` is set only when this call made the file, and only then is the file removed on
    // failure or its folder flushed.
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(file.constData(), access | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = ::open(file.constData(), access);
    }
    if (fd < 0) {
        setError(error, reason(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        setError(error, reason(errno));
        ::close(fd);
        return false;
    }
    const off_t before = st.st_size;
    QByteArray data = appended;
    char last = 0;
    // A file that does not end in a newline gets "\r\n" before the data: "abc" followed by "x"
    // becomes "abc\r\nx".
    if (start == AppendStart::OwnLine && before > 0 && ::pread(fd, &last, 1, before - 1) == 1 && last != '\n')
        data.prepend("\r\n");

    if (!writeAll(fd, data.constData(), data.size(), err) || !syncFd(fd, err)) {
        // Take back whatever part of the data went in, so the file ends where
        // it ended before; then make sure it does.
        QString message = reason(err);
        int cutErr = 0;
        struct stat after {};
        // The file is flushed only once fstat confirms the cut-back length; otherwise the message
        // tells why it could not be confirmed.
        if (!truncateFd(fd, before, cutErr))
            message += QStringLiteral("; the file could not be cut back to %1 bytes: %2").arg(before).arg(reason(cutErr));
        else if (::fstat(fd, &after) != 0 || after.st_size != before)
            message += QStringLiteral("; the file could not be cut back to %1 bytes").arg(before);
        else
            syncFd(fd, cutErr);
        ::close(fd);
        if (created)
            ::unlink(file.constData());
        setError(error, message);
        return false;
    }
    if (::close(fd) != 0) {
        setError(error, reason(errno));
        return false;
    }
    if (created && !syncDir(QFile::encodeName(QFileInfo(path).absolutePath()), err)) {
        setError(error, QStringLiteral("the folder could not be flushed to the disk: %1").arg(reason(err)));
        return false;
    }
    return true;
}

bool copyFileAtomic(const QString &from, const QString &to, QString *error)
{
    QByteArray data;
    // The whole source is read into memory and then written to the target through the same
    // temporary-file path.
    if (!readWholeFile(from, data, error))
        return false;
    return writeFileAtomic(to, data, error);
}

bool isInterruptedWriteName(const QString &name)
{
    // ".~", a name of at least one character, ".", the six-character tag and ".tmp" make 2 + 1 + 1
    // + 6 + 4 = 14 characters at least.
    const qsizetype minimum = TempPrefix.size() + 1 + 1 + TempTagLength + TempSuffix.size();
    if (name.size() < minimum || !name.startsWith(TempPrefix) || !name.endsWith(TempSuffix))
        return false;
    const qsizetype tagEnd = name.size() - TempSuffix.size();
    const qsizetype tagStart = tagEnd - TempTagLength;
    if (name[tagStart - 1] != u'.')
        return false;
    // The tag may hold only ASCII letters and digits, the same set randomTag draws from.
    for (qsizetype i = tagStart; i < tagEnd; ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

int removeInterruptedWrites(const QString &dir)
{
    int removed = 0;
    const QDir d(dir);
    // Hidden files are listed because every temporary name starts with a dot; the count includes
    // only the files actually removed.
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (isInterruptedWriteName(entry) && QFile::remove(d.filePath(entry)))
            ++removed;
    }
    return removed;
}

} // namespace pal
