// A stop signal (SIGTERM, SIGHUP, SIGINT: a shutdown, a logout, Ctrl+C) in
// the middle of a contest ends the program as the logging window's close
// does. The program runs as a child process (this test program started
// again, as the program starts: the start-up, the setup's Done, the logging
// window), with a contest under way: "Time On", a contact logged, the
// operating time running, the radio polled on one pseudo-terminal and the CW
// key line held on another; and, as the case may be, CW being sent or a
// question open. After the signal the child has ended by it, and it has left
// what the window's close leaves: the operating time saved, the log backed
// up; every key is up and every port free.

#include "app/app.h"
#include "app/stop_close.h"
#include "logwindow/ui/log_window_base.h"
#include "platform/devices/stop_handler.h"
#include "platform/port_map.h"
#include "platform/registry.h"
#include "platform/stoppable_dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "rig/rig_settings.h"
#include "shell/keyer_settings.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/ui/logo_window.h"
#include "shell/ui/setup_window.h"
#include "support/fakes.h"
#include "support/modem_lines.h"
#include "support/port_checks.h"
#include "support/raw_pty.h"
#include "support/station_prefs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

const char ChildFlag[] = "--stop-close-child";
// The serial port numbers of the radio and of the CW key line.
constexpr int RigPort = 3;
constexpr int KeyPort = 4;
// What the settings keep of earlier operating time, and how long this run's
// "Time On" has run when the signal comes: 01:01:08 in the window.
constexpr float OperTimeBefore = 3600;
constexpr int OperTimeRunning = 68;
// The child's time limit: long, so that only its orderly end (or a fault)
// ends it, however busy the machine.
constexpr unsigned ChildTimeLimitSeconds = 120;

// What the child is doing when the signal comes.
enum Situation { Idle = 0, SendingCw = 1, Asking = 2 };

const QByteArray TwoContacts =
    "\"W1AX\",\"599\",\"599\",\"\",\"Ashbury\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\",\"18:00:00\","
    "\"CW\",\"20\",0,\"\",\"\",\"\"\r\n"
    "\"W1AY\",\"599\",\"599\",\"\",\"Ashbury\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\",\"18:01:00\","
    "\"CW\",\"20\",0,\"\",\"\",\"\"\r\n";

QsoPrefs stationPrefs()
{
    QsoPrefs p = outOfStatePrefs();
    p.OperTimeSaved = OperTimeBefore;
    p.RigType = QStringLiteral("Kenwood");
    return p;
}

rig::RigSettingsRecord kenwoodOnItsPort()
{
    rig::RigSettingsRecord r;
    r.RigType = QStringLiteral("Kenwood");
    r.BaudText = QStringLiteral("4800");
    r.StopBitsText = QStringLiteral("2");
    r.ModePollText = QStringLiteral("MD;");
    r.FreqPollText = QStringLiteral("FA;");
    r.PortSettings = r.buildPortSettings();
    r.CommPortNumber = RigPort;
    return r;
}

CwSettingsRecord rtsKeyingOnItsPort()
{
    CwSettingsRecord c;
    c.KeyingPort = QString::number(KeyPort);
    c.KeyingOption = 1; // RTS
    c.Speed = QStringLiteral("20");
    return c;
}

QString userData(const TempTree &tree) { return tree.documents() + QStringLiteral("/Varnholt Software/Kestmark"); }

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

QByteArray readAll(int fd)
{
    QByteArray all;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        all.append(buf, int(n));
    return all;
}

QString statusText(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    if (WIFEXITED(status))
        return QStringLiteral("exited with %1").arg(WEXITSTATUS(status));
    return QStringLiteral("status %1").arg(status);
}

// ------------------------------------------------------------ the child

// The operator's answers where the child has none to give: the start-up's
// "Open existing log?" is Yes, and a box nobody expects is told on standard
// error (and answered Ok) rather than left waiting. A text is asked in a
// real box.
class ChildDialogs : public QtDialogs {
public:
    Answer message(const QString &text, const QString &title, Buttons, Icon, const QString &details) override
    {
        if (title == QLatin1String("Open existing log?"))
            return Answer::Yes;
        std::fprintf(stderr, "child: a box nobody expected: %s: %s %s\n", qPrintable(title), qPrintable(text),
                     qPrintable(details));
        return Answer::Ok;
    }
};

