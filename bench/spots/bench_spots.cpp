// A burst of 500 spot lines from a loopback cluster within one second: all
// are handled, the ring keeps the last 50, and the longest stall of the
// window's event loop is measured: the longest single event the program
// handles, and the longest gap between the ticks of a 1 ms timer (which on
// a busy machine also counts the time the process is not scheduled).
// Run: pallistor_bench_spots (offscreen).

#include "../bench_dialogs.h"
#include "platform/clock.h"
#include "platform/devices/qt_devices.h"
#include "platform/dialogs.h"
#include "shell/session.h"
#include "spots/ui/packet_spotfrm.h"
#include "app/spot_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <ctime>

namespace {

using SilentDialogs = pal::bench::BenchDialogs;

class NoCallField : public pal::SpotDisplay {
public:
    void showSpottedCall(const QString &) override {}
    void moveOnFromCall() override {}
};

QByteArray spotLine(int i)
{
    QString line = QStringLiteral("DX de K%1TT:").arg(i % 10);
    const QString kHz = QString::number(14000 + i % 350) + QStringLiteral(".%1").arg(i % 10);
    line = line.leftJustified(24 - kHz.size(), QLatin1Char(' ')) + kHz;
    line = line.leftJustified(26, QLatin1Char(' ')) + QStringLiteral("JA%1ABC").arg(i);
    line = line.leftJustified(39, QLatin1Char(' ')) + QStringLiteral("cq contest up 2");
    return line.leftJustified(70, QLatin1Char(' ')).toLatin1() + "1845Z\r\n";
}

// The cluster in a thread of its own: on connection it sends `lines` spot
// lines in `writes` writes spread evenly over `spreadMs`.
class Cluster : public QThread {
public:
    Cluster(int lines, int writes, int spreadMs) : m_lines(lines), m_writes(writes), m_spread(spreadMs) {}
    quint16 port = 0;

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        m_ready.release();
        if (!server.waitForNewConnection(5000))
            return;
        QTcpSocket *peer = server.nextPendingConnection();
        QByteArray all;
        for (int i = 0; i < m_lines; ++i)
            all += spotLine(i);
        const qsizetype per = (all.size() + m_writes - 1) / m_writes;
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < m_writes; ++k) {
            const qint64 due = qint64(k) * m_spread / m_writes;
            while (t.elapsed() < due)
                QThread::usleep(200);
            peer->write(all.mid(k * per, per));
            peer->waitForBytesWritten(1000);
        }
        peer->waitForReadyRead(3000); // the client hangs up at the end
    }

public:
    void waitReady() { m_ready.acquire(); }

private:
    int m_lines, m_writes, m_spread;
    QSemaphore m_ready;
};

// Times every event the application delivers at the top level: the
// longest one is the longest the window is kept from its other events.
class TimingApp : public QApplication {
public:
    using QApplication::QApplication;
    double maxEventMs = 0;    // wall time, preemption by other processes included
    double maxEventCpuMs = 0; // CPU time of this thread: the program's own work
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Only the window's thread counts (the cluster runs in another).
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (m_depth++ > 0) {
            const bool r = QApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        const bool r = QApplication::notify(receiver, event);
        maxEventCpuMs = std::max(maxEventCpuMs, threadCpuMs() - cpu0);
        maxEventMs = std::max(maxEventMs, double(t.nsecsElapsed()) / 1e6);
        --m_depth;
        return r;
    }
    static double threadCpuMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }

private:
    int m_depth = 0;
};

struct Result {
    int rows = 0;
    int handled = 0;
    QString newest, oldest;
    double maxStallMs = 0;
    double maxEventMs = 0;
    double maxEventCpuMs = 0;
    double wallMs = 0;
};

Result runBurst(pal::Session &session, int lines, int writes, int spreadMs)
{
    pal::QtDevices devices;
    pal::SpotSystem spotting(session, devices);
    QTreeWidget list;
    list.setColumnCount(8);
    list.resize(800, 300);
    list.show();
    NoCallField callField;
    spotting.attachSpotList(&list, callField);
    int handled = 0;
    QObject::connect(&spotting.board(), &pal::SpotBoard::ringChanged, [&] { ++handled; });

    Cluster cluster(lines, writes, spreadMs);
    cluster.start();
    cluster.waitReady();
    spotting.showWindow();
    pal::SpotService &service = spotting.service();
    service.settings().SpotSource = QStringLiteral("Telnet");
    service.settings().telnetHost = QStringLiteral("127.0.0.1");
    service.settings().telnetPort = QString::number(cluster.port);
    spotting.window()->showSettings();
    // The window's first showing (fonts, first paint) is not part of the burst.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    service.openPort();

    // A 1 ms ticker: the longest gap between its ticks is the stall.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double maxGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        maxGap = std::max(maxGap, double(now - last) / 1e6);
        last = now;
    });
    ticker.start();
    auto *app = static_cast<TimingApp *>(QCoreApplication::instance());
    app->maxEventMs = 0;
    app->maxEventCpuMs = 0;
    QElapsedTimer wall;
    wall.start();
    while (handled < lines && wall.elapsed() < spreadMs + 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    // Let the log view's deferred redraw run inside the measurement too.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ticker.stop();
    const double maxEventMs = app->maxEventMs;
    const double maxEventCpuMs = app->maxEventCpuMs;
    service.closePort();
    cluster.wait(5000);

    Result r;
    r.rows = list.topLevelItemCount();
    r.handled = handled;
    r.newest = spotting.board().ring()[49].SpotCall;
    r.oldest = spotting.board().ring()[0].SpotCall;
    r.maxStallMs = std::max(0.0, maxGap - 1.0);
    r.maxEventMs = maxEventMs;
    r.maxEventCpuMs = maxEventCpuMs;
    r.wallMs = wallMs;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApp app(argc, argv);
    QTemporaryDir dir;
    pal::Folders folders{dir.path(), dir.path(), dir.path()};
    SilentDialogs dialogs;
    pal::SystemClock clock;
    pal::Session session(folders, dialogs, clock);
    session.countries.LoadCountryTable(pal::Folders{QStringLiteral(PAL_DATA_DIR), QString(), QString()});

    struct Case {
        const char *name;
        int writes;
        int spreadMs;
    } cases[] = {{"500 lines in 50 writes over 1 s", 50, 1000},
                 {"500 lines in 500 writes over 1 s", 500, 1000},
                 {"500 lines in one write", 1, 0}};
    int failures = 0;
    for (const Case &c : cases) {
        const Result r = runBurst(session, 500, c.writes, c.spreadMs);
        const bool ok = r.handled == 500 && r.newest == QLatin1String("JA499ABC") &&
                        r.oldest == QLatin1String("JA450ABC") && r.rows == 200;
        std::printf("%-34s handled %3d, list %3d rows, ring %s..%s, longest event %5.2f ms CPU / %5.2f ms "
                    "wall, longest loop gap %6.2f ms, wall %7.1f ms %s\n",
                    c.name, r.handled, r.rows, qPrintable(r.oldest), qPrintable(r.newest), r.maxEventCpuMs,
                    r.maxEventMs, r.maxStallMs, r.wallMs, ok ? "" : "FAILED");
        failures += ok ? 0 : 1;
    }
    return failures;
}
