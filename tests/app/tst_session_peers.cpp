// The desktop's peers that tests start for themselves, the X server and the
// session manager, checked with a small Qt program of their own: this test
// program started again as a child, a window on the X server's display
// (Qt's xcb platform), registered with the session manager by Qt itself.
// The manager sees it register and answer a checkpoint, a logout and a
// logout it cancels, and its logout ends it; the X server's end, or the
// manager's, ends it as Qt ends a program that loses either. Neither peer
// listens on the network, and the display lets in no one without its
// cookie.

#include "support/child_program.h"
#include "support/session_manager.h"
#include "support/x_server.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace pal::test;

namespace {

const char ChildFlag[] = "--session-peers-child";

// What the child does when asked to save.
enum Behaviour {
    Saves = 0,           // nothing but note it
    CancelsIfAllowed = 1 // asks to interact and, when allowed, cancels the logout
};

// ------------------------------------------------------------ the child

int traceFd = -1;

void trace(const char *line)
{
    const QByteArray text = QByteArray(line) + '\n';
    [[maybe_unused]] const ssize_t n = ::write(traceFd, text.constData(), size_t(text.size()));
}

// argv: the flag, the trace file, the descriptor to say it is ready on,
// the behaviour. Ends when its window closes, or as Qt ends it.
int runChild(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    traceFd = ::open(argv[2], O_WRONLY | O_APPEND | O_CLOEXEC);
    const int readyFd = std::atoi(argv[3]);
    const auto behaviour = Behaviour(std::atoi(argv[4]));
    std::atexit([] { trace("atexit"); });
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Session peers"));
    window.resize(240, 120);
    window.show();
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [behaviour](QSessionManager &manager) {
        if (behaviour == CancelsIfAllowed && manager.allowsInteraction()) {
            manager.cancel();
            manager.release();
            trace("commit data: cancelled");
        } else {
            trace("commit data");
        }
    });
    QTimer::singleShot(0, &app, [readyFd] {
        [[maybe_unused]] const ssize_t n = ::write(readyFd, "ready\n", 6);
        ::close(readyFd);
    });
    const int code = QApplication::exec();
    trace("event loop returned");
    return code;
}

// ------------------------------------------------------------ the test's side

// The child on the X server's display, with the manager's address or with
// none (the user's own is never passed on); it has said that it is ready.
class Child {
public:
    QString start(const XServer &x, const SessionManager *manager, Behaviour behaviour = Saves)
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        QFile(tracePath()).open(QIODevice::WriteOnly);
        int ready[2];
        if (::pipe(ready) != 0)
            return QStringLiteral("no pipe");
        QList<QByteArray> changes = x.environment() << "QT_QPA_PLATFORM=xcb";
        if (manager)
            changes << manager->environment();
        else
            changes << "SESSION_MANAGER";
        const bool started = m_program.start(
            ChildProgram::self({ChildFlag, QFile::encodeName(tracePath()), QByteArray::number(ready[1]),
                                QByteArray::number(int(behaviour))}),
            ChildProgram::environmentWith(changes));
        ::close(ready[1]);
        QByteArray said;
        readToEnd(ready[0], said, 60000);
        ::close(ready[0]);
        if (!started)
            return QStringLiteral("the child did not start");
        if (said != "ready\n")
            return QStringLiteral("the child did not say within 60 s that its window is up (%1): %2")
                .arg(m_program.hasEnded() ? QStringLiteral("it ended") : QStringLiteral("it runs"), traceText());
        return QString();
    }

    ChildProgram &program() { return m_program; }
    QStringList trace() const { return traceText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private:
    QString tracePath() const { return m_dir.filePath(QStringLiteral("trace")); }
    QString traceText() const
    {
        QFile f(tracePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    ChildProgram m_program;
};

// The inodes of the sockets that process `pid` holds.
QSet<QByteArray> socketsOf(pid_t pid)
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = "";
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        const QByteArray link(target, n > 0 ? int(n) : 0);
        if (link.startsWith("socket:["))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    return inodes;
}

// The TCP and UDP sockets of IPv4 and IPv6 among `inodes` that listen or
// are bound (UDP), as lines of /proc/net.
QStringList networkListeners(const QSet<QByteArray> &inodes)
{
    QStringList found;
    for (const char *table : {"tcp", "tcp6", "udp", "udp6"}) {
        QFile f(QStringLiteral("/proc/net/%1").arg(QLatin1String(table)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n').mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 9 && inodes.contains(fields.at(9)))
                found << QLatin1String(table) + QLatin1Char(' ') + QString::fromLatin1(line.simplified());
        }
    }
    return found;
}

// Starts the display, then the session manager; empty, else why not.
QString startBoth(XServer &x, SessionManager &manager)
{
    const QString why = x.start();
    return why.isEmpty() ? manager.start() : why;
}

} // namespace

class TestSessionPeers : public QObject {
    Q_OBJECT
private slots:
    void theManagerFollowsTheClientThroughItsSaves_data();
    void theManagerFollowsTheClientThroughItsSaves();
    void losingAPeerEndsTheClient_data();
    void losingAPeerEndsTheClient();
    void neitherPeerListensOnTheNetwork();
    void theServerLetsInOnlyClientsWithItsCookie();
};

void TestSessionPeers::theManagerFollowsTheClientThroughItsSaves_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("shutdown");
    QTest::addColumn<int>("interact");
    QTest::addColumn<bool>("endsIt");

    QTest::newRow("logout") << int(Saves) << true << int(SessionManager::Interact::None) << true;
    QTest::newRow("checkpoint, then a logout") << int(Saves) << false << int(SessionManager::Interact::None) << false;
    QTest::newRow("logout the client cancels, then a logout")
        << int(CancelsIfAllowed) << true << int(SessionManager::Interact::Any) << false;
}

