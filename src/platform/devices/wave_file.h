#pragma once
// Reads the sound of a RIFF wave file: its format and its samples, checked
// against the file's own sizes. Plain PCM of 8, 16, 24 or 32 bits and 32-bit
// float, in the plain or the extensible format chunk; 24-bit samples come out
// as 32-bit ones, since the sound device takes no 24-bit samples.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pal {

struct WaveSound {
    enum class Sample { UInt8, Int16, Int32, Float };
    int sampleRate = 0;
    int channels = 0;
    Sample sample = Sample::Int16;
    QByteArray pcm; // whole frames, little-endian, channels interleaved

    int bytesPerFrame() const;
    qint64 frames() const { return bytesPerFrame() > 0 ? pcm.size() / bytesPerFrame() : 0; }
    // How long the samples play, in microseconds.
    qint64 durationUs() const;
};

// The sound of `file`; nothing, with the reason in `error`, when it is not a
// wave file that can be played.
std::optional<WaveSound> readWave(const QByteArray &file, QString *error = nullptr);

} // namespace pal
