/*
 * Plays one file at a time. play() decodes the wave, checks that the default output takes its
 * format, and starts a QAudioSink reading a buffer over a copy of the samples. poll(), run every
 * PollMs, and onState(), run on the sink's state changes, finish the playback through end(), which
 * stops the sink and emits finished() or failed(). While the sink starts inside play(), m_starting
 * makes end() keep its status for play() to return instead of emitting it. stop() ends the
 * playback without any signal.
 */
#include "platform/devices/qt_audio_player.h"

#include "platform/devices/wave_file.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

namespace pal {

namespace {
QAudioFormat::SampleFormat sampleFormat(WaveSound::Sample s)
{
    switch (s) {
    case WaveSound::Sample::UInt8: return QAudioFormat::UInt8;
    case WaveSound::Sample::Int16: return QAudioFormat::Int16;
    case WaveSound::Sample::Int32: return QAudioFormat::Int32;
    case WaveSound::Sample::Float: return QAudioFormat::Float;
    }
    return QAudioFormat::Unknown;
}
} // namespace

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent)
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &QtAudioPlayer::poll);
}

QtAudioPlayer::~QtAudioPlayer()
{
    m_active = false;
    m_poll.stop();
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

Status QtAudioPlayer::play(const QString &path)
{
    // Stopping first means that a play() which fails on the file or the device still leaves
    // nothing playing.
    stop();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {StatusCode::NoSuchDevice, QStringLiteral("The sound file %1 cannot be read.").arg(path)};
    QString why;
    const std::optional<WaveSound> sound = readWave(file.readAll(), &why);
    if (!sound)
        return {StatusCode::InvalidArgument, QStringLiteral("The sound file %1 cannot be played. %2").arg(path, why)};
    QAudioFormat format;
    format.setSampleRate(sound->sampleRate);
    format.setChannelCount(sound->channels);
    format.setSampleFormat(sampleFormat(sound->sample));
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return {StatusCode::NoSuchDevice,
                QStringLiteral("There is no sound output (no sound server or output device was found).")};
    if (!device.isFormatSupported(format))
        return {StatusCode::InvalidArgument,
                QStringLiteral("The sound output %1 cannot play the format of %2.").arg(device.description(), path)};

    // The earlier sink is released only after the file and the device have passed their checks,
    // and m_source is closed here before it is pointed at the new samples.
    releaseSink();
    // m_pcm holds the samples for the whole playback, because m_source reads them from it through
    // setBuffer.
    m_pcm = sound->pcm;
    m_source.setBuffer(&m_pcm);
    m_source.open(QIODevice::ReadOnly);
    m_durationUs = sound->durationUs();
    m_sink = std::make_unique<QAudioSink>(device, format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtAudioPlayer::onState);
    m_path = path;
    m_output = device.description();
    m_active = true;
    m_since.start();
    // A failure at the start is this call's answer, not a failed() as well.
    m_starting = true;
    m_startFailure = Status::success();
    m_sink->start(&m_source);
    m_starting = false;
    // If m_active is false here, the start was ended: m_startFailure holds the status end() kept,
    // and if no failure was kept, the plain open error is returned.
    if (!m_active) {
        if (m_startFailure.ok())
            return {StatusCode::IoError, QStringLiteral("The sound output %1 cannot be opened.").arg(m_output)};
        return m_startFailure;
    }
    m_poll.start();
    return Status::success();
}

void QtAudioPlayer::poll()
{
    if (!m_active || !m_sink)
        return;
    // The whole file handed over and the device's played time at its length
    // (within a millisecond): the last sample has been heard.
    if (m_source.atEnd() && m_sink->processedUSecs() >= m_durationUs - 1000) {
        end(Status::success());
        return;
    }
    // For the same 2 s file with SlackMs at 3000, playback is given up once more than 5000 ms have
    // passed since play() started it.
    if (m_since.elapsed() > m_durationUs / 1000 + SlackMs)
        end(Status(StatusCode::Timeout,
                   QStringLiteral("The sound output %1 stopped playing %2.").arg(m_output, m_path)));
}

void QtAudioPlayer::onState()
{
    if (!m_active || !m_sink)
        return;
    // Open and fatal errors end playback at once. An I/O error ends it only when the sink has also
    // stopped, and every other state is ignored.
    switch (m_sink->error()) {
    case QAudio::OpenError:
        end(Status(StatusCode::IoError,
                   QStringLiteral("The sound output %1 cannot be opened for %2.").arg(m_output, m_path)));
        break;
    case QAudio::FatalError:
        end(Status(StatusCode::IoError,
                   QStringLiteral("The sound output %1 failed playing %2.").arg(m_output, m_path)));
        break;
    case QAudio::IOError:
        if (m_sink->state() == QAudio::StoppedState)
            end(Status(StatusCode::IoError,
                       QStringLiteral("The sound output %1 stopped taking the sound of %2.").arg(m_output, m_path)));
        break;
    default:
        break;
    }
}

void QtAudioPlayer::end(const Status &status)
{
    m_active = false;
    m_poll.stop();
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
    if (m_starting) {
        m_startFailure = status;
        return;
    }
    if (status.ok())
        emit finished();
    else
        emit failed(status);
}

// Unlike end(), stop() emits nothing and keeps the sink, which the next play() releases.
void QtAudioPlayer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    m_poll.stop();
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

// The old sink goes once its late signals have been delivered.
void QtAudioPlayer::releaseSink()
{
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        // release() gives up the unique_ptr's ownership, so the event loop deletes the sink later
        // instead of it being deleted here.
        m_sink.release()->deleteLater();
    }
    m_source.close();
}

bool QtAudioPlayer::playing() const { return m_active; }

} // namespace pal
