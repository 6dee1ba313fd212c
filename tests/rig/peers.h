#pragma once
// Outside programs as test peers: a socat pseudo-terminal pair and the
// Hamlib tools. Each is started and stopped by the test itself.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include <csignal>
#include <sys/prctl.h>

namespace pal::test {

// Outside CI a missing peer skips the test; under CI it fails it.
#define PAL_REQUIRE_PEERS(...)                                                                        \
    do {                                                                                              \
        for (const char *tool : {__VA_ARGS__}) {                                                      \
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {                \
                if (qEnvironmentVariableIsSet("CI"))                                                  \
                    QFAIL(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool)))); \
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));    \
            }                                                                                         \
        }                                                                                             \
    } while (0)

class Peers {
public:
    ~Peers()
    {
        // Last started, first stopped.
        for (auto it = m_procs.rbegin(); it != m_procs.rend(); ++it)
            stop(it->get());
    }

    QString dir() const { return m_dir.path(); }

    // Why the last start or pseudo-terminal pair failed, for the test's
    // failure message.
    QString error() const { return m_error; }

    // Starts a peer that ends with the test, however the test ends; null
    // when it does not start (error() says why).
    QProcess *start(const QString &program, const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        p->start(program, args);
        if (!p->waitForStarted(10000)) {
            m_error = QStringLiteral("%1 did not start: %2").arg(program, p->errorString());
            return nullptr;
        }
        m_procs.push_back(std::move(p));
        return m_procs.back().get();
    }

    // Ends a peer started here and waits until it has.
    static void stop(QProcess *p)
    {
        if (p->state() == QProcess::NotRunning)
            return;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    // Runs a program to its end; its output, or nothing when it failed.
    static std::optional<QByteArray> run(const QString &program, const QStringList &args, int timeoutMs = 10000)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
            return std::nullopt;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAll();
    }

    // A pseudo-terminal pair: returns the two link paths once both exist
    // (made in the peers' folder unless given); false when socat does not
    // make them (error() says why).
    bool ptyPair(QString &a, QString &b)
    {
        if (a.isEmpty())
            a = dir() + QStringLiteral("/pty-a");
        if (b.isEmpty())
            b = dir() + QStringLiteral("/pty-b");
        // Links an earlier socat left (one that had to be killed) would
        // pass for the new ones before socat has made them.
        QFile::remove(a);
        QFile::remove(b);
        QProcess *socat = start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                                          QStringLiteral("pty,raw,echo=0,link=") + b});
        if (!socat)
            return false;
        const bool made = QTest::qWaitFor(
            [&] { return (QFileInfo::exists(a) && QFileInfo::exists(b)) || socat->state() == QProcess::NotRunning; },
            20000);
        if (made && socat->state() != QProcess::NotRunning)
            return true;
        m_error = socat->state() == QProcess::NotRunning
                      ? QStringLiteral("socat ended before it made the pseudo-terminals: ")
                            + QString::fromLocal8Bit(socat->readAll())
                      : QStringLiteral("socat did not make the pseudo-terminals %1 and %2 within 20 s").arg(a, b);
        return false;
    }

    // A TCP port on the loopback address that nothing listens on right now.
    static quint16 freePort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_procs;
    QString m_error;
};

} // namespace pal::test
