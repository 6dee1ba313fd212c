#pragma once
// Character codes of the keys the entry fields treat specially, as the key
// handlers receive them (0 drops a key).

#include <QString>

namespace pal::keyascii {

inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int Space = 32;
inline constexpr int DoubleQuote = 34;
inline constexpr int Quote = 39;
inline constexpr int Slash = 47;
inline constexpr int Digit0 = 48;
inline constexpr int Digit9 = 57;
inline constexpr int Colon = 58;

inline constexpr bool isDigit(int k) { return k >= Digit0 && k <= Digit9; }
// The character a key types.
inline QString text(int k) { return QString(QChar(char16_t(k))); }

} // namespace pal::keyascii
