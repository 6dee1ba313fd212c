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
        for (auto it = m_procs.rbegin(); it != m_procs.rend(); ++it) {
            QProcess *p = it->get();
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(2000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }

    QString dir() const { return m_dir.path(); }

    QProcess *start(const QString &program, const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(program, args);
        if (!p->waitForStarted(5000))
            return nullptr;
        m_procs.push_back(std::move(p));
        return m_procs.back().get();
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
    // (made in the peers' folder unless given).
    bool ptyPair(QString &a, QString &b)
    {
        if (a.isEmpty())
            a = dir() + QStringLiteral("/pty-a");
        if (b.isEmpty())
            b = dir() + QStringLiteral("/pty-b");
        if (!start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                             QStringLiteral("pty,raw,echo=0,link=") + b}))
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            if (QFileInfo::exists(a) && QFileInfo::exists(b))
                return true;
            QTest::qWait(20);
        }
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
};

} // namespace pal::test
