#pragma once
// The pieces the radio families build their mode and frequency commands
// from: hexadecimal text to bytes, a family's mode codes, the frequency as a
// digit field, and the refusals for what a command cannot carry. Pure
// functions.

#include "platform/status.h"
#include "rig/cat_protocol.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>

namespace pal::rig {

// Bytes from a text of hexadecimal digits without separators, two digits a
// byte (a last odd digit is a byte of its own); empty when a pair is not
// hexadecimal.
QByteArray HexDigitsToBytes(QStringView text);

// A family's code for a mode name.
struct ModeCode {
    const char *mode;
    const char *code;
};
// The code of `mode` (exact, case-sensitive) in a family's table; nullptr
// when the family has no command for it.
const char *modeCode(std::span<const ModeCode> table, const QString &mode);

// The frequency times 10^`exponent` as exactly `width` digits (base 10, or
// upper-case base 16), padded with zeros on the left; nothing when it has
// more digits than that, is negative or is not a number.
std::optional<QString> digitField(float mhz, int exponent, int width, int base = 10);

// Two-digit groups of an even-length digit text, last group first.
QString reversedGroups(const QString &digits);

// The start of a poll string that a text command repeats; a failure when
// the string is shorter than `length` (`which`: "frequency" or "mode").
Result<QByteArray> pollPrefix(const QString &poll, int length, const char *which);

// The refusal of a frequency that the type's command cannot carry.
Status doesNotFit(const CommandContext &ctx, float mhz);

} // namespace pal::rig
