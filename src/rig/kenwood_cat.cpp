/*
 * Decodes Kenwood-style text replies by finding the first occurrence of a key, mostly taken from
 * the poll strings, and reading fixed-position digits after it. Encodes mode commands from lookup
 * tables and frequency commands as zero-padded Hz digits behind a fixed or poll-derived prefix,
 * closed by ";".
 */
#include "rig/kenwood_cat.h"

#include "rig/command_parts.h"
#include "rig/rig_decoders.h"

namespace pal::rig {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

qsizetype find(const QByteArray &frame, QByteArrayView key) { return frame.indexOf(key); }

// RTTY and FSK share code 6; CW-R has no code here, so these types get no CW-R command.
const ModeCode KenwoodModes[] = {
    {"CW", "3"}, {"LSB", "1"}, {"USB", "2"}, {"AM", "5"}, {"FM", "4"}, {"RTTY", "6"}, {"FSK", "6"},
};

const ModeCode Ftdx9000Modes[] = {
    {"CW", "3"}, {"CW-R", "7"}, {"LSB", "1"}, {"USB", "2"}, {"AM", "5"}, {"FM", "4"}, {"RTTY", "6"},
};

// The 11 digits in Hz after `prefix`, and the closing ";".
Result<QByteArray> hzCommand(const CommandContext &ctx, float mhz, const QByteArray &prefix)
{
    const auto digits = digitField(mhz, 6, 11);
    if (!digits)
        return doesNotFit(ctx, mhz);
    // Elecraft at 14.025 MHz gives "FA00014025000;".
    return prefix + digits->toLatin1() + ';';
}

// `width` digits in Hz after the first two characters of the frequency poll,
// and the closing ";".
Result<QByteArray> polledHzCommand(const CommandContext &ctx, float mhz, int width)
{
    // The frequency is checked first, so a frequency that does not fit is reported even when the
    // poll is too short.
    const auto digits = digitField(mhz, 6, width);
    if (!digits)
        return doesNotFit(ctx, mhz);
    const auto head = pollPrefix(ctx.freqPollText, 2, "frequency");
    if (!head)
        return head.status();
    return *head + digits->toLatin1() + ';';
}

} // namespace

void DecodeKenwoodFrequency(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    // A poll of fewer than three characters decodes nothing.
    if (context.freqPoll.size() < 3)
        return;
    const QByteArray key = context.freqPoll.left(2).toLatin1();
    const qsizetype pos = find(frame, key);
    // Key, 11 digits and one byte after them must all be present, as in "FA00014025000;", so a
    // reply is read only once it is that long.
    if (pos < 0 || frame.size() < pos + 14)
        return;
    if (const auto mhz = hzDigitsToMhz(QByteArrayView(frame).sliced(pos + 2, 11)))
        reading.RigFrequency = *mhz;
}

void DecodeKenwoodMode(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    const qsizetype pos = find(frame, "MD");
    if (pos < 0 || frame.size() < pos + 3)
        return;
    const char c = frame[pos + 2];
    reading.RigModeText = (c == '3' || c == '7') ? QStringLiteral("CW") : QStringLiteral("PH");
}

void DecodeKenwood(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    DecodeKenwoodFrequency(frame, context, reading);
    DecodeKenwoodMode(frame, context, reading);
}

void DecodeKenwoodIf(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    const qsizetype pos = find(frame, "IF");
    if (pos < 0 || frame.size() < pos + 14)
        return;
    const auto mhz = hzDigitsToMhz(QByteArrayView(frame).sliced(pos + 2, 11));
    if (!mhz)
        return;
    reading.RigFrequency = *mhz;
    // The frequency is kept even when the frame ends before the mode at offset 29 from "IF".
    if (frame.size() <= pos + 29)
        return;
    const char mode = frame[pos + 29];
    // PH is set even from a non-digit, but only a digit mode lets the VFO digit at offset 30 be
    // read; a VFO of 1 makes Kenwood2FrequencyCommand use FB.
    reading.RigModeText = mode == '3' ? QStringLiteral("CW") : QStringLiteral("PH");
    if (!isDigit(mode))
        return;
    if (frame.size() > pos + 30 && isDigit(frame[pos + 30]))
        reading.RigVfoCode = quint8(frame[pos + 30] - '0');
}

void DecodeFtdx9000(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    const QByteArray freqKey = context.freqPoll.left(2).toLatin1();
    const qsizetype f = find(frame, freqKey);
    // Eight digits need f + 10 bytes; no byte after them is required.
    if (f >= 0 && frame.size() >= f + 10) {
        if (const auto mhz = hzDigitsToMhz(QByteArrayView(frame).sliced(f + 2, 8)))
            reading.RigFrequency = *mhz;
    }
    const QByteArray modeKey = context.modePoll.left(3).toLatin1();
    const qsizetype m = find(frame, modeKey);
    // With a key such as "MD0", the mode digit is the fourth character.
    if (m >= 0 && frame.size() > m + 3)
        reading.RigModeText = frame[m + 3] == '3' ? QStringLiteral("CW") : QStringLiteral("PH");
}

Result<QByteArray> KenwoodModeCommand(const CommandContext &, const QString &mode)
{
    const char *code = modeCode(KenwoodModes, mode);
    // CW gives "MD3;"; a mode without a code gives empty bytes, not a failure.
    return code ? QByteArray("MD") + code + ';' : QByteArray();
}

Result<QByteArray> Ftdx9000ModeCommand(const CommandContext &ctx, const QString &mode)
{
    const char *code = modeCode(Ftdx9000Modes, mode);
    if (!code)
        return QByteArray();
    const auto prefix = pollPrefix(ctx.modePollText, 3, "mode");
    if (!prefix)
        return prefix.status();
    // With a mode poll starting "MD0", CW gives "MD03;".
    return *prefix + code + ';';
}

Result<QByteArray> KenwoodFrequencyCommand(const CommandContext &ctx, float mhz)
{
    return polledHzCommand(ctx, mhz, 11);
}

Result<QByteArray> Kenwood2FrequencyCommand(const CommandContext &ctx, float mhz)
{
    // Only a VFO digit of 1 selects FB; the not-known value 10 and every other digit use FA.
    return hzCommand(ctx, mhz, ctx.vfoCode == 1 ? "FB" : "FA");
}

Result<QByteArray> ElecraftFrequencyCommand(const CommandContext &ctx, float mhz)
{
    return hzCommand(ctx, mhz, "FA");
}

Result<QByteArray> Ftdx9000FrequencyCommand(const CommandContext &ctx, float mhz)
{
    // Eight Hz digits cap the FTdx9000 at 99.999999 MHz; higher frequencies are refused.
    return polledHzCommand(ctx, mhz, 8);
}

} // namespace pal::rig
