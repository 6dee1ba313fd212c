#pragma once
// Plays wave files through Qt Multimedia's sound effect, which decodes WAV
// itself and plays on the system's audio output without blocking.

#include "platform/audio_player.h"

#include <memory>

class QSoundEffect;

namespace pal {

class QtAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    Status play(const QString &path) override;
    void stop() override;
    bool playing() const override;

private:
    void onStatus();
    void onPlayingChanged();

    std::unique_ptr<QSoundEffect> m_effect;
    bool m_active = false;  // a play() that has not ended or been stopped
    bool m_started = false; // the effect has begun to play it
};

} // namespace pal
