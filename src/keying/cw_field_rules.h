#pragma once
// The rules of the CW keyer settings window's fields, as pure functions: the
// message texts, what leaving a field corrects, the word-space and loop-count
// buttons and the loop calibration. The number fields' own validators drop
// what they do not take.

#include <QString>
#include <optional>

namespace pal {

// A message text as typed, pasted or set: a to z become A to Z; a double
// quote is dropped (the settings file has no way to hold one).
QString cwMessageText(const QString &text);

// Leaving the port, speed or word-space field: a text that is no number
// becomes "0".
QString cwNumberOrZero(const QString &text);
// Every change of the word-space field: a number below -8 becomes "-8".
std::optional<QString> cwWordSpaceClamp(const QString &text);
// "More" and "Less": the number plus or minus one, "0" for no number.
QString cwWordSpaceStep(const QString &text, int step);

// Leaving the repeat field: a number from 0 up to (not including) 60 keeps
// its text; anything else becomes "0" (no repeat).
QString cwRepeatLeave(const QString &text);

// The loop timing: "F" takes the loop count down to 0.9 of it, "S" up by
// 1.111111111111; whole numbers, halves to the even one; nothing for a text
// that is no number.
std::optional<QString> cwLoopFaster(const QString &text);
std::optional<QString> cwLoopSlower(const QString &text);
// Counts that take 60 ms when 5,000,000 counts took `elapsedMs`; 5,000,000
// when no time could be measured.
double cwCalibratedLoopCount(double elapsedMs);
constexpr double CwCalibrationCounts = 5000000.0;
// Counts the calibration loop and measures it (the "Loop" timing method).
double cwCalibrateLoop();

// The timing methods as the settings store holds them.
inline const QString CwTimingTimer = QStringLiteral("Timer");
inline const QString CwTimingLoop = QStringLiteral("Loop");
inline const QString CwTimingSleep = QStringLiteral("Sleep");

} // namespace pal
