/*
 * Decodes Yaesu CAT replies into a frequency in MHz and a mode text, and builds Yaesu mode and
 * frequency commands. It handles three reply forms: a five-byte frame with a BCD frequency, a
 * status record whose layout depends on the model, and the 757 record with its BCD bytes in
 * reverse order. The Decode…Reply functions only adapt these to the shared decoder signature,
 * writing into the RigReading. A reply too short for a field leaves that output unchanged, apart
 * from the mode defaults noted below.
 */
#include "rig/yaesu_cat.h"

#include "rig/command_parts.h"
#include "rig/rig_numbers.h"

namespace pal::rig {

namespace {

// Positions are one-based, as in the reply layouts: byteAt(reply, 5) is the fifth byte.
quint8 byteAt(QByteArrayView reply, int pos1) { return quint8(reply[pos1 - 1]); }

// Reads count bytes starting at one-based position from1, most significant first: bytes 01 02 03
// give 0x010203.
quint64 bigEndian(QByteArrayView reply, int from1, int count)
{
    quint64 v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 8) | byteAt(reply, from1 + i);
    return v;
}

const ModeCode Modes07[] = {
    {"CW", "02"}, {"LSB", "00"}, {"USB", "01"}, {"AM", "04"}, {"FM", "08"},
    {"RTTY", "0A"}, {"DIG", "0A"}, {"PKT", "0C"},
};

const ModeCode Modes0C[] = {
    {"CW", "02"}, {"CW-R", "03"}, {"LSB", "00"}, {"USB", "01"}, {"AM", "04"},
    {"FM", "06"}, {"RTTY", "08"}, {"PKT", "0A"},
};

} // namespace

void DecodeYaesuFiveByte(QByteArrayView reply, float &frequency, QString &mode)
{
    if (reply.size() < 5)
        return;
    const auto tens = bcdValue(reply.first(4));
    if (!tens)
        return;
    // The value counts tens of hertz: 1425000 gives 14.25 MHz.
    frequency = float(double(*tens) / 100000.0);
    // Any fifth-byte value not listed leaves the mode unchanged.
    switch (byteAt(reply, 5)) {
    case 0x00: case 0x01: case 0x04: case 0x08: case 0x84: case 0x88:
        mode = QStringLiteral("PH");
        break;
    case 0x02: case 0x03: case 0x82: case 0x83:
        mode = QStringLiteral("CW");
        break;
    default:
        break;
    }
}

void DecodeYaesuStatus(YaesuStatusLayout layout, QByteArrayView reply, float &frequency, QString &mode)
{
    if (reply.size() < 5)
        return;
    bool tableB = false;
    switch (layout) {
    // Every layout reads only bytes 2 to 5, all within the five bytes checked above.
    case YaesuStatusLayout::Ft890:
        frequency = scaledToMhz(bigEndian(reply, 3, 3), 5);
        break;
    case YaesuStatusLayout::Ft990:
        frequency = scaledToMhz(bigEndian(reply, 2, 3), 5);
        break;
    case YaesuStatusLayout::Ft1000:
        // The frequency sits across four bytes, offset by a nibble: bytes 12 34 56 78 give
        // 0x12345678 >> 4 = 0x1234567, masked to 0x234567.
        frequency = scaledToMhz((bigEndian(reply, 2, 4) >> 4) & 0xFFFFFF, 5);
        break;
    case YaesuStatusLayout::Ft920:
        frequency = scaledToMhz(bigEndian(reply, 2, 4), 6);
        tableB = true;
        break;
    }

    // Without the mode byte, the Ft920 layout still takes PH; the others keep the mode.
    if (reply.size() < 8) {
        if (tableB)
            mode = QStringLiteral("PH");
        return;
    }
    // Only the low nibble of byte 8 counts. For the layouts other than Ft920, 2 is CW, the rest of
    // 0 to 7 is PH, and 8 to 15 leave the mode unchanged.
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
        // Bytes 6 to 9 come least significant first and are reversed before the BCD read.
        const QByteArray msbFirst{reply.constData() + 5, 4};
        QByteArray ordered(4, '\0');
        for (int i = 0; i < 4; ++i)
            ordered[i] = msbFirst[3 - i];
        const auto tens = bcdValue(ordered);
        // A bad BCD field returns before the mode is read, so the mode is left unchanged as well.
        if (!tens)
            return;
        frequency = scaledToMhz(*tens, 5);
    }

    // The mode byte's two hexadecimal digits read as a decimal number from
    // their leading decimal digits (a letter first reads as 0).
    int value = 0;
    // Byte 0x03 reads "03", which is 3 and so CW. Byte 0x0A reads "0A", which stops at A and gives
    // 0, so PH. Byte 0x25 gives 25 and no mode. A reply shorter than ten bytes keeps value 0 and
    // so reads PH.
    if (reply.size() >= 10) {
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

void DecodeYaesuFiveByteReply(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    DecodeYaesuFiveByte(frame, reading.RigFrequency, reading.RigModeText);
}

void DecodeYaesu757Reply(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    DecodeYaesu757(frame, reading.RigFrequency, reading.RigModeText);
}

void DecodeYaesu890Reply(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    DecodeYaesuStatus(YaesuStatusLayout::Ft890, frame, reading.RigFrequency, reading.RigModeText);
}

void DecodeYaesu920Reply(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    DecodeYaesuStatus(YaesuStatusLayout::Ft920, frame, reading.RigFrequency, reading.RigModeText);
}

void DecodeYaesu990Reply(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    DecodeYaesuStatus(YaesuStatusLayout::Ft990, frame, reading.RigFrequency, reading.RigModeText);
}

void DecodeYaesu1000Reply(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    DecodeYaesuStatus(YaesuStatusLayout::Ft1000, frame, reading.RigFrequency, reading.RigModeText);
}

Result<QByteArray> YaesuModeCommand07(const CommandContext &, const QString &mode)
{
    const char *code = modeCode(Modes07, mode);
    // The code and opcode 07 make ten hex digits: CW gives 02 00 00 00 07. A mode not in the table
    // gives an empty command.
    return code ? HexDigitsToBytes(QLatin1StringView(code) + QStringLiteral("00000007")) : QByteArray();
}

Result<QByteArray> YaesuModeCommand0C(const CommandContext &, const QString &mode)
{
    const char *code = modeCode(Modes0C, mode);
    // Here the code stands fourth: USB gives 00 00 00 01 0C.
    return code ? HexDigitsToBytes(QStringLiteral("000000") + QLatin1StringView(code) + QStringLiteral("0C"))
                : QByteArray();
}

Result<QByteArray> YaesuFrequencyCommand01(const CommandContext &ctx, float mhz)
{
    const auto digits = digitField(mhz, 5, 8);
    // A frequency that digitField cannot fit returns the doesNotFit result instead of a command.
    if (!digits)
        return doesNotFit(ctx, mhz);
    return HexDigitsToBytes(*digits + QStringLiteral("01"));
}

Result<QByteArray> YaesuFrequencyCommand0A(const CommandContext &ctx, float mhz)
{
    const auto digits = digitField(mhz, 5, 8);
    if (!digits)
        return doesNotFit(ctx, mhz);
    // The same digits as for opcode 01, reordered by reversedGroups and followed by opcode 0A.
    return HexDigitsToBytes(reversedGroups(*digits) + QStringLiteral("0A"));
}

} // namespace pal::rig
