#pragma once
// Plays wave files on the system's default audio output through a Qt
// Multimedia sink, without blocking. The end of playback is the moment the
// device has played the last sample (its played time, not the bytes handed
// over), so that push-to-talk is held until the whole file has been heard.

#include "platform/audio_player.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

class QAudioSink;

namespace pal {

class QtAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    // How often the device's played time is read while a file plays.
    static constexpr int PollMs = 20;
    // A device that has not played the whole file this long after its length
    // is given up (stopped, and failed() sent).
    static constexpr int SlackMs = 3000;

    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    Status play(const QString &path) override;
    void stop() override;
    bool playing() const override;

private:
    void poll();
    void onState();
    // Ends the playback; `status` tells a failure, nothing the normal end.
    void end(const Status &status);
    void releaseSink();

    std::unique_ptr<QAudioSink> m_sink;
    QByteArray m_pcm;
    QBuffer m_source;
    qint64 m_durationUs = 0;
    QElapsedTimer m_since;
    QTimer m_poll;
    bool m_active = false; // a play() that has not ended or been stopped
    bool m_starting = false; // inside play(): a failure is play()'s answer
    Status m_startFailure;
    QString m_path;   // the file playing, for messages
    QString m_output; // the output device's name, for messages
};

} // namespace pal
