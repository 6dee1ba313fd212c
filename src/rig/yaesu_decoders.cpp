/*
 * Decodes the fixed-position replies of the five-byte Yaesu radios into a frequency in MHz and a
 * mode text. DecodeYaesu is the entry point: it picks a decoder by the radio type in the decode
 * context and writes straight into the reading's frequency and mode fields. The status-block
 * layouts are then chosen by comparing the type's name text. Each decoder checks the reply length
 * before it reads a field, and returns early when a field is short or its BCD does not read, so
 * everything it could not read keeps its old value.
 */
#include "rig/yaesu_decoders.h"

#include "rig/rig_numbers.h"

namespace pal::rig {

namespace {

// Positions are 1-based, as in the layout comments: byteAt(reply, 1) is the reply's first byte.
// Callers check the length before calling.
quint8 byteAt(QByteArrayView reply, int pos1) { return quint8(reply[pos1 - 1]); }

// Reads count bytes from position from1, the first byte most significant, so the bytes 02 1A 5F
// give 0x021A5F.
quint64 bigEndian(QByteArrayView reply, int from1, int count)
{
    quint64 v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 8) | byteAt(reply, from1 + i);
    return v;
}

} // namespace

void DecodeYaesuFiveByte(QByteArrayView reply, float &frequency, QString &mode)
{
    if (reply.size() < 5)
        return;
    // A failed BCD read leaves both the frequency and the mode unchanged. Example: the bytes 01 40
    // 50 00 give 1405000 tens of Hz, which is 14.05 MHz.
    const auto tens = bcdValue(reply.first(4));
    if (!tens)
        return;
    frequency = float(double(*tens) / 100000.0);
    switch (byteAt(reply, 5)) {
    case 0x00: case 0x01: case 0x04: case 0x08: case 0x84: case 0x88:
        mode = QStringLiteral("PH");
        break;
    case 0x02: case 0x03: case 0x82: case 0x83:
        mode = QStringLiteral("CW");
        break;
    // Any other mode byte keeps the previous mode text.
    default:
        break;
    }
}

void DecodeYaesuStatus(const QString &rigType, QByteArrayView reply, float &frequency, QString &mode)
{
    if (reply.size() < 5)
        return;
    bool tableB = false;
    if (rigType == u"Yaesu 890") {
        frequency = scaledToMhz(bigEndian(reply, 3, 3), 5);
    } else if (rigType == u"Yaesu 990" || rigType == u"Yaesu 1000 D") {
        frequency = scaledToMhz(bigEndian(reply, 2, 3), 5);
    } else if (rigType == u"Yaesu 1000") {
        // Keeps the middle 24 of the 32 bits read: the shift drops the bottom nibble of byte 5 and
        // the mask drops the top nibble of byte 2.
        frequency = scaledToMhz((bigEndian(reply, 2, 4) >> 4) & 0xFFFFFF, 5);
    } else if (rigType == u"Yaesu 920") {
        frequency = scaledToMhz(bigEndian(reply, 2, 4), 6);
        tableB = true;
    } else {
        return;
    }

    // Without byte 8 the 920 still reports PH, while the other layouts keep the old mode.
    if (reply.size() < 8) {
        if (tableB)
            mode = QStringLiteral("PH");
        return;
    }
    // Only the low nibble counts. In table A, 2 is CW, 0 to 7 are otherwise PH, and 8 to 15 keep
    // the old mode. In table B, 1 is CW and everything else is PH.
    const int code = byteAt(reply, 8) & 0x0F;
    if (tableB) {
        mode = code == 1 ? QStringLiteral("CW") : QStringLiteral("PH");
    } else if (code == 2) {
        mode = QStringLiteral("CW");
    } else if (code <= 7) {
        mode = QStringLiteral("PH");
    }
}

void DecodeYaesu757(QByteArrayView reply, float &frequency, QString &mode)
{
    if (reply.size() < 5)
        return;
    // The frequency needs its whole field: a reply cut short before byte 9
    // would give a number of the wrong size.
    if (reply.size() >= 9) {
        const QByteArray msbFirst{reply.constData() + 5, 4};
        QByteArray ordered(4, '\0');
        // Byte 6 holds the least significant digits, so the four bytes are reversed to put the
        // most significant first for bcdValue.
        for (int i = 0; i < 4; ++i)
            ordered[i] = msbFirst[3 - i];
        const auto tens = bcdValue(ordered);
        // An unreadable frequency returns before the mode is read.
        if (!tens)
            return;
        frequency = scaledToMhz(*tens, 5);
    }

    // The mode byte's two hexadecimal digits read as a decimal number from
    // their leading decimal digits (a letter first reads as 0).
    int value = 0;
    if (reply.size() >= 10) {
        // Example: 0x05 prints as "05" and gives 5, FM; 0x1A gives 1, PH; 0xA3 stops at its first
        // digit and gives 0, PH. A reply without byte 10 also gives 0, PH.
        const QByteArray digits = QByteArray::number(byteAt(reply, 10), 16).rightJustified(2, '0').toUpper();
        for (char d : digits) {
            if (d < '0' || d > '9')
                break;
            value = value * 10 + (d - '0');
        }
    }
    switch (value) {
    case 0: case 1: mode = QStringLiteral("PH"); break;
    case 2: case 3: mode = QStringLiteral("CW"); break;
    case 4: mode = QStringLiteral("AM"); break;
    case 5: mode = QStringLiteral("FM"); break;
    default: break;
    }
}

void DecodeYaesu(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    switch (context.type) {
    case RadioType::Yaesu:
        DecodeYaesuFiveByte(frame, reading.RigFrequency, reading.RigModeText);
        break;
    case RadioType::Yaesu757GXII:
        DecodeYaesu757(frame, reading.RigFrequency, reading.RigModeText);
        break;
    default:
        // Any other radio type leaves the reading unchanged.
        if (isBinaryYaesu(context.type))
            DecodeYaesuStatus(radioTypeName(context.type), frame, reading.RigFrequency, reading.RigModeText);
        break;
    }
}

} // namespace pal::rig
