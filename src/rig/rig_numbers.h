#pragma once
// Small number helpers shared by the rig decoders and command encoders:
// packed BCD, rounding of whole numbers of Hz to MHz, and the MHz text that
// the text commands and the Pegasus exchange file carry.

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace pal::rig {

// The value of packed BCD bytes, most significant first; nothing when a
// nibble is not a decimal digit.
std::optional<quint64> bcdValue(QByteArrayView bytes);

// A whole number divided by 10^divisorExponent and rounded to five decimal
// places, as single precision MHz. `halfEven` rounds a half to the even
// neighbour; otherwise a half rounds up.
float scaledToMhz(quint64 value, int divisorExponent, bool halfEven = false);

// A frequency in MHz times 10^`exponent`, to the nearest whole number (a
// half to the even neighbour), as the frequency commands take it; nothing
// when it is negative, not finite or too large. The single precision number
// is taken at its shortest decimal form, the value it was made from (144.2
// gives 144200000 Hz, not the 144199997 of its binary value).
std::optional<quint64> roundedUnits(float mhz, int exponent);

// The frequencies rig control takes from a radio and sends to one: a finite
// number above 0 and at most MaxRigMhz, that a single precision number holds
// above 0.
inline constexpr double MaxRigMhz = 100000;
bool isRigMhz(double mhz);

// The shortest decimal text of a single precision number, at most seven
// significant digits, a point, a leading zero before it (14.025, 7, 0.5).
QString shortMhzText(float mhz);

} // namespace pal::rig
