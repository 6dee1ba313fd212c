#include "rig/frequency_test.h"

#include "rig/rig_numbers.h"

namespace pal::rig {

std::optional<QByteArray> HexPairsToBytes(const QString &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); i += 3) {
        const QString pair = text.mid(i, 2);
        int value = 0;
        for (QChar c : pair) {
            const int d = hexDigitValue(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + d;
        }
        out.append(char(value));
    }
    return out;
}

RawCommand buildRawCommand(const QString &text, bool asHex)
{
    RawCommand cmd;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        cmd.refusal = QStringLiteral("Nothing sent: the command is empty.");
        return cmd;
    }
    if (asHex) {
        const std::optional<QByteArray> bytes = HexPairsToBytes(t);
        if (!bytes) {
            cmd.refusal = QStringLiteral("Nothing sent: not hexadecimal pairs (XX XX XX).");
            return cmd;
        }
        cmd.bytes = *bytes;
        return cmd;
    }
    // One character, one byte: what a serial line carries of the text.
    cmd.bytes = t.toLatin1();
    return cmd;
}

} // namespace pal::rig
