#pragma once
// The replies as the port delivers them: cutting the gathered bytes into
// frames by a radio type's framing, and the byte and digit helpers that the
// family decoders and the raw-reply display share. The decoders themselves
// live in the family files (kenwood_cat, icom_civ, yaesu_cat, tentec_cat),
// and the radio-type table names each model's (radio_types.h).

#include "rig/radio_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace pal::rig {

// Cuts every complete frame from the front of `buffer` and removes them (and
// the stray bytes skipped before them) from it; an incomplete frame stays for
// the next read. Framing::None takes the whole buffer as one frame.
QList<QByteArray> cutFrames(const RigTypeRow &row, QByteArray &buffer);

// Hexadecimal poll strings. Fixed count: byte k is the pair at characters
// 3k-2 and 3k-1 (a pair cut short by the end is its one digit); nothing when
// a pair is not hexadecimal or the text is too short.
std::optional<QByteArray> hexPairsToBytes(const QString &text, int count);
// Every pair at characters 1, 4, 7 ... to the end, the character after each
// pair a separator whatever it is; a lone digit at the end is a byte of its
// own ("FE F" gives FE 0F). Nothing when a pair is not hexadecimal. ("Other"
// with Convert to Hex, and the command test window's hexadecimal commands.)
std::optional<QByteArray> HexTextToBytes(const QString &text);
// Raw reply for display: each byte as two upper-case hex digits and a blank.
QString BytesToHexText(const QByteArray &bytes);
// Raw reply as text, one character per byte.
QString BytesToText(const QByteArray &bytes);

// Frequency in Hz (digits) to MHz, rounded to five decimals as single precision.
std::optional<float> hzDigitsToMhz(QByteArrayView digits);

} // namespace pal::rig
