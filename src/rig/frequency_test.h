#pragma once
// The command test window's conversions: a raw command typed by hand, sent
// as its characters or read as hexadecimal pairs ("FE FE 64 E0 03 FD").

#include <QByteArray>
#include <QString>
#include <optional>

namespace pal::rig {

// The bytes that pairs of hexadecimal digits stand for: a pair at every third
// position, the character after each pair a separator whatever it is; a lone
// digit at the end is a byte of its own ("FE F" gives FE 0F). Nothing when a
// pair is not hexadecimal.
std::optional<QByteArray> HexPairsToBytes(const QString &text);

// What "Send" puts on the wire for the typed command: the text without
// blanks around it, as its characters (one byte each) or, with `asHex`, as
// hexadecimal pairs; or a short reason why nothing goes out.
struct RawCommand {
    QByteArray bytes;
    QString refusal; // empty when `bytes` is to be sent
};
RawCommand buildRawCommand(const QString &text, bool asHex);

} // namespace pal::rig
