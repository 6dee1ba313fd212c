#include "support/x_server.h"

#include "support/child_wait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#ifdef PAL_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace pal::test {

namespace {

const char CookieName[] = "MIT-MAGIC-COOKIE-1";

QString lockPath(int number) { return QStringLiteral("/tmp/.X%1-lock").arg(number); }
QString socketPath(int number) { return QStringLiteral("/tmp/.X11-unix/X%1").arg(number); }

// A display number that no server seems to hold: drawn at random well
// above those of desktops and of servers that pick the lowest free one,
// so that tests running side by side rarely meet. The lock taken for the
// server settles a race for one.
int freeDisplayNumber()
{
    for (;;) {
        const int number = QRandomGenerator::global()->bounded(200, 30000);
        if (!QFile::exists(lockPath(number)) && !QFile::exists(socketPath(number)))
            return number;
    }
}

// Whether the server said that another one holds its display number.
bool numberTakenIn(const QString &output)
{
    return output.contains(QLatin1String("already active")) || output.contains(QLatin1String("already running"))
           || output.contains(QLatin1String("Cannot establish any listening sockets"));
}

// Whether the lock of display `number` is stale: its process is gone.
// Then it is removed.
bool removeStaleLock(int number)
{
    QFile lock(lockPath(number));
    if (!lock.open(QIODevice::ReadOnly))
        return !lock.exists();
    const pid_t holder = pid_t(lock.readAll().trimmed().toLongLong());
    if (holder <= 0 || ::kill(holder, 0) == 0 || errno != ESRCH)
        return false;
    return lock.remove();
}

// Takes the lock of display `number` for the process `pid` as X servers
// take it: a file named after the number that holds the process number,
// written whole under another name and linked in place, so that it is
// there complete or not at all. A stale lock is taken over.
bool takeLock(int number, pid_t pid)
{
    const QByteArray lock = QFile::encodeName(lockPath(number));
    const QByteArray temporary = QFile::encodeName(QStringLiteral("/tmp/.pal-X%1-%2-lock").arg(number).arg(pid));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0)
        return false;
    const QByteArray text = QByteArray::number(pid).rightJustified(10, ' ') + '\n';
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    bool taken = false;
    for (int tries = 0; written && !taken && tries < 2; ++tries) {
        taken = ::link(temporary.constData(), lock.constData()) == 0;
        if (!taken && (errno != EEXIST || !removeStaleLock(number)))
            break;
    }
    ::unlink(temporary.constData());
    return taken;
}

// Reads the display number the server writes to `fd` once it takes
// clients, a line; -1 when it closed its end first or did not write it
// within `ms`.
int readDisplayNumber(int fd, int ms)
{
    const QDeadlineTimer deadline(ms);
    QByteArray text;
    while (!text.contains('\n')) {
        if (readOnce(fd, text, deadline) <= 0)
            return -1;
    }
    bool ok = false;
    const int number = text.left(text.indexOf('\n')).toInt(&ok);
    return ok ? number : -1;
}

} // namespace

XServer::XServer() = default;

XServer::~XServer()
{
    if (running())
        kill(SIGTERM, 30000);
}

QString XServer::missing()
{
#ifndef PAL_HAVE_XCB
    return QStringLiteral("the tests were built without libxcb (Debian package libxcb1-dev)");
#else
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return QStringLiteral("Xvfb is not installed (Debian package xvfb)");
    return QString();
#endif
}

QString XServer::display() const { return running() ? QStringLiteral(":%1").arg(m_number) : QString(); }

QString XServer::authorityFile() const { return m_dir.filePath(QStringLiteral("Xauthority")); }

QList<QByteArray> XServer::environment() const
{
    return {"DISPLAY=" + display().toLatin1(), "XAUTHORITY=" + QFile::encodeName(authorityFile()),
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + QFile::encodeName(m_dir.filePath(QStringLiteral("no-bus")))};
}

