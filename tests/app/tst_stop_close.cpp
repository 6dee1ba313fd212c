// However a session ends the program in the middle of a contest, it ends
// with every key up and every port free, and, wherever the program still
// runs code, with what the logging window's close keeps. The program runs
// as a child process (this test program started again, as the program
// starts: the start-up, the setup's Done, the logging window), with a
// contest under way: "Time On", a contact logged, the operating time
// running, the radio polled on one pseudo-terminal and the CW key line held
// on another; and, as the case may be, CW being sent or a question open.
// The endings: a stop signal (SIGTERM, SIGHUP, SIGINT: a shutdown, a
// logout, Ctrl+C), and a second one back to back, on the same or another
// thread; systemd's end of a session (SIGTERM, SIGCONT, SIGHUP); the time
// limit when the window thread cannot close the program; a crash; and, on a
// display and with a session manager of the test's own, the display's loss,
// the session manager's logout and the manager's loss. After each, the
// child has left what the window's close leaves (the operating time saved,
// the log backed up) unless it could not run code (a crash, a window thread
// that never came back), and every key is up and every port free.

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
#include "support/child_program.h"
#include "support/child_wait.h"
#include "support/fakes.h"
#include "support/idle_threads.h"
#include "support/modem_lines.h"
#include "support/port_checks.h"
#include "support/raw_pty.h"
#include "support/stack_overflow.h"
#include "support/session_manager.h"
#include "support/station_prefs.h"
#include "support/x_server.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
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
// ends it, however busy the machine; short where the window thread never
// comes back to close the program.
constexpr unsigned ChildTimeLimitSeconds = 120;
constexpr unsigned FrozenTimeLimitSeconds = 3;

// What the child is doing when the signal comes: in the contest, or still
// starting, at one of the windows or questions before the logging window.
enum Situation {
    Idle = 0,
    SendingCw = 1,
    Asking = 2,
    AtLogo = 3,
    AtSetup = 4,
    AtUtcOffsetQuestion = 5,
    AtOpenLogQuestion = 6,
    AtNewLogPrompt = 7,
};
bool startingUp(Situation s) { return s >= AtLogo; }
// The title of the question the child waits at, if any.
QString questionTitle(Situation s)
{
    switch (s) {
    case AtUtcOffsetQuestion: return QStringLiteral("Update the Local Time / UTC Offset?");
    case AtOpenLogQuestion: return QStringLiteral("Open existing log?");
    case AtNewLogPrompt: return QStringLiteral("WARNING - Your existing log file will be ERASED!");
    default: return {};
    }
}

// How the program is made to end.
enum class Ending {
    Signal,                // one stop signal
    SecondSignal,          // a second one right after, to the process
    SecondOnAnotherThread, // a second one right after, to one of its idle threads
    SessionSignals,        // systemd's end of a session: SIGTERM, SIGCONT, SIGHUP
    TimeLimit,             // one stop signal while the window thread never comes back
    Crash,                 // a crash signal
    KeyingStackOverflow,   // the keying thread's stack exhausted
    DisplayLost,           // the X server gone
    Logout,                // the session manager's logout: a save, then Die
    ManagerLost,           // the session manager gone without a word
};

// Whether the ending leaves the program code to run for the close's file work.
bool keepsWhatTheCloseKeeps(Ending e)
{
    return e != Ending::TimeLimit && e != Ending::Crash && e != Ending::KeyingStackOverflow;
}
// Whether the program runs on a display of the test's own for the ending,
// and with a session manager.
bool onADisplay(Ending e) { return e == Ending::DisplayLost || e == Ending::Logout || e == Ending::ManagerLost; }
bool inASession(Ending e) { return e == Ending::Logout || e == Ending::ManagerLost; }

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

// The thread of process `pid` of that name, 0 when there is none.
pid_t threadNamed(pid_t pid, const QByteArray &name)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return pid_t(tid.toInt());
    }
    return 0;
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

// ------------------------------------------------------------ the child

// The operator's answers where the child has none to give: the start-up's
// "Open existing log?" is Yes (asked in a real box where the child waits at
// it, No where it waits at the new log's prompt), and a box nobody expects is
// told on standard error (and answered Ok) rather than left waiting. A text
// is asked in a real box.
class ChildDialogs : public QtDialogs {
public:
    explicit ChildDialogs(Situation situation) : m_situation(situation) {}

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                   const QString &details) override
    {
        if (title == QLatin1String("Open existing log?")) {
            if (m_situation == AtOpenLogQuestion)
                return QtDialogs::message(text, title, buttons, icon, details);
            return m_situation == AtNewLogPrompt ? Answer::No : Answer::Yes;
        }
        std::fprintf(stderr, "child: a box nobody expected: %s: %s %s\n", qPrintable(title), qPrintable(text),
                     qPrintable(details));
        return Answer::Ok;
    }