// The contest under way, from the logging window's opening to the moment
// the child tells the test it is ready for the signal.
class Contest : public QObject {
public:
    Contest(App &app, FakeClock &clock, ModemLines &lines, Situation situation, QString rig, QString key, int readyFd)
        : m_app(app), m_clock(clock), m_lines(lines), m_situation(situation), m_rig(std::move(rig)),
          m_key(std::move(key)), m_readyFd(readyFd)
    {
        m_check.setInterval(10);
        connect(&m_check, &QTimer::timeout, this, &Contest::tellWhenReady);
    }

    void begin()
    {
        Program &p = *m_app.program();
        LogWindowBase *w = p.loggingWindow();
        w->cmdLogOn->click();
        w->txtCall->setText(QStringLiteral("W1AW"));
        w->txtRSTR->setText(QStringLiteral("599"));
        w->txtRSTS->setText(QStringLiteral("599"));
        w->txtSec->setText(QStringLiteral("Ashbury"));
        QTest::keyClick(w->txtSec, Qt::Key_Return);
        m_clock.advance(OperTimeRunning);
        w->core.Timer2_Timer();
        if (const Status line = p.cw.CWSetup(); !line.ok() && !line.isWarning())
            std::fprintf(stderr, "child: the key line did not open: %s\n", qPrintable(line.message()));
        if (m_situation == SendingCw) {
            p.cw.replaceText(QStringLiteral("CQ TEST K1ABC ").repeated(20));
            p.cw.LoopThroughCWBuffer();
        } else if (m_situation == Asking) {
            // File > New: the question whose wrong answer would erase the log.
            QTimer::singleShot(0, w->mnuNew, &QAction::trigger);
        }
        m_check.start();
    }

private:
    void tellWhenReady()
    {
        Program &p = *m_app.program();
        LogWindowBase *w = p.loggingWindow();
        bool ready = w && lockFileLeft(m_rig) && lockFileLeft(m_key) && p.session.log.LogCount() == 3
                     && w->lblttrack->text() == QLatin1String("01:01:08");
        if (m_situation == SendingCw)
            ready = ready && p.cw.cwSending() && m_lines.log(m_key).contains(QLatin1String("RTS 1"));
        if (m_situation == Asking)
            ready = ready && qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!ready)
            return;
        m_check.stop();
        [[maybe_unused]] const ssize_t n = ::write(m_readyFd, "ready\n", 6);
        ::close(m_readyFd);
    }

    App &m_app;
    FakeClock &m_clock;
    ModemLines &m_lines;
    Situation m_situation;
    QString m_rig;
    QString m_key;
    int m_readyFd;
    QTimer m_check;
};

