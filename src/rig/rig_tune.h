#pragma once
// The tuning panel's arithmetic: which texts are frequencies, the band
// buttons' and step buttons' values, the scan step, and the texts the panel
// writes back. The panel itself (src/rig/ui/frm_rig_tune.*) only shows these
// and hands the results to the rig controller.

#include "rig/rig_numbers.h"

#include <QString>
#include <array>
#include <optional>

namespace pal::rig {

struct TuneBand {
    const char *caption;
    const char *mhz; // the text put into the frequency box
};
// The band buttons, in index order (0 to 15).
extern const std::array<TuneBand, 16> TuneBands;

struct TuneStep {
    const char *caption;
    double mhz; // added (even index) or subtracted (odd index)
};
// The step buttons by index: 0/1 "10 Hz", 2/3 "1 MHz", 4/5 "5 KHz",
// 6/7 "1 KHz", 8/9 "100 Hz"; even indices step up, odd ones down.
TuneStep tuneStep(int index);

struct ScanStep {
    const char *caption;
    float mhz;
};
// The scan steps in the order of the "Scan Steps" frame: "2.5 KHz",
// "500 Hz", "100 Hz", "30 Hz", "10 Hz" (the last is chosen at first).
extern const std::array<ScanStep, 5> ScanSteps;
inline constexpr int DefaultScanStep = 4;

inline constexpr int ScanIntervalMs = 299;

// The value of a text when it reads as a number: digits with at most one
// point, an optional sign, blanks around it. Empty text, a lone point, a
// slash or any other character make it no number; so does a value that
// does not fit in a double.
std::optional<double> tuneNumber(const QString &text);

// A number that can be sent: above 0 and at most MaxRigMhz (isRigMhz).
bool isUsableMhz(double mhz);

// What "&Go" does with the frequency text: the MHz to tune to, or a short
// reason why nothing goes out.
struct GoDecision {
    std::optional<float> mhz;
    QString refusal;
};
GoDecision decideGo(const QString &freqText);

// A step button: the new text of the frequency box (the sum as a decimal
// text of at most 15 significant digits, no trailing zeros), or nothing when
// the text is not a number.
std::optional<QString> steppedText(const QString &freqText, int stepIndex);

// The scan's format "####.#####": at most five decimals, no zero before the
// point, a whole number keeps its point (14 gives "14.", 0.5 gives ".5").
QString scanText(float mhz);

// One scan tick: the next text of the frequency box, or nothing when one of
// the three texts is not a number. Past `to` the scan starts again at
// `from` itself.
std::optional<QString> nextScanText(const QString &freqText, const QString &fromText, const QString &toText,
                                    float stepMhz);

// The key filter of the three text boxes: Backspace and the characters '.',
// '/' and '0' to '9' pass.
bool tuneKeyPasses(QChar c);

} // namespace pal::rig