QString XServer::output() const
{
    QFile log(m_dir.filePath(QStringLiteral("xvfb.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

// One entry that holds for every display of every host (family "wild",
// no number), so that it serves whatever number the server gets: the
// server takes its cookie from it, the client finds it for its display.
bool XServer::writeAuthority()
{
    m_cookie.resize(16);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_cookie.data()), 4);
    auto field = [](const QByteArray &bytes) {
        return QByteArray(1, char(bytes.size() >> 8)) + char(bytes.size() & 0xff) + bytes;
    };
    QFile file(authorityFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray entry =
        QByteArray("\xff\xff", 2) + field(QByteArray()) + field(QByteArray()) + field(CookieName) + field(m_cookie);
    return file.write(entry) == entry.size() && file.flush();
}

QString XServer::start(int timeoutMs)
{
    if (running())
        return QStringLiteral("the X server runs already");
    if (const QString why = missing(); !why.isEmpty())
        return why;
    if (!m_dir.isValid() || !writeAuthority())
        return QStringLiteral("cannot write the X server's authority file in a temporary folder");
    const QDeadlineTimer deadline(timeoutMs);
    QString why;
    // Another server may hold the number chosen, or take it first: its lock
    // or the server then says so, and another number is tried.
    for (int tries = 0; tries < 8 && !deadline.hasExpired(); ++tries) {
        bool numberTaken = false;
        why = startOn(freeDisplayNumber(), int(deadline.remainingTime()), numberTaken);
        if (why.isEmpty() || !numberTaken)
            return why;
    }
    return why;
}

QString XServer::startOn(int number, int timeoutMs, bool &numberTaken)
{
    numberTaken = false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QList<QByteArray> arguments = {
        QFile::encodeName(program),
        ':' + QByteArray::number(number),
        // The server writes its number here once it takes clients (and
        // then takes no lock: the lock is taken for it).
        "-displayfd", "3",
        // No TCP. The unix socket in /tmp/.X11-unix and the abstract one of
        // the same name stay: a server that picks its own number
        // (-displayfd alone) takes no lock either, and finds a number taken
        // only by its abstract socket.
        "-nolisten", "tcp",
        "-auth", QFile::encodeName(authorityFile()),
        // The server starts afresh whenever its last client leaves unless
        // told not to.
        "-noreset",
        "-screen", "0", "1280x1024x24",
    };
    std::vector<char *> argv;
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);

    const int log = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("xvfb.log"))).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int ready[2] = {-1, -1};
    int go[2] = {-1, -1};
    if (log < 0 || ::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) {
        for (int fd : {log, ready[0], ready[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
        return QStringLiteral("cannot make the X server's log or pipes: %1").arg(qt_error_string(errno));
    }
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // Should the test die, the server ends in order and takes its
        // socket with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        char lockTaken = 0;
        if (::getppid() != parent || ::read(go[0], &lockTaken, 1) != 1)
            ::_exit(127);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(log, 1);
        ::dup2(log, 2);
        if (ready[1] == 3)
            ::fcntl(3, F_SETFD, 0);
        else
            ::dup2(ready[1], 3);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    for (int fd : {log, ready[1], go[0]})
        ::close(fd);
    if (m_pid < 0) {
        ::close(ready[0]);
        ::close(go[1]);
        return QStringLiteral("cannot start the X server: %1").arg(qt_error_string(errno));
    }
    m_number = number;
    // The lock names the server's process, which waits for it before it
    // becomes the server.
    numberTaken = !takeLock(number, m_pid);
    if (!numberTaken) {
        [[maybe_unused]] const ssize_t n = ::write(go[1], "g", 1);
    }
    ::close(go[1]);
    const int written = numberTaken ? -1 : readDisplayNumber(ready[0], timeoutMs);
    ::close(ready[0]);
    QString why;
    if (numberTaken)
        why = QStringLiteral("the display :%1 is another server's").arg(number);
    else if (written != number)
        why = QStringLiteral("the X server did not take clients on :%1 within %2 ms").arg(number).arg(timeoutMs);
    else if (why = connectWith(m_cookie); why.isEmpty())
        return QString();
    kill(SIGKILL, 10000);
    numberTaken = numberTaken || numberTakenIn(output());
    return QStringLiteral("%1 (%2):\n%3").arg(why, m_ending, output());
}

QString XServer::connectWith(const QByteArray &cookie) const
{
#ifdef PAL_HAVE_XCB
    xcb_auth_info_t auth{int(sizeof CookieName - 1), const_cast<char *>(CookieName), int(cookie.size()),
                         const_cast<char *>(cookie.constData())};
    xcb_connection_t *connection = xcb_connect_to_display_with_auth_info(display().toLatin1().constData(),
                                                                         cookie.isEmpty() ? nullptr : &auth, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return error == 0 ? QString()
                      : QStringLiteral("the client could not connect to %1 (xcb error %2)").arg(display()).arg(error);
#else
    Q_UNUSED(cookie);
    return missing();
#endif
}

QString XServer::kill(int signal, int timeoutMs)
{
    if (!running())
        return QStringLiteral("the X server is not running");
    ::kill(m_pid, signal);
    QString why;
    if (!waitUntilEnded(m_pid, timeoutMs)) {
        why = QStringLiteral("the X server did not end within %1 ms of signal %2").arg(timeoutMs).arg(signal);
        ::kill(m_pid, SIGKILL);
        waitUntilEnded(m_pid, 10000);
    }
    // While it is not reaped the server's process number is its own, and
    // so is the lock that names it: what is left is the server's for sure.
    removeLeftovers();
    m_ending = reap();
    return why;
}

// The server's lock is the test's to remove, and a server killed outright
// leaves its socket behind too: a server of another user could take
// neither away from the sticky /tmp.
void XServer::removeLeftovers() const
{
    QFile lock(lockPath(m_number));
    if (!lock.open(QIODevice::ReadOnly) || lock.readAll().trimmed().toLongLong() != m_pid)
        return;
    QFile::remove(socketPath(m_number));
    lock.close();
    lock.remove();
}

QString XServer::reap()
{
    int status = -1;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return waitStatusText(status);
}

} // namespace pal::test
