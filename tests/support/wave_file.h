#pragma once
// A wave file for the tests that play one: mono PCM samples behind the
// canonical 44-byte header.

#include <QByteArray>
#include <QtEndian>

namespace pal::test {

inline QByteArray monoWave(const QByteArray &pcm, quint32 rate, quint16 bitsPerSample)
{
    const quint16 blockAlign = bitsPerSample / 8;
    QByteArray out("RIFF");
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        out.append(b, 2);
    };
    u32(quint32(36 + pcm.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * blockAlign);
    u16(blockAlign);
    u16(bitsPerSample);
    out += "data";
    u32(quint32(pcm.size()));
    return out + pcm;
}

} // namespace pal::test
