#pragma once
// The command test window's conversions: a raw command typed by hand, sent
// as its characters or read as hexadecimal pairs ("FE FE 64 E0 03 FD").

#include <QByteArray>
#include <QString>

namespace pal::rig {

// What "Send" puts on the wire for the typed command: the text without
// blanks around it, as its characters (one byte each) or, with `asHex`, as
// hexadecimal pairs; or a short reason why nothing goes out.
struct RawCommand {
    QByteArray bytes;
    QString refusal; // empty when `bytes` is to be sent
};
RawCommand buildRawCommand(const QString &text, bool asHex);

} // namespace pal::rig
