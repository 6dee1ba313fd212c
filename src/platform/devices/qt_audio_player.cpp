#include "platform/devices/qt_audio_player.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace pal {

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) {}

QtAudioPlayer::~QtAudioPlayer()
{
    if (m_effect)
        m_effect->stop();
}

Status QtAudioPlayer::play(const QString &path)
{
    stop();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {StatusCode::NoSuchDevice, QStringLiteral("The sound file %1 cannot be read.").arg(path)};
    // A new effect per file: the old one's late signals stay with it.
    if (m_effect)
        m_effect.release()->deleteLater();
    m_effect = std::make_unique<QSoundEffect>();
    connect(m_effect.get(), &QSoundEffect::statusChanged, this, &QtAudioPlayer::onStatus);
    connect(m_effect.get(), &QSoundEffect::playingChanged, this, &QtAudioPlayer::onPlayingChanged);
    m_active = true;
    m_started = false;
    m_effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    // Plays as soon as the file is loaded.
    m_effect->play();
    return Status::success();
}

void QtAudioPlayer::onStatus()
{
    if (!m_active || m_effect->status() != QSoundEffect::Error)
        return;
    m_active = false;
    emit failed(Status(StatusCode::IoError, QStringLiteral("The sound cannot be played.")));
}

void QtAudioPlayer::onPlayingChanged()
{
    if (m_effect->isPlaying()) {
        m_started = true;
        return;
    }
    if (m_active && m_started) {
        m_active = false;
        emit finished();
    }
}

void QtAudioPlayer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_effect)
        m_effect->stop();
}

bool QtAudioPlayer::playing() const { return m_active; }

} // namespace pal