private:
    Situation m_situation;
};

// Tells the test through `fd` that the child is ready for the signal,
// naming a thread of its that takes signals.
void tellReady(int fd, pid_t idleThread)
{
    const QByteArray word = "ready " + QByteArray::number(idleThread) + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd, word.constData(), size_t(word.size()));
    ::close(fd);
}

// The start-up held where the child waits for the signal (the logo kept up,
// the setup not done, a question open), told to the test once it is there.
class StartUpHold : public QObject {
public:
    StartUpHold(Startup &startup, Situation situation, int readyFd)
        : m_startup(startup), m_situation(situation), m_readyFd(readyFd)
    {
        m_check.setInterval(10);
        connect(&m_check, &QTimer::timeout, this, &StartUpHold::tellWhenThere);
        m_check.start();
    }

private:
    void tellWhenThere()
    {
        bool there = false;
        if (m_situation == AtLogo) {
            LogoWindow *logo = m_startup.logoWindow();
            if (logo)
                logo->closeTimer()->stop();
            there = logo && logo->isVisible();
        } else if (m_situation == AtSetup) {
            there = m_startup.setupWindow() && m_startup.setupWindow()->isVisible();
        } else {
            const QWidget *modal = QApplication::activeModalWidget();
            there = modal && modal->windowTitle() == questionTitle(m_situation);
        }
        if (!there)
            return;
        m_check.stop();
        tellReady(m_readyFd, 0);
    }

    Startup &m_startup;
    Situation m_situation;
    int m_readyFd;
    QTimer m_check;
};

// The contest under way, from the logging window's opening to the moment
// the child tells the test it is ready for the signal.
class Contest : public QObject {
public:
    Contest(App &app, FakeClock &clock, ModemLines &lines, Situation situation, QString rig, QString key, int readyFd,
            bool freeze)
        : m_app(app), m_clock(clock), m_lines(lines), m_situation(situation), m_rig(std::move(rig)),
          m_key(std::move(key)), m_readyFd(readyFd), m_freeze(freeze)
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
        // The ready word names an idle thread, which a second signal may go to.
        tellReady(m_readyFd, m_idle.id(0));
        // A window thread that never comes back to its event loop.
        while (m_freeze)
            ::pause();
    }


    App &m_app;
    FakeClock &m_clock;
    ModemLines &m_lines;
    Situation m_situation;
    QString m_rig;
    QString m_key;
    int m_readyFd;
    bool m_freeze;
    IdleThreads m_idle;
    QTimer m_check;
};