// The child: argv holds the flag, the situation, the working, documents,
// home and data folders, the radio's and the key line's devices, the
// descriptor to tell readiness on and the file to copy line changes to.
// Started as the program starts; ends by the signal, or says why not.
int runChild(int argc, char **argv)
{
    if (argc != 11)
        return 2;
    pal::stophandler::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pallistor"));
    QApplication::setQuitOnLastWindowClosed(false);
    const auto situation = Situation(std::atoi(argv[2]));
    const QString work = QString::fromLocal8Bit(argv[3]);
    FolderBases bases;
    bases.documents = QString::fromLocal8Bit(argv[4]);
    bases.home = QString::fromLocal8Bit(argv[5]);
    bases.appData = QString::fromLocal8Bit(argv[6]);
    const QString rig = QString::fromLocal8Bit(argv[7]);
    const QString key = QString::fromLocal8Bit(argv[8]);
    const int readyFd = std::atoi(argv[9]);

    ModemLines lines;
    const int copyFd = ::open(argv[10], O_WRONLY | O_APPEND | O_CLOEXEC);
    if (!lines.loaded() || copyFd < 0)
        return 4;
    lines.copyTo(copyFd);
    Registry registry;
    PortMap ports(registry);
    if (!ports.setSerialDevice(RigPort, rig) || !ports.setSerialDevice(KeyPort, key))
        return 5;

    ChildDialogs dialogs;
    FakeClock clock;
    int result = 0;
    {
        App program(work, bases, dialogs, clock);
        program.closeOnStopSignals(ChildTimeLimitSeconds);
        Startup &startup = program.startup();
        Contest contest(program, clock, lines, situation, rig, key, readyFd);
        QObject::connect(&startup, &Startup::abandoned, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        QObject::connect(&startup, &Startup::setupShown, &app, [&startup] {
            QTimer::singleShot(0, startup.setupWindow(), [&startup] { startup.setupWindow()->done(); });
        });
        QObject::connect(&startup, &Startup::loggingWindowOpened, &app, [&contest] {
            QApplication::setQuitOnLastWindowClosed(true);
            QTimer::singleShot(0, &contest, [&contest] { contest.begin(); });
        });
        program.start();
        QTimer::singleShot(0, &app, [&startup] {
            if (LogoWindow *logo = startup.logoWindow())
                logo->closeTick();
        });
        result = app.exec();
    }
    pal::stophandler::endIfReceived();
    std::fprintf(stderr, "child: the program ended without the signal (%d)\n", result);
    return 3;
}

// ------------------------------------------------------------ the test's side

// A started child; killed and reaped at the end, however the test ends.
struct Child {
    pid_t pid = -1;
    int readyFd = -1;
    int status = 0;
    bool reaped = false;
    ~Child()
    {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (readyFd >= 0)
            ::close(readyFd);
    }
    bool reap()
    {
        if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid)
            reaped = true;
        return reaped;
    }
};

} // namespace

// Runs the program's event loop until it ends, or fails it after a minute.
int runEventLoop()
{
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    fallback.start(60000);
    return QApplication::exec();
}

class TestStopClose : public QObject {
    Q_OBJECT
private slots:
    // Before the logging window opens (the logo, the setup) the program
    // just ends, and asks nothing more.
    void withoutALoggingWindowTheProgramJustEnds()
    {
        FakeDialogs inner;
        StoppableDialogs dialogs(inner);
        StopClose stop(dialogs, [] { return nullptr; });
        QTimer::singleShot(0, &stop, [&stop] { stop.begin(); });
        QCOMPARE(runEventLoop(), 0);
        QVERIFY(dialogs.stopped());
        QCOMPARE(dialogs.message(QStringLiteral("Erase?"), QStringLiteral("Log"), Dialogs::Buttons::YesNo),
                 Dialogs::Answer::No);
        QVERIFY(inner.shown.empty());
    }

    // A modal window open before the program's event loop runs: it is
    // cancelled, and the event loop, once it runs, ends.
    void aModalWindowBeforeTheEventLoopDoesNotHoldTheEndUp()
    {
        FakeDialogs inner;
        StoppableDialogs dialogs(inner);
        StopClose stop(dialogs, [] { return nullptr; });
        QDialog question;
        question.setWindowTitle(QStringLiteral("A question at start-up"));
        QTimer::singleShot(0, &stop, [&stop] { stop.begin(); });
        QCOMPARE(question.exec(), int(QDialog::Rejected));
        QCOMPARE(runEventLoop(), 0);
    }