// The client registers, with its properties; the first request is
// answered as the row says, and a logout ends the client: SaveYourselfDone,
// Die, the connection closed, the program ended by its event loop's end.
void TestSessionPeers::theManagerFollowsTheClientThroughItsSaves()
{
    QFETCH(int, behaviour);
    QFETCH(bool, shutdown);
    QFETCH(int, interact);
    QFETCH(bool, endsIt);
    PAL_REQUIRE_XVFB();
    PAL_REQUIRE_SESSION_MANAGER();
    XServer x;
    SessionManager manager;
    QString why = startBoth(x, manager);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    Child child;
    why = child.start(x, &manager, Behaviour(behaviour));
    QVERIFY2(why.isEmpty(), qPrintable(why));

    why = manager.waitForClient();
    QVERIFY2(why.isEmpty(), qPrintable(why + QLatin1Char('\n') + manager.log().join(QLatin1Char('\n'))));
    QVERIFY(!manager.clientId().isEmpty());
    QCOMPARE(manager.property(QStringLiteral("Program")),
             QStringList(QCoreApplication::applicationFilePath()));
    // Qt's restart command: the program, and the session under the id it got.
    const QStringList restart = manager.property(QStringLiteral("RestartCommand"));
    QCOMPARE(restart.size(), 3);
    QCOMPARE(restart.at(0), QCoreApplication::applicationFilePath());
    QCOMPARE(restart.at(1), QStringLiteral("-session"));
    QVERIFY2(restart.at(2).startsWith(manager.clientId() + QLatin1Char('_')), qPrintable(restart.at(2)));

    const auto asked = SessionManager::Interact(interact);
    if (shutdown) {
        const SessionManager::LogoutOutcome logout = manager.logout(asked);
        QVERIFY2(logout.save.done, qPrintable(logout.failure));
        // Qt says that it did not save when it cancels.
        QCOMPARE(logout.save.success, endsIt);
        QCOMPARE(logout.save.askedToInteract, behaviour == CancelsIfAllowed);
        QCOMPARE(logout.save.cancelledShutdown, !endsIt);
        QCOMPARE(logout.dieSent, endsIt);
    } else {
        const SessionManager::SaveOutcome save = manager.save({SessionManager::SaveType::Both, false, asked, false});
        QVERIFY2(save.done && save.success, qPrintable(save.failure));
        QVERIFY(!save.askedToInteract);
    }
    QVERIFY(child.trace().contains(behaviour == CancelsIfAllowed ? "commit data: cancelled" : "commit data"));
    if (!endsIt) {
        QVERIFY(!manager.log().contains(QStringLiteral("-> Die")));
        // The client lives on, and a logout that it lets go ends it.
        QVERIFY(!child.program().hasEnded());
        const SessionManager::LogoutOutcome logout = manager.logout();
        QVERIFY2(logout.save.done && logout.dieSent, qPrintable(logout.failure));
    }
    why = manager.waitForClose();
    QVERIFY2(why.isEmpty(), qPrintable(why + QLatin1Char('\n') + manager.log().join(QLatin1Char('\n'))));
    QVERIFY2(manager.closing().startsWith(QLatin1String("CloseConnection")), qPrintable(manager.closing()));
    QVERIFY2(child.program().waitForEnd(60000), "the child's end after the Die");
    QVERIFY2(WIFEXITED(child.program().status()) && WEXITSTATUS(child.program().status()) == 0,
             qPrintable(child.program().ending()));
    QVERIFY(child.trace().contains("event loop returned"));
}

