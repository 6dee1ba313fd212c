#include "support/direwolf_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUdpSocket>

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

quint16 freeTcpPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

quint16 freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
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
    m_agwPort = freeTcpPort();
    m_audioPort = freeUdpPort();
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
    m_process->start(QStringLiteral("direwolf"),
                     {QStringLiteral("-c"), conf.fileName(), QStringLiteral("-t"), QStringLiteral("0")});
    if (!m_process->waitForStarted(timeoutMs))
        return QStringLiteral("direwolf did not start");
    QDeadlineTimer deadline(timeoutMs);
    while (!m_output.contains(QLatin1String("Ready to accept AGW client"))) {
        if (deadline.hasExpired() || m_process->state() != QProcess::Running)
            return QStringLiteral("direwolf did not open its AGW port:\n") + m_output;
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
    if (!m_process->waitForFinished(3000)) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
    m_output += QString::fromLocal8Bit(m_process->readAll());
    m_process.reset();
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
    gen.start(QStringLiteral("gen_packets"), {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-o"), wav, text});
    if (!gen.waitForFinished(10000) || gen.exitCode() != 0)
        return QStringLiteral("gen_packets failed: ") + QString::fromLocal8Bit(gen.readAll());
    QFile audio(wav);
    if (!audio.open(QIODevice::ReadOnly))
        return QStringLiteral("no audio from gen_packets");
    const QByteArray samples = audio.readAll().mid(44); // after the RIFF header
    QUdpSocket udp;
    for (qsizetype at = 0; at < samples.size(); at += 1024) {
        if (udp.writeDatagram(samples.mid(at, 1024), QHostAddress::LocalHost, m_audioPort) < 0)
            return QStringLiteral("cannot send audio: ") + udp.errorString();
    }
    return QString();
}

} // namespace pal::test