// The child: argv holds the flag, the situation, the working, documents,
// home and data folders, the radio's and the key line's devices, the
// descriptor to tell readiness on, the file to copy line changes to, the
// time limit, whether the window thread freezes once ready and the file its
// standard error goes to. Started as the program starts; ends as the
// program's main ends (by the signal that came, else with the event loop's
// result).
int runChild(int argc, char **argv)
{
    if (argc != 14)
        return 2;
    const int errorFd = ::open(argv[13], O_WRONLY | O_APPEND | O_CLOEXEC);
    if (errorFd < 0 || ::dup2(errorFd, STDERR_FILENO) < 0)
        return 3;
    ::close(errorFd);
    // SIGUSR2 exhausts the stack of the thread the test sends it to.
    std::signal(SIGUSR2, exhaustThisThreadsStack);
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

    ChildDialogs dialogs(situation);
    FakeClock clock;
    int result = 0;
    {
        App program(work, bases, dialogs, clock);
        program.closeOnStopSignals(unsigned(std::atoi(argv[11])));
        Startup &startup = program.startup();
        Contest contest(program, clock, lines, situation, rig, key, readyFd, std::atoi(argv[12]) != 0);
        std::unique_ptr<StartUpHold> hold;
        if (startingUp(situation))
            hold = std::make_unique<StartUpHold>(startup, situation, readyFd);
        QObject::connect(&startup, &Startup::abandoned, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        QObject::connect(&startup, &Startup::setupShown, &app, [&startup, situation] {
            if (situation != AtSetup && situation != AtUtcOffsetQuestion)
                QTimer::singleShot(0, startup.setupWindow(), [&startup] { startup.setupWindow()->done(); });
        });
        QObject::connect(&startup, &Startup::loggingWindowOpened, &app, [&contest, situation] {
            QApplication::setQuitOnLastWindowClosed(true);
            if (!startingUp(situation))
                QTimer::singleShot(0, &contest, [&contest] { contest.begin(); });
        });
        program.start();
        QTimer::singleShot(0, &app, [&startup, situation] {
            if (LogoWindow *logo = startup.logoWindow(); logo && situation != AtLogo)
                logo->closeTick();
        });
        result = app.exec();
    }
    pal::stophandler::endIfReceived();
    return result;
}

// ------------------------------------------------------------ the test's side

// The contest's files and ports, and the child that runs the program on
// them until it is ready for its end.
class ContestRun {
public:
    ContestRun()
    {
        for (const char *name : {"states.txt", "arrlpre2.txt", "county2.txt"})
            m_tree.installData(QLatin1String(name));
        QDir().mkpath(userData(m_tree));
        QDir().mkpath(m_tree.home());
        QDir().mkpath(m_tree.appData());
        m_tree.write(QStringLiteral("work/QSOpref.txt"), QsoPrefsFile::format(stationPrefs()));
        m_tree.write(QStringLiteral("work/RigCntrl.txt"), rig::formatRigSettings(kenwoodOnItsPort()));
        m_tree.write(QStringLiteral("work/CW.txt"), formatCwSettings(rtsKeyingOnItsPort()));
        m_tree.write(QStringLiteral("work/wave2.txt"), formatPhoneSettings(PhoneSettingsRecord()));
        m_tree.write(QStringLiteral("work/log.txt"), TwoContacts);
        m_copyPath = m_tree.write(QStringLiteral("lines.txt"), QByteArray());
        m_errorPath = m_tree.write(QStringLiteral("stderr.txt"), QByteArray());
    }
    ~ContestRun()
    {
        if (m_readyFd >= 0)
            ::close(m_readyFd);
    }
    ContestRun(const ContestRun &) = delete;
    ContestRun &operator=(const ContestRun &) = delete;

    const TempTree &tree() const { return m_tree; }
    QStringList devices() const { return {m_rig.device, m_key.device}; }
    pid_t pid() const { return m_child.pid(); }
    // A thread of the child that takes signals, once it is ready.
    pid_t idleThread() const { return m_idleThread; }

    // Starts the child, with `environment` changes ("NAME=value", or "NAME"
    // to take one away), and waits until its contest is under way; an empty
    // text then, else what went wrong.
    QString start(Situation situation, unsigned limitSeconds, bool freeze, const QList<QByteArray> &environment)
    {
        if (!m_rig.ok() || !m_key.ok())
            return QStringLiteral("no pseudo-terminals");
        if (situation == AtUtcOffsetQuestion) {
            // An offset that the clock does not recommend: the setup asks.
            QsoPrefs prefs = stationPrefs();
            prefs.Station.UtcOffset += 1;
            m_tree.write(QStringLiteral("work/QSOpref.txt"), QsoPrefsFile::format(prefs));
        }
        int ready[2];
        if (::pipe(ready) != 0)
            return QStringLiteral("no pipe");
        m_readyFd = ready[0];
        const QList<QByteArray> args = ChildProgram::self({
            ChildFlag,
            QByteArray::number(int(situation)),
            QFile::encodeName(m_tree.work()),
            QFile::encodeName(m_tree.documents()),
            QFile::encodeName(m_tree.home()),
            QFile::encodeName(m_tree.appData()),
            QFile::encodeName(m_rig.device),
            QFile::encodeName(m_key.device),
            QByteArray::number(ready[1]),
            QFile::encodeName(m_copyPath),
            QByteArray::number(limitSeconds),
            QByteArray::number(freeze ? 1 : 0),
            QFile::encodeName(m_errorPath),
        });
        const bool started = m_child.start(args, ChildProgram::environmentWith(environment));
        ::close(ready[1]);
        if (!started)
            return QStringLiteral("no child");
        const QDeadlineTimer limit(120000);
        while (!readable(m_readyFd) && !limit.hasExpired())
            QTest::qWait(20);
        if (!readable(m_readyFd))
            return QStringLiteral("no word from the child that its contest is under way (logging window open, "
                                  "Time On, a contact logged, ports held) within 120 s");
        const QByteArray word = readAll(m_readyFd);
        if (!word.startsWith("ready ")) {
            waitForEnd(60000);
            return QStringLiteral("the child ended before it was ready: ") + m_child.ending();
        }
        m_idleThread = pid_t(word.mid(6).trimmed().toInt());
        return {};
    }

    // Waits for the child's end; its status then.
    bool waitForEnd(int ms)
    {
        const QDeadlineTimer limit(ms);
        while (!m_child.hasEnded() && !limit.hasExpired())
            QTest::qWait(5);
        return m_child.waitForEnd(0);
    }
    int status() const { return m_child.status(); }
    QString ending() const { return m_child.ending(); }
    // What the child wrote to standard error.
    QByteArray standardError() const { return m_tree.read(QStringLiteral("stderr.txt")); }
    // Whatever the program wrote to the radio's port.
    QByteArray toTheRadio() const { return readAll(m_rig.master); }
    // The changes made to the radio's port's modem lines.
    QStringList rigLineChanges() const
    {
        return ModemLines::changesCopied(m_tree.read(QStringLiteral("lines.txt")), m_rig.device);
    }

    // The last state of the key line's modem lines.
    QStringList keyLines() const
    {
        return ModemLines::linesCopied(m_tree.read(QStringLiteral("lines.txt")), m_key.device);
    }

private:
    RawPty m_rig;
    RawPty m_key;
    TempTree m_tree;
    QString m_copyPath;
    QString m_errorPath;
    ChildProgram m_child;
    int m_readyFd = -1;
    pid_t m_idleThread = 0;
};

// Sends the ending's signals, `sig` first.
void sendSignals(ContestRun &run, Ending ending, int sig, int second)
{
    ::kill(run.pid(), sig);
    switch (ending) {
    case Ending::SecondSignal:
        ::kill(run.pid(), second);
        break;
    case Ending::SecondOnAnotherThread:
        signalThread(run.pid(), run.idleThread(), second);
        break;
    case Ending::SessionSignals:
        ::kill(run.pid(), SIGCONT);
        ::kill(run.pid(), SIGHUP);
        break;
    default:
        break;
    }
}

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
    // Before the logging window opens (the logo, the setup, the questions of
    // the window's load) the program ends at once, from within a question
    // open then, and asks nothing more.
    void withoutALoggingWindowTheProgramEndsAtOnce()
    {
        FakeDialogs inner;
        StoppableDialogs dialogs(inner);
        int ended = 0;
        bool questionOpen = false;
        StopClose stop(dialogs, [] { return nullptr; }, [&] {
            ++ended;
            questionOpen = QApplication::activeModalWidget() != nullptr;
        });
        QDialog question;
        question.setWindowTitle(QStringLiteral("A question at start-up"));
        QTimer::singleShot(0, &stop, [&stop] { stop.begin(); });
        QTimer::singleShot(0, &question, [&question] { question.reject(); });
        question.exec();
        QCOMPARE(ended, 1);
        QVERIFY(questionOpen);
        QVERIFY(dialogs.stopped());
        QCOMPARE(dialogs.message(QStringLiteral("Erase?"), QStringLiteral("Log"), Dialogs::Buttons::YesNo),
                 Dialogs::Answer::No);
        QVERIFY(inner.shown.empty());
        stop.begin();
        QCOMPARE(ended, 1);
    }

    // A stop signal at any window or question before the logging window
    // ends the program at once, by that signal, with the log and the
    // settings as they were: no log loaded or erased, no port opened, and
    // nothing told as if the settings were at fault.
    void aStopAtStartUpJustEnds_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<int>("sig");
        const std::pair<Situation, const char *> states[] = {{AtLogo, "the logo"},
                                                             {AtSetup, "the setup window"},
                                                             {AtUtcOffsetQuestion, "the UTC offset question"},
                                                             {AtOpenLogQuestion, "\"Open existing log?\""},
                                                             {AtNewLogPrompt, "the new log's YES prompt"}};
        const std::pair<int, const char *> stops[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
        for (const auto &[situation, stateName] : states) {
            for (const auto &[sig, signalName] : stops)
                QTest::addRow("%s at %s", signalName, stateName) << int(situation) << sig;
        }
    }
    void aStopAtStartUpJustEnds()
    {
        QFETCH(int, situation);
        QFETCH(int, sig);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        ContestRun run;
        const QString started = run.start(Situation(situation), ChildTimeLimitSeconds, false, {"SESSION_MANAGER"});
        QVERIFY2(started.isEmpty(), qPrintable(started));
        const TempTree &tree = run.tree();
        const QByteArray prefs = tree.read(QStringLiteral("work/QSOpref.txt"));
        const QByteArray log = tree.read(QStringLiteral("work/log.txt"));
        const QDir backups(userData(tree) + QStringLiteral("/BACKUP"));
        const QStringList backedUp = backups.entryList(QDir::Files);

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(run.pid(), sig);
        QVERIFY2(run.waitForEnd(120000), "the child's end");
        const qint64 ms = sinceSignal.elapsed();
        QVERIFY2(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == sig, qPrintable(run.ending()));
        const QByteArray said = run.standardError();
        qInfo("ended about %lld ms after the signal; standard error: %s", ms,
              said.isEmpty() ? "nothing" : said.constData());

        QCOMPARE(tree.read(QStringLiteral("work/QSOpref.txt")), prefs);
        QCOMPARE(tree.read(QStringLiteral("work/log.txt")), log);
        QCOMPARE(backups.entryList(QDir::Files), backedUp);
        // The radio's port was never opened.
        QCOMPARE(run.rigLineChanges(), QStringList());
        QCOMPARE(run.toTheRadio(), QByteArray());
        for (const QString &device : run.devices())
            QVERIFY2(!lockFileLeft(device), qPrintable(device));
        for (const char *blame : {"Invalid Comm Settings", "port:", "nobody expected", "pallistor:"})
            QVERIFY2(!said.contains(blame), said.constData());
    }

    void anEndingLeavesWhatTheCloseLeaves_data()
    {
        QTest::addColumn<int>("ending");
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("situation");
        const std::pair<int, const char *> stops[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
        const std::pair<Situation, const char *> situations[] = {
            {Idle, "idle"}, {SendingCw, "CW being sent"}, {Asking, "File > New asking"}};
        for (const auto &[sig, signalName] : stops) {
            for (const auto &[situation, situationName] : situations)
                QTest::addRow("%s, %s", signalName, situationName) << int(Ending::Signal) << sig << 0 << int(situation);
        }
        const auto row = [](const char *name, Ending ending, int sig, int second, Situation situation) {
            QTest::newRow(name) << int(ending) << sig << second << int(situation);
        };
        row("SIGTERM, SIGTERM, CW being sent", Ending::SecondSignal, SIGTERM, SIGTERM, SendingCw);
        row("SIGINT, SIGINT (Ctrl+C twice), CW being sent", Ending::SecondSignal, SIGINT, SIGINT, SendingCw);
        row("SIGHUP, SIGINT, File > New asking", Ending::SecondSignal, SIGHUP, SIGINT, Asking);
        row("SIGTERM, SIGHUP on another thread, CW being sent", Ending::SecondOnAnotherThread, SIGTERM, SIGHUP,
            SendingCw);
        row("SIGINT, SIGTERM on another thread, idle", Ending::SecondOnAnotherThread, SIGINT, SIGTERM, Idle);
        row("a session's end (SIGTERM, SIGCONT, SIGHUP), CW being sent", Ending::SessionSignals, SIGTERM, 0,
            SendingCw);
        row("a session's end (SIGTERM, SIGCONT, SIGHUP), File > New asking", Ending::SessionSignals, SIGTERM, 0,
            Asking);
        row("the time limit, CW being sent", Ending::TimeLimit, SIGTERM, 0, SendingCw);
        row("the display lost, CW being sent", Ending::DisplayLost, 0, 0, SendingCw);
        row("the display lost, File > New asking", Ending::DisplayLost, 0, 0, Asking);
        row("a logout, CW being sent", Ending::Logout, 0, 0, SendingCw);
        row("a logout, File > New asking", Ending::Logout, 0, 0, Asking);
        row("the session manager lost, CW being sent", Ending::ManagerLost, 0, 0, SendingCw);
        for (const auto &[sig, name] : {std::pair{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"},
                                        {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"}})
            QTest::addRow("a crash (%s), CW being sent", name) << int(Ending::Crash) << sig << 0 << int(SendingCw);
        row("a stack overflow on the keying thread, CW being sent", Ending::KeyingStackOverflow, SIGSEGV, 0,
            SendingCw);
    }
    void anEndingLeavesWhatTheCloseLeaves()
    {
        QFETCH(int, ending);
        QFETCH(int, sig);
        QFETCH(int, second);
        QFETCH(int, situation);
        const auto how = Ending(ending);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        // The desktop: a display and a session manager of the test's own
        // where the ending needs them, else none of the runner's.
        XServer display;
        SessionManager manager;
        QList<QByteArray> environment = {"SESSION_MANAGER"};
        if (onADisplay(how)) {
            PAL_REQUIRE_XVFB();
            const QString up = display.start();
            QVERIFY2(up.isEmpty(), qPrintable(up));
            environment = display.environment() << "QT_QPA_PLATFORM=xcb" << "SESSION_MANAGER";
        }
        if (inASession(how)) {
            PAL_REQUIRE_SESSION_MANAGER();
            const QString listening = manager.start();
            QVERIFY2(listening.isEmpty(), qPrintable(listening));
            environment = display.environment() + manager.environment() << "QT_QPA_PLATFORM=xcb";
        }
        ContestRun run;
        const bool frozen = how == Ending::TimeLimit;
        const QString started = run.start(Situation(situation), frozen ? FrozenTimeLimitSeconds : ChildTimeLimitSeconds,
                                          frozen, environment);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        for (const QString &device : run.devices())
            QVERIFY(lockFileLeft(device));
        if (inASession(how)) {
            const QString registered = manager.waitForClient();
            QVERIFY2(registered.isEmpty(), qPrintable(registered));
        }

        switch (how) {
        case Ending::KeyingStackOverflow: {
            const pid_t keying = threadNamed(run.pid(), "CW keying");
            QVERIFY2(keying != 0, "the child has no keying thread");
            QCOMPARE(signalThread(run.pid(), keying, SIGUSR2), 0);
            break;
        }
        case Ending::DisplayLost: {
            const QString gone = display.kill(SIGKILL);
            QVERIFY2(gone.isEmpty(), qPrintable(gone));
            break;
        }
        case Ending::Logout: {
            // The save goes without a question, and the program leaves at the Die.
            const SessionManager::LogoutOutcome out = manager.logout();
            QVERIFY2(out.failure.isEmpty(), qPrintable(out.failure + QLatin1Char('\n') + manager.log().join('\n')));
            QVERIFY(out.save.done && out.save.success && !out.save.cancelledShutdown);
            QVERIFY(out.dieSent && out.closed);
            break;
        }
        case Ending::ManagerLost:
            manager.stop();
            break;
        default:
            sendSignals(run, how, sig, second);
        }
        QVERIFY2(run.waitForEnd(120000), "the child's end");
        if (how == Ending::Logout) {
            QCOMPARE(run.ending(), QStringLiteral("exited with 0"));
        } else if (onADisplay(how)) {
            // Qt's own end when its connection breaks.
            QCOMPARE(run.ending(), QStringLiteral("exited with 1"));
        } else {
            // By the signal that came first: of two that wait together, the
            // kernel hands over the lower number first.
            const QList<int> firsts = how == Ending::SessionSignals ? QList<int>{SIGTERM, SIGHUP}
                                      : second != 0                 ? QList<int>{sig, second}
                                                                    : QList<int>{sig};
            QVERIFY2(WIFSIGNALED(run.status()) && firsts.contains(WTERMSIG(run.status())), qPrintable(run.ending()));
        }

        // What the logging window's close leaves: the running operating
        // time saved, the log (with the new contact) backed up under the
        // clock's time; where no code of the program could run, what was
        // there before. No question took an answer that lost anything: the
        // log is whole.
        const TempTree &tree = run.tree();
        const bool kept = keepsWhatTheCloseKeeps(how);
        QsoPrefs saved = stationPrefs();
        saved.OperTimeSaved = 0;
        QVERIFY(QsoPrefsFile(tree.work()).LoadQsoPrefs(saved).ok);
        QCOMPARE(saved.OperTimeSaved, kept ? OperTimeBefore + OperTimeRunning : OperTimeBefore);
        const QByteArray log = tree.read(QStringLiteral("work/log.txt"));
        QCOMPARE(log.count("\r\n"), 3);
        QVERIFY(log.startsWith(TwoContacts));
        const QDir backups(userData(tree) + QStringLiteral("/BACKUP"));
        QCOMPARE(backups.entryList(QDir::Files), kept ? QStringList({"202609121401.log"}) : QStringList());
        if (kept) {
            QFile backup(backups.filePath(QStringLiteral("202609121401.log")));
            QVERIFY(backup.open(QIODevice::ReadOnly));
            QCOMPARE(backup.readAll(), log);
        }

        // Every key up, every port free.
        QCOMPARE(run.keyLines(), QStringList({"DTR 0", "RTS 0"}));
        for (const QString &device : run.devices()) {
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
