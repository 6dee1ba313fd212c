/*
 * Decodes Icom CI-V replies and encodes CI-V mode and frequency commands. Decoders find frames in
 * the raw bytes by their FE FE preamble and command byte, and take their data as hex digit pairs.
 * The frequency path reverses those pairs and formats them as MHz text before parsing. Encoders
 * look up a mode byte or build a ten-digit Hz field, take the radio address from the frequency
 * poll string, and turn the hex text into bytes.
 */
#include "rig/icom_civ.h"

#include "rig/command_parts.h"
#include "rig/rig_decoders.h"

namespace pal::rig {

namespace {

const ModeCode CivModes[] = {
    {"CW", "03"}, {"CW-R", "07"}, {"LSB", "00"}, {"USB", "01"},
    {"AM", "02"}, {"FM", "05"},   {"RTTY", "04"}, {"RTTY-R", "08"},
};

// The CI-V walk over one frame: the data bytes of the first frame with the
// wanted command, as upper-case hex digit pairs in arrival order.
QList<QString> civData(const QByteArray &frame, quint8 command, bool firstOnly)
{
    enum class State { Idle, GotFirstFE, GotSecondFE, WaitForFD } state = State::Idle;
    QList<QString> data;
    for (qsizetype i = 0; i < frame.size(); ++i) {
        const quint8 b = quint8(frame[i]);
        switch (state) {
        case State::Idle:
            if (b == 0xFE)
                state = State::GotFirstFE;
            break;
        case State::GotFirstFE:
            if (b == 0xFE) {
                state = State::GotSecondFE;
                // The address bytes are skipped unread, so frames between any two addresses are
                // taken.
                i += 2; // the two addresses
            } else {
                state = State::Idle;
            }
            break;
        case State::GotSecondFE:
            state = b == command ? State::WaitForFD : State::Idle;
            break;
        case State::WaitForFD:
            // After FD the walk goes back to Idle and keeps scanning, so without `firstOnly` a
            // later frame with the same command adds its bytes too. A frame with no data, such as
            // the echoed poll FE FE 64 E0 03 FD, adds nothing.
            if (b == 0xFD) {
                state = State::Idle;
            } else {
                data << BytesToHexText(QByteArray(1, char(b))).left(2);
                if (firstOnly)
                    return data;
            }
            break;
        }
    }
    return data;
}

bool isMhzText(const QString &text)
{
    bool digit = false;
    int points = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else
            return false;
    }
    // Needs a digit, so a frame without frequency data, which formats as ".", leaves the reading
    // unchanged.
    return digit && points <= 1;
}

void decodeFrequency(const QByteArray &frame, RigReading &reading, bool hundredths)
{
    QString digits;
    // Prepending undoes least-significant-first order: data 00 50 02 14 00 gives "0014025000".
    for (const QString &pair : civData(frame, 0x03, false))
        digits.prepend(pair);
    const QString text = FormatIcomFrequency(digits);
    if (!isMhzText(text))
        return;
    float mhz = text.toFloat();
    // Icom 735: bytes 00 50 02 14 give "14025000", formatted "1402.5000"; dividing by 100 gives
    // 14.025.
    if (hundredths)
        mhz = mhz / 100;
    reading.RigFrequency = mhz;
}

// The radio's CI-V address: characters 7 and 8 of the frequency poll string.
Result<QString> civAddress(const CommandContext &ctx)
{
    // In the spaced form "FE FE 64 E0 03 FD", indexes 6 and 7 hold "64"; the byte check refuses a
    // non-hex pair.
    const QString address = ctx.freqPollText.mid(6, 2);
    if (address.size() == 2 && HexDigitsToBytes(address).size() == 1)
        return address.toUpper();
    return Status(StatusCode::InvalidArgument,
                  QStringLiteral("The string to read frequency holds no radio address at characters 7 and 8 "
                                 "(as 64 in FE FE 64 E0 03 FD)."));
}

} // namespace

QString FormatIcomFrequency(const QString &digits)
{
    auto at = [&](int i) { return i < digits.size() ? QString(digits.at(i)) : QString(); };
    QString out;
    // Up to three leading zeros are dropped but the fourth digit is always kept, then six digits
    // follow the point: "0014025000" gives "14.025000"; digits past the tenth are ignored.
    if (at(0) != QLatin1String("0"))
        out += at(0);
    if (digits.left(2) != QLatin1String("00"))
        out += at(1);
    if (digits.left(3) != QLatin1String("000"))
        out += at(2);
    out += at(3);
    out += QLatin1Char('.');
    out += digits.mid(4, 6);
    return out;
}

void DecodeIcomFrequency(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    decodeFrequency(frame, reading, false);
}

void DecodeIcomMode(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    const QList<QString> data = civData(frame, 0x04, true);
    if (data.isEmpty())
        return;
    // Only the first data byte counts; every other mode, CW-R (07) included, reads as phone.
    reading.RigModeText = data.first() == QLatin1String("03") ? QStringLiteral("CW") : QStringLiteral("PH");
}

void DecodeIcom(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    DecodeIcomFrequency(frame, context, reading);
    DecodeIcomMode(frame, context, reading);
}

void DecodeIcom735(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    decodeFrequency(frame, reading, true);
    DecodeIcomMode(frame, context, reading);
}

Result<QByteArray> CivModeCommand(const CommandContext &ctx, const QString &mode)
{
    const char *code = modeCode(CivModes, mode);
    // An unknown mode gives empty bytes before the address is checked, so a bad poll string cannot
    // fail it.
    if (!code)
        return QByteArray();
    const auto address = civAddress(ctx);
    if (!address)
        return address.status();
    return HexDigitsToBytes(QStringLiteral("FEFE") + *address + QStringLiteral("E006") + QLatin1StringView(code)
                            + QStringLiteral("FD"));
}

Result<QByteArray> CivFrequencyCommand(const CommandContext &ctx, float mhz)
{
    // Ten Hz digits; the frequency is checked before the address, so a frequency that does not fit
    // is reported first.
    const auto digits = digitField(mhz, 6, 10);
    if (!digits)
        return doesNotFit(ctx, mhz);
    const auto address = civAddress(ctx);
    if (!address)
        return address.status();
    return HexDigitsToBytes(QStringLiteral("FEFE") + *address + QStringLiteral("E005") + reversedGroups(*digits)
                            + QStringLiteral("FD"));
}

} // namespace pal::rig
