/*
 * Turns replies from the Ten-Tec front-panel binary protocol and the Orion text protocol into a
 * reading's frequency and mode, and builds each protocol's frequency command. The front-panel
 * decoder reads one reply per frame, choosing frequency or mode from which poll went out last; the
 * Orion decoder looks for both replies in every frame. A short or malformed reply leaves the
 * reading's fields as they were, and a frequency that a command cannot carry goes back through
 * doesNotFit.
 */
#include "rig/tentec_cat.h"

#include "rig/command_parts.h"
#include "rig/rig_numbers.h"

namespace pal::rig {

void DecodeTenTecFrequency(QByteArrayView reply, float &frequency)
{
    if (reply.size() < 5)
        return;
    // Bytes 1 to 4 are shifted in most significant first. For example, 00 D6 C0 90 gives 14074000
    // Hz, which is 14.074 MHz.
    quint64 hz = 0;
    for (int i = 1; i <= 4; ++i)
        hz = (hz << 8) | quint8(reply[i]);
    frequency = scaledToMhz(hz, 6);
}

void DecodeTenTecMode(QByteArrayView reply, QString &mode)
{
    if (reply.size() < 3)
        return;
    // Only the low nibble counts. For example, 0x13 gives 3, which is "CW". Nibbles 5 to 15 leave
    // the mode unchanged.
    switch (quint8(reply[1]) & 0x0F) {
    case 0: case 1: case 2: case 4: mode = QStringLiteral("PH"); break;
    case 3: mode = QStringLiteral("CW"); break;
    default: break;
    }
}

void DecodeOrionFrequency(QByteArrayView reply, float &frequency)
{
    const qsizetype at = reply.indexOf(QByteArrayView("@AF"));
    if (at < 0)
        return;
    // The search for CR starts after "@AF". This means an earlier CR in the frame cannot end the
    // digits.
    const qsizetype from = at + 3;
    const qsizetype cr = reply.indexOf('\r', from);
    if (cr < 0)
        return;
    const QByteArrayView digits = reply.sliced(from, cr - from).trimmed();
    // Whitespace around the digits is trimmed off. At most 18 digits keeps hz * 10 + 9 within a
    // quint64. Any non-digit abandons the whole reply.
    if (digits.isEmpty() || digits.size() > 18)
        return;
    quint64 hz = 0;
    for (char d : digits) {
        if (d < '0' || d > '9')
            return;
        hz = hz * 10 + quint64(d - '0');
    }
    frequency = scaledToMhz(hz, 6, /*halfEven=*/true);
}

void DecodeOrionMode(QByteArrayView reply, QString &mode)
{
    const qsizetype at = reply.indexOf(QByteArrayView("@RMM"));
    // The check returns when "@RMM" is the last thing in the frame, with no mode character after
    // it.
    if (at < 0 || at + 4 >= reply.size())
        return;
    const char c = reply[at + 4];
    // Only '2' and '3' mean CW. Any other character after "@RMM", digit or not, gives "PH".
    mode = (c == '2' || c == '3') ? QStringLiteral("CW") : QStringLiteral("PH");
}

void DecodeTenTecFrontPanel(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    if (context.freqPolledLast)
        DecodeTenTecFrequency(frame, reading.RigFrequency);
    else
        DecodeTenTecMode(frame, reading.RigModeText);
}

void DecodeOrion(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    DecodeOrionFrequency(frame, reading.RigFrequency);
    DecodeOrionMode(frame, reading.RigModeText);
}

Result<QByteArray> FrontPanelFrequencyCommand(const CommandContext &ctx, float mhz)
{
    // A null field means the frequency does not fit the command's digits, so nothing is built.
    const auto digits = digitField(mhz, 6, 8, 16);
    if (!digits)
        return doesNotFit(ctx, mhz);
    return HexDigitsToBytes(QStringLiteral("2A41") + *digits + QStringLiteral("0D"));
}

Result<QByteArray> OrionFrequencyCommand(const CommandContext &ctx, float mhz)
{
    // The check only decides whether the value fits. The text that is sent comes from
    // shortMhzText.
    if (!roundedUnits(mhz, 6))
        return doesNotFit(ctx, mhz);
    return QByteArray("*AF") + shortMhzText(mhz).toLatin1() + '\r';
}

} // namespace pal::rig
