// The wave file reader of the audio player: the formats a recorded message
// comes in, and files that are cut short, padded or not wave files at all.

#include "platform/devices/wave_file.h"

#include <QtEndian>
#include <QtTest>

using namespace pal;

// Gives the sample-format enum a metatype, which QTest::addColumn and QFETCH need before it can be
// a data column.
Q_DECLARE_METATYPE(pal::WaveSound::Sample)

namespace {

// Writes v as two little-endian bytes, the byte order of every size and field in a RIFF file; for
// example, 22 gives 16 00.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// Builds one chunk from a four-byte id, a 32-bit size and the body. A zero pad byte follows an odd
// body so the next chunk starts on an even offset. The size field holds the body length without
// the pad unless claimed is zero or more, which lets a test state a size the body does not have.
QByteArray chunk(const char *id, const QByteArray &body, qint64 claimed = -1)
{
    QByteArray c = QByteArray(id) + le32(quint32(claimed < 0 ? body.size() : claimed)) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray fmt(quint16 format, quint16 channels, quint32 rate, quint16 bits)
{
    // Bytes per frame: two channels of 16 bits give 4, and the byte rate is then 8000 × 4 = 32000.
    // Integer division makes 12-bit mono give 1.
    const quint16 align = quint16(channels * bits / 8);
    return chunk("fmt ", le16(format) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits));
}

// The extensible form: the coding is named by the sub-format.
QByteArray fmtExtensible(quint16 coding, quint16 channels, quint32 rate, quint16 bits)
{
    // The extensible body is the 16 common bytes followed by an extension of 22 bytes. That
    // extension holds the valid bits, a zero channel mask, and a sub-format whose first two bytes
    // are the coding and whose rest is fixed.
    const quint16 align = quint16(channels * bits / 8);
    const QByteArray guidTail = QByteArray::fromHex("000000001000800000aa00389b71");
    return chunk("fmt ", le16(0xFFFE) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits)
                             + le16(22) + le16(bits) + le32(0) + le16(coding) + guidTail);
}

// The RIFF size counts the "WAVE" tag plus the chunks, so a file with no chunks gives 4.
QByteArray riff(const QByteArray &chunks) { return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks; }

} // namespace

class TestWaveFile : public QObject {
    Q_OBJECT
private slots:
    void readsWhatCanBePlayed_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<WaveSound::Sample>("sample");
        QTest::addColumn<QByteArray>("pcm");
        QTest::addColumn<qint64>("durationUs");

