#pragma once
// Morse code as data: the element table, the unit length, the word-space rule,
// the message of a function key and the expansion of the message wildcards.
// Pure functions, no timing and no device.

#include "keying/keyer_ports.h"

#include <QString>
#include <functional>
#include <optional>

namespace pal {

// The element string of a character: "1" one unit key down, "0" one unit key
// up; every letter ends in "000", the space is "00000000". Lower case is sent
// as upper case. Empty for a character that has no sign (it sends nothing and
// takes no time); "!" has none, it commits the contact.
QString MorseElementTable(QChar c);

// The element string of a character with the word-space adjustment applied:
// a space gets `wordSpace` more units up, or loses that many down to none
// (-8). Other characters are unchanged.
QString morseElementsWithSpace(QChar c, int wordSpace);

// One unit in nanoseconds: 1200 / WPM ms.
qint64 unitLengthNs(double wpm);

// The speed field as words per minute: at least 1 (a 0 or negative speed is
// sent at 1), nothing when the field holds no number.
std::optional<double> cwSpeedWpm(const QString &text);
// The speed one step up or down, as the field then reads ("13" -> "14");
// never below 1. Nothing when the field holds no number.
std::optional<QString> cwSpeedStep(const QString &text, int step);
// The word-space field in units: a field that is not a number counts as 0;
// never below -8 nor above 1000.
int cwWordSpace(const QString &text);

// The message number (0 to 10) of a key code: 112 to 120 are F1 to F9,
// 124 the key labelled F10, 122 the one labelled F11.
std::optional<int> cwMessageIndex(int keyCode);

// Replaces the wildcards of a message in one pass from left to right:
// "$" the call (trimmed), "#" nothing, "*" the report sent (trimmed; "5NN"
// when it is exactly "599" or empty), "^" the county sent (trimmed, then
// abbreviated). Inserted values are never searched again.
using CountyAbbreviator = std::function<QString(const QString &)>;
QString expandCwWildcards(const QString &message, const KeyerTarget::Snapshot &values,
                          const CountyAbbreviator &abbreviate = {});

} // namespace pal
