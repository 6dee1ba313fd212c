/*
 * Reads a RIFF wave file held in memory and turns it into a WaveSound. readWave checks the
 * "RIFF"/"WAVE" header and walks the chunks to find the first "fmt " and "data" chunks, capping
 * each size at the file's own end. It then maps the format tag and bit depth to a Sample kind,
 * checks the channel count and rate, and copies only whole frames. 24-bit samples are widened to
 * 32 bits so that bytesPerFrame never has to handle 3-byte samples.
 */
#include "platform/devices/wave_file.h"

#include <QtEndian>

namespace pal {

namespace {
constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;

// Reads a little-endian value at byte offset `at`. The caller keeps the offset in range: the chunk
// loop needs 8 header bytes before it reads a length, and the fmt fields lie within a body of at
// least 16 bytes.
quint16 u16(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// Gives back no sound and sets the reason only when the caller passed somewhere to put it.
std::optional<WaveSound> refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}
} // namespace

int WaveSound::bytesPerFrame() const
{
    // Int32 and Float both take 4 bytes, and widened 24-bit input is Int32 by then; for example,
    // Int16 stereo gives 2 * 2 = 4 bytes per frame.
    const int bytes = sample == Sample::UInt8 ? 1 : sample == Sample::Int16 ? 2 : 4;
    return bytes * channels;
}

qint64 WaveSound::durationUs() const
{
    // The multiply comes before the divide so whole microseconds are kept: 88200 frames at 44100
    // Hz gives 88200000000 / 44100 = 2000000.
    return sampleRate > 0 ? frames() * 1000000 / sampleRate : 0;
}

std::optional<WaveSound> readWave(const QByteArray &file, QString *error)
{
    const qint64 size = file.size();
    if (size < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return refuse(error, QStringLiteral("It is not a wave file."));
    // The chunks, each padded to an even length; the RIFF size is not
    // trusted, the file's own end is.
    std::optional<qint64> fmtAt;
    qint64 fmtSize = 0;
    std::optional<qint64> dataAt;
    qint64 dataSize = 0;
    // Only the first chunk of each id counts, and the walk ends once both are found or no full
    // 8-byte chunk header is left.
    for (qint64 at = 12; at + 8 <= size && !(fmtAt && dataAt);) {
        const QByteArray id = file.mid(at, 4);
        const qint64 length = u32(file, at + 4);
        const qint64 body = at + 8;
        if (id == "fmt " && !fmtAt) {
            fmtAt = body;
            // A length that claims more than the file holds is cut to the bytes after the header.
            fmtSize = qMin(length, size - body);
        } else if (id == "data" && !dataAt) {
            dataAt = body;
            dataSize = qMin(length, size - body);
        }
        // An odd length skips its pad byte: a chunk at 12 with length 5 puts the next one at 12 +
        // 8 + 5 + 1 = 26.
        at = body + length + (length & 1);
    }
    if (!fmtAt || fmtSize < 16)
        return refuse(error, QStringLiteral("The wave file has no sound format."));
    if (!dataAt)
        return refuse(error, QStringLiteral("The wave file holds no sound."));

    quint16 format = u16(file, *fmtAt);
    const int channels = u16(file, *fmtAt + 2);
    const qint64 rate = u32(file, *fmtAt + 4);
    const int bits = u16(file, *fmtAt + 14);
    if (format == FormatExtensible && fmtSize >= 40)
        format = u16(file, *fmtAt + 24); // the first two bytes of the sub-format name the coding
    WaveSound sound;
    if (format == FormatPcm && bits == 8)
        sound.sample = WaveSound::Sample::UInt8;
    else if (format == FormatPcm && bits == 16)
        sound.sample = WaveSound::Sample::Int16;
    else if (format == FormatPcm && (bits == 24 || bits == 32))
        sound.sample = WaveSound::Sample::Int32;
    else if (format == FormatFloat && bits == 32)
        sound.sample = WaveSound::Sample::Float;
    else
        return refuse(error, QStringLiteral("The wave file's coding (format %1, %2 bits) cannot be played.")
                                 .arg(format)
                                 .arg(bits));
    if (channels < 1 || channels > 8)
        return refuse(error, QStringLiteral("The wave file has %1 channels.").arg(channels));
    if (rate < 1000 || rate > 384000)
        return refuse(error, QStringLiteral("The wave file's sample rate of %1 Hz cannot be played.").arg(rate));
    sound.sampleRate = int(rate);
    sound.channels = channels;

    // Frame size as stored in the file; 24-bit stereo gives 2 * 3 = 6 bytes. The division drops a
    // partial last frame: 13 data bytes with 4-byte frames give 3 frames, or 12 bytes.
    const int inFrame = channels * (bits / 8);
    const qint64 frames = dataSize / inFrame;
    if (bits != 24) {
        sound.pcm = file.mid(*dataAt, frames * inFrame);
        return sound;
    }
    // 24 bits become the top three bytes of 32.
    sound.pcm = QByteArray(frames * channels * 4, '\0');
    const char *in = file.constData() + *dataAt;
    char *out = sound.pcm.data();
    // Each 3-byte little-endian sample fills bytes 1 to 3 of a 4-byte slot, and byte 0 stays zero,
    // so the value is scaled by 256. The bytes 01 02 03 become 00 01 02 03.
    for (qint64 i = 0; i < frames * channels; ++i) {
        out[4 * i + 1] = in[3 * i];
        out[4 * i + 2] = in[3 * i + 1];
        out[4 * i + 3] = in[3 * i + 2];
    }
    return sound;
}

} // namespace pal
