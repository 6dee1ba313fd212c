#include "support/direwolf_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUdpSocket>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

namespace pal::test {

namespace {

QString shimPath()
{
#ifdef PAL_BIND_LOOPBACK
    return QStringLiteral(PAL_BIND_LOOPBACK);
#else
    return QString();
#endif
}

// A loopback TCP port that nothing listens on now, for the engine's AGW
// API. The engine takes no port above 49151 (it falls back to 8000 without
// failing), and the system hands out the ports from 32768 up to the
// connections it makes: it is drawn at random below those.
quint16 freeAgwPort()
{
    for (;;) {
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32768));
        QTcpServer s;
        if (s.listen(QHostAddress::LocalHost, port))
            return port;
    }
}

quint16 freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

// Whether the engine said that a port it was given was taken: its AGW
// port ("Bind failed") or its audio input ("Couldn't bind socket").
bool portTakenIn(const QString &output)
{
    return output.contains(QLatin1String("Bind failed")) || output.contains(QLatin1String("Couldn't bind"));
}

} // namespace

DirewolfPeer::DirewolfPeer() = default;

DirewolfPeer::~DirewolfPeer()
{
    stop();
}

QString DirewolfPeer::missing()
{
    for (const char *program : {"direwolf", "gen_packets"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral("%1 is not installed (Debian package direwolf)").arg(QLatin1String(program));
    if (shimPath().isEmpty() || !QFile::exists(shimPath()))
        return QStringLiteral("the loopback bind shim was not built");
    return QString();
}

QString DirewolfPeer::start(int timeoutMs)
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    // The ports were free when chosen, but another program may take one
    // before the engine binds it, which it then says, or it ends: it is
    // started again on other ports.
    QString why;
    for (int tries = 0; tries < 5; ++tries) {
        why = startOnFreePorts(timeoutMs);
        const bool portTaken = m_process && (m_process->state() == QProcess::NotRunning || portTakenIn(m_output));
        if (why.isEmpty() || !portTaken)
            return why;
        stop();
    }
    return why;
}

QString DirewolfPeer::startOnFreePorts(int timeoutMs)
{
    m_agwPort = freeAgwPort();
    m_audioPort = freeUdpPort();
    m_output.clear();
    QFile conf(m_dir.filePath(QStringLiteral("direwolf.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the engine's configuration");
    conf.write(QStringLiteral("ADEVICE UDP:%1 null\n"
                              "ARATE 44100\n"
                              "ACHANNELS 1\n"
                              "CHANNEL 0\n"
                              "MYCALL N0CALL\n"
                              "MODEM 1200\n"
                              "AGWPORT %2\n"
                              "KISSPORT 0\n")
                   .arg(m_audioPort)
                   .arg(m_agwPort)
                   .toLatin1());
    conf.close();

    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(m_dir.path());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), shimPath());
    m_process->setProcessEnvironment(env);
    // Should the test die, the engine goes with it.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start(QStringLiteral("direwolf"),
                     {QStringLiteral("-c"), conf.fileName(), QStringLiteral("-t"), QStringLiteral("0")});
    if (!m_process->waitForStarted(timeoutMs))
        return QStringLiteral("direwolf did not start: ") + m_process->errorString();
    // The engine says when its AGW port takes clients, and on which port; a
    // port it cannot bind leaves it running without one.
    const QString ready = QStringLiteral("Ready to accept AGW client application 0 on port %1 ").arg(m_agwPort);
    QDeadlineTimer deadline(timeoutMs);
    while (!m_output.contains(ready)) {
        if (m_process->state() != QProcess::Running || portTakenIn(m_output))
            return QStringLiteral("direwolf could not open its AGW port %1 or its audio input %2:\n%3")
                .arg(m_agwPort)
                .arg(m_audioPort)
                .arg(m_output);
        if (deadline.hasExpired())
            return QStringLiteral("direwolf did not open its AGW port %1 within %2 ms:\n%3")
                .arg(m_agwPort)
                .arg(timeoutMs)
                .arg(m_output);
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        m_output += QString::fromLocal8Bit(m_process->readAll());
    }
    return QString();
}

void DirewolfPeer::stop()
{
    if (!m_process)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_output += QString::fromLocal8Bit(m_process->readAll());
    m_process.reset();
}

QString DirewolfPeer::output()
{
    if (m_process)
        m_output += QString::fromLocal8Bit(m_process->readAll());
    return m_output;
}

QString DirewolfPeer::inject(const QString &monitorLine)
{
    ++m_injected;
    const QString text = m_dir.filePath(QStringLiteral("frame%1.txt").arg(m_injected));
    const QString wav = m_dir.filePath(QStringLiteral("frame%1.wav").arg(m_injected));
    QFile f(text);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the frame file");
    f.write(monitorLine.toLatin1() + '\n');
    f.close();
    QProcess gen;
    gen.setProcessChannelMode(QProcess::MergedChannels);
    gen.start(QStringLiteral("gen_packets"), {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-o"), wav, text});
    if (!gen.waitForFinished(30000))
        return QStringLiteral("gen_packets did not end within 30 s: ") + QString::fromLocal8Bit(gen.readAll());
    if (gen.exitStatus() != QProcess::NormalExit || gen.exitCode() != 0)
        return QStringLiteral("gen_packets failed: ") + QString::fromLocal8Bit(gen.readAll());
    QFile audio(wav);
    if (!audio.open(QIODevice::ReadOnly))
        return QStringLiteral("no audio from gen_packets");
    const QByteArray samples = audio.readAll().mid(44); // after the RIFF header
    // The audio goes at the pace a sound card would deliver it: a burst of
    // it all would overrun the engine's socket on a busy machine, and the
    // datagrams that do not fit are dropped without a word.
    constexpr qsizetype Block = 1024;
    constexpr double BlockMs = 1000.0 * (Block / 2) / 44100;
    QUdpSocket udp;
    QElapsedTimer pace;
    pace.start();
    for (qsizetype at = 0, block = 0; at < samples.size(); at += Block, ++block) {
        const qint64 due = qint64(double(block) * BlockMs);
        if (pace.elapsed() < due)
            QTest::qWait(int(due - pace.elapsed()));
        if (udp.writeDatagram(samples.mid(at, Block), QHostAddress::LocalHost, m_audioPort) < 0)
            return QStringLiteral("cannot send audio: ") + udp.errorString();
    }
    return QString();
}

} // namespace pal::test