        const QByteArray s16 = QByteArray::fromHex("0100ff7f0080feff");
        // durationUs is frames over rate. The 8 bytes of s16 in 16-bit mono are 4 frames, and 4 /
        // 8000 s is 500 µs.
        QTest::newRow("16-bit mono") << riff(fmt(1, 1, 8000, 16) + chunk("data", s16)) << 8000 << 1
                                     << WaveSound::Sample::Int16 << s16 << qint64(500);
        // Two 1-byte channels make 2 frames of the 4 bytes; 2 / 11025 s is 181.4 µs, which the
        // expected value truncates to 181.
        QTest::newRow("8-bit stereo") << riff(fmt(1, 2, 11025, 8) + chunk("data", "\x80\x81\x7f\x80"))
                                      << 11025 << 2 << WaveSound::Sample::UInt8 << QByteArray("\x80\x81\x7f\x80")
                                      << qint64(181);
        // Each 3-byte sample gains a zero low byte, so 11 22 33 becomes 00 11 22 33, the same
        // value scaled into 32 bits. Two frames at 48000 Hz give 41 µs.
        QTest::newRow("24-bit becomes 32") << riff(fmt(1, 1, 48000, 24) + chunk("data", QByteArray::fromHex("112233aabbcc")))
                                           << 48000 << 1 << WaveSound::Sample::Int32
                                           << QByteArray::fromHex("00112233" "00aabbcc") << qint64(41);
        // One 4-byte frame at 44100 Hz is 22.7 µs, expected as 22.
        QTest::newRow("32-bit float") << riff(fmt(3, 1, 44100, 32) + chunk("data", QByteArray::fromHex("0000803f")))
                                      << 44100 << 1 << WaveSound::Sample::Float << QByteArray::fromHex("0000803f")
                                      << qint64(22);
        QTest::newRow("extensible PCM") << riff(fmtExtensible(1, 1, 8000, 16) + chunk("data", s16)) << 8000 << 1
                                        << WaveSound::Sample::Int16 << s16 << qint64(500);
        // Chunks of other kinds are passed over, an odd one with its pad byte.
        QTest::newRow("odd chunk before the format")
            << riff(chunk("LIST", "abc") + fmt(1, 1, 8000, 16) + chunk("data", s16)) << 8000 << 1
            << WaveSound::Sample::Int16 << s16 << qint64(500);
        // The chunk order is not fixed, so data may come before fmt.
        QTest::newRow("data before the format") << riff(chunk("data", s16) + fmt(1, 1, 8000, 16)) << 8000 << 1
                                                << WaveSound::Sample::Int16 << s16 << qint64(500);
        // A recording cut short keeps what it has, in whole frames.
        QTest::newRow("data longer than the file")
            << riff(fmt(1, 2, 8000, 16)).append(QByteArray("data") + le32(4000) + QByteArray::fromHex("01000200030004000500"))
            << 8000 << 2 << WaveSound::Sample::Int16 << QByteArray::fromHex("0100020003000400") << qint64(250);
        // This row and the one above append the data header after riff() has sized the file, so
        // the RIFF size leaves it out. The row above claims 4000 bytes but carries 10, and whole
        // 4-byte stereo frames keep 8, which is 2 frames or 250 µs. This row claims the largest
        // size, and the whole rest of the file is expected as samples.
        QTest::newRow("size unknown (streamed)")
            << riff(fmt(1, 1, 8000, 16)).append(QByteArray("data") + le32(0xFFFFFFFF) + s16) << 8000 << 1
            << WaveSound::Sample::Int16 << s16 << qint64(500);
        // An empty data chunk is accepted, with no samples and a zero duration.
        QTest::newRow("no samples") << riff(fmt(1, 1, 8000, 16) + chunk("data", QByteArray())) << 8000 << 1
                                    << WaveSound::Sample::Int16 << QByteArray() << qint64(0);
    }
    void readsWhatCanBePlayed()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(WaveSound::Sample, sample);
        QFETCH(QByteArray, pcm);
        QFETCH(qint64, durationUs);
        QString error;
        // On failure readWave returns no value and fills error, which QVERIFY2 prints.
        const std::optional<WaveSound> sound = readWave(file, &error);
        QVERIFY2(sound, qPrintable(error));
        QCOMPARE(sound->sampleRate, rate);
        QCOMPARE(sound->channels, channels);
        QCOMPARE(sound->sample, sample);
        // Comparing as hex makes a failure show readable bytes.
        QCOMPARE(sound->pcm.toHex(), pcm.toHex());
        QCOMPARE(sound->durationUs(), durationUs);
    }

    void refusesWhatCannot_data()
    {
        QTest::addColumn<QByteArray>("file");
        // A well-formed data chunk, so each row below fails only for the reason in its name.
        const QByteArray data = chunk("data", QByteArray(8, '\0'));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("\"C:\\Waves\\cq.wav\"\r\n");
        // A RIFF file whose form type is not WAVE.
        QTest::newRow("RIFF of another kind") << QByteArray("RIFF" + le32(4) + "AVI ");
        QTest::newRow("no format") << riff(data);
        QTest::newRow("short format") << riff(chunk("fmt ", le16(1) + le16(1)) + data);
        QTest::newRow("no data") << riff(fmt(1, 1, 8000, 16));
        QTest::newRow("ADPCM") << riff(fmt(2, 1, 8000, 4) + data);
        QTest::newRow("12-bit") << riff(fmt(1, 1, 8000, 12) + data);
        QTest::newRow("64-bit float") << riff(fmt(3, 1, 8000, 64) + data);
        QTest::newRow("extensible ADPCM") << riff(fmtExtensible(2, 1, 8000, 16) + data);
        QTest::newRow("no channels") << riff(fmt(1, 0, 8000, 16) + data);
        QTest::newRow("no rate") << riff(fmt(1, 1, 0, 16) + data);
        // The fmt chunk claims a size far past the one byte that follows it.
        QTest::newRow("chunk size past the end") << riff(QByteArray("fmt ") + le32(0xFFFFFFF0) + "x");
    }
    void refusesWhatCannot()
    {
        QFETCH(QByteArray, file);
        QString error;
        QVERIFY(!readWave(file, &error));
        // Each refusal must also give a reason.
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWaveFile)
#include "tst_wave_file.moc"
