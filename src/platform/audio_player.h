#pragma once
// Plays a sound file (the voice keyer's messages and prompts). The real one
// uses Qt Multimedia in the devices library; tests use a scripted fake.

#include "platform/status.h"

#include <QObject>
#include <QString>

namespace pal {

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioPlayer() override = default;

    // Starts playing and returns at once. A file that is missing or cannot be
    // read gives a failed status and nothing plays.
    virtual Status play(const QString &path) = 0;
    // Stops playing; finished() is not sent for a stop.
    virtual void stop() = 0;
    virtual bool playing() const = 0;

signals:
    // Playback reached the end of the file.
    void finished();
    // Playback broke off.
    void failed(const pal::Status &status);
};

} // namespace pal