void TestSessionPeers::losingAPeerEndsTheClient_data()
{
    QTest::addColumn<int>("displaySignal"); // 0: the session manager ends instead
    QTest::newRow("the session manager ends") << 0;
    QTest::newRow("the X server ends (SIGTERM)") << int(SIGTERM);
    QTest::newRow("the X server ends (SIGKILL)") << int(SIGKILL);
}

// The end of either peer ends the client with exit(1): Qt's xcb platform
// when its X server is gone, libICE's default I/O error handler (which Qt
// leaves in place) when its session manager is, as a crash's end leaves
// it. atexit handlers run, the event loop does not return. The server's
// lock and socket are gone too, whichever way it ended.
void TestSessionPeers::losingAPeerEndsTheClient()
{
    QFETCH(int, displaySignal);
    PAL_REQUIRE_XVFB();
    PAL_REQUIRE_SESSION_MANAGER();
    XServer x;
    SessionManager manager;
    QString why = startBoth(x, manager);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QString number = x.display().mid(1);
    Child child;
    why = child.start(x, &manager);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = manager.waitForClient();
    QVERIFY2(why.isEmpty(), qPrintable(why));

    if (displaySignal == 0) {
        manager.stop();
        QCOMPARE(manager.closing(), QStringLiteral("the manager ended"));
    } else {
        why = x.kill(displaySignal);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    QVERIFY2(child.program().waitForEnd(60000), "the child's end after its peer's");
    QVERIFY2(WIFEXITED(child.program().status()) && WEXITSTATUS(child.program().status()) == 1,
             qPrintable(child.program().ending()));
    QCOMPARE(child.trace(), QStringList({"atexit"}));
    if (displaySignal != 0) {
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)));
    }
}

// Unix sockets alone: the manager's address names none but local ones, and
// neither this process (the manager's) nor the X server holds a TCP or UDP
// socket.
void TestSessionPeers::neitherPeerListensOnTheNetwork()
{
    PAL_REQUIRE_XVFB();
    PAL_REQUIRE_SESSION_MANAGER();
    XServer x;
    SessionManager manager;
    QString why = startBoth(x, manager);
    QVERIFY2(why.isEmpty(), qPrintable(why));

    const QStringList ids = manager.address().split(QLatin1Char(','));
    QVERIFY(!ids.isEmpty());
    for (const QString &id : ids)
        QVERIFY2(id.startsWith(QLatin1String("local/")) || id.startsWith(QLatin1String("unix/")), qPrintable(id));
    const QStringList listeners = networkListeners(socketsOf(::getpid()) + socketsOf(x.pid()));
    QVERIFY2(listeners.isEmpty(), qPrintable(listeners.join(QLatin1Char('\n'))));
}

// The display is the test's alone: a client without the cookie, or with
// another one, is turned away.
void TestSessionPeers::theServerLetsInOnlyClientsWithItsCookie()
{
    PAL_REQUIRE_XVFB();
    XServer x;
    const QString why = x.start();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(x.connectWith(x.cookie()), QString());
    QVERIFY(!x.connectWith(QByteArray()).isEmpty());
    QByteArray other = x.cookie();
    other[0] = char(other.at(0) ^ 1);
    QVERIFY(!x.connectWith(other).isEmpty());
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], ChildFlag) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestSessionPeers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_session_peers.moc"