    void aStopSignalEndsTheProgramAsItsCloseDoes_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("situation");
        const std::pair<int, const char *> signals_[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
        const std::pair<Situation, const char *> situations[] = {
            {Idle, "idle"}, {SendingCw, "CW being sent"}, {Asking, "File > New asking"}};
        for (const auto &[sig, signalName] : signals_) {
            for (const auto &[situation, situationName] : situations)
                QTest::addRow("%s, %s", signalName, situationName) << sig << int(situation);
        }
    }
    void aStopSignalEndsTheProgramAsItsCloseDoes()
    {
        QFETCH(int, sig);
        QFETCH(int, situation);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty rig;
        const RawPty key;
        QVERIFY(rig.ok() && key.ok());

        TempTree tree;
        for (const char *name : {"states.txt", "arrlpre2.txt", "county2.txt"})
            tree.installData(QLatin1String(name));
        QVERIFY(QDir().mkpath(userData(tree)));
        QVERIFY(QDir().mkpath(tree.home()));
        QVERIFY(QDir().mkpath(tree.appData()));
        tree.write(QStringLiteral("work/QSOpref.txt"), QsoPrefsFile::format(stationPrefs()));
        tree.write(QStringLiteral("work/RigCntrl.txt"), rig::formatRigSettings(kenwoodOnItsPort()));
        tree.write(QStringLiteral("work/CW.txt"), formatCwSettings(rtsKeyingOnItsPort()));
        tree.write(QStringLiteral("work/wave2.txt"), formatPhoneSettings(PhoneSettingsRecord()));
        tree.write(QStringLiteral("work/log.txt"), TwoContacts);
        const QString copyPath = tree.write(QStringLiteral("lines.txt"), QByteArray());

        Child child;
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const QList<QByteArray> args = {
            QFile::encodeName(QCoreApplication::applicationFilePath()),
            ChildFlag,
            QByteArray::number(situation),
            QFile::encodeName(tree.work()),
            QFile::encodeName(tree.documents()),
            QFile::encodeName(tree.home()),
            QFile::encodeName(tree.appData()),
            QFile::encodeName(rig.device),
            QFile::encodeName(key.device),
            QByteArray::number(ready[1]),
            QFile::encodeName(copyPath),
        };
        std::vector<char *> argv;
        for (const QByteArray &a : args)
            argv.push_back(const_cast<char *>(a.constData()));
        argv.push_back(nullptr);
        child.pid = ::fork();
        if (child.pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(ready[0]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ready[1]);
        child.readyFd = ready[0];
        QVERIFY(child.pid > 0);

        QTRY_VERIFY2_WITH_TIMEOUT(readable(child.readyFd),
                                  "the child's word that its contest is under way (logging window open, Time On, "
                                  "a contact logged, ports held)",
                                  120000);
        if (readAll(child.readyFd) != "ready\n") {
            QTRY_VERIFY_WITH_TIMEOUT(child.reap(), 60000);
            QFAIL(qPrintable(QStringLiteral("the child ended before it was ready: ") + statusText(child.status)));
        }
        QVERIFY(lockFileLeft(rig.device) && lockFileLeft(key.device));

        QCOMPARE(::kill(child.pid, sig), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(child.reap(), "the child's end after the signal", 120000);
        QVERIFY2(WIFSIGNALED(child.status) && WTERMSIG(child.status) == sig, qPrintable(statusText(child.status)));

        // What the logging window's close leaves: the running operating time
        // saved, the log (with the new contact) backed up under the clock's
        // time. No question took an answer that lost anything: the log is whole.
        QsoPrefs saved = stationPrefs();
        saved.OperTimeSaved = 0;
        QVERIFY(QsoPrefsFile(tree.work()).LoadQsoPrefs(saved).ok);
        QCOMPARE(saved.OperTimeSaved, OperTimeBefore + OperTimeRunning);
        const QByteArray log = tree.read(QStringLiteral("work/log.txt"));
        QCOMPARE(log.count("\r\n"), 3);
        QVERIFY(log.startsWith(TwoContacts));
        const QDir backups(userData(tree) + QStringLiteral("/BACKUP"));
        QCOMPARE(backups.entryList(QDir::Files), QStringList({"202609121401.log"}));
        QFile backup(backups.filePath(QStringLiteral("202609121401.log")));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), log);

        // Every key up, every port free.
        QCOMPARE(ModemLines::linesCopied(tree.read(QStringLiteral("lines.txt")), key.device),
                 QStringList({"DTR 0", "RTS 0"}));
        for (const QString &device : {rig.device, key.device}) {
            QVERIFY2(!lockFileLeft(device), qPrintable(device));
            QVERIFY2(!exclusiveFlag(device), qPrintable(device));
            QCOMPARE(openAsOrdinaryUser(device), 0);
        }
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], ChildFlag) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestStopClose test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stop_close.moc"
