#include "rig/frequency_test.h"

#include "rig/rig_decoders.h"

namespace pal::rig {

RawCommand buildRawCommand(const QString &text, bool asHex)
{
    RawCommand cmd;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        cmd.refusal = QStringLiteral("Nothing sent: the command is empty.");
        return cmd;
    }
    if (asHex) {
        const std::optional<QByteArray> bytes = HexTextToBytes(t);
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
