/*
 * Does the tuning panel's arithmetic on the texts in its boxes, with no state of its own.
 * tuneNumber is the one parser: decideGo, steppedText and nextScanText all accept a text only if
 * it passes tuneNumber, and each returns either a result or nothing (or a refusal) without
 * changing anything else. The tables give the band buttons' texts, the scan steps and the step
 * buttons' amounts.
 */
#include "rig/rig_tune.h"

#include <QLocale>
#include <cmath>

namespace pal::rig {

// The frequencies are kept as text so they go into the frequency box exactly as written here.
const std::array<TuneBand, 16> TuneBands = {{
    {"160", "1.9"},   {"80", "3.75"},  {"60", "5.368"}, {"40", "7.15"},  {"30", "10.13"},  {"20", "14.175"},
    {"17", "18.118"}, {"15", "21.225"}, {"12", "24.94"}, {"10", "28.5"},  {"6", "52"},      {"2", "146"},
    {"1.25", "223.5"}, {"70", "435"},  {"33", "915"},   {"23", "1270"},
}};

const std::array<ScanStep, 5> ScanSteps = {{
    {"2.5 KHz", 0.0025f},
    {"500 Hz", 0.0005f},
    {"100 Hz", 0.0001f},
    {"30 Hz", 0.00003f},
    {"10 Hz", 0.00001f},
}};

TuneStep tuneStep(int index)
{
    static const TuneStep steps[] = {
        {"10 Hz", 0.00001}, {"1 MHz", 1}, {"5 KHz", 0.005}, {"1 KHz", 0.001}, {"100 Hz", 0.0001},
    };
    // The index is clamped to 0 to 9 and then halved to choose the pair; odd indices step down.
    // Index 3 gives "1 MHz" with -1. The sign is taken from the unclamped index, so index 12 gives
    // "100 Hz" upward.
    const int pair = qBound(0, index, 9) / 2;
    TuneStep s = steps[pair];
    if (index % 2 == 1)
        s.mhz = -s.mhz;
    return s;
}

std::optional<double> tuneNumber(const QString &text)
{
    const QString t = text.trimmed();
    int digits = 0;
    int points = 0;
    // Only ASCII digits count as digits, and a sign is allowed only as the first character after
    // trimming. So "+" alone, "1.2.3" and "1e5" are all rejected.
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))
            continue;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    // The C locale makes the point the decimal separator whatever the system locale is.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isUsableMhz(double mhz) { return isRigMhz(mhz); }

GoDecision decideGo(const QString &freqText)
{
    GoDecision d;
    const std::optional<double> v = tuneNumber(freqText);
    if (!v) {
        // The echoed text is trimmed and cut to 20 characters so the refusal stays short.
        d.refusal = freqText.trimmed().isEmpty() ? QStringLiteral("Type a frequency in MHz.")
                                                 : QStringLiteral("Not sent: \"%1\" is not a frequency in MHz.")
                                                       .arg(freqText.trimmed().left(20));
        return d;
    }
    if (!isUsableMhz(*v)) {
        d.refusal = QStringLiteral("Not sent: %1 MHz is out of range.").arg(freqText.trimmed().left(20));
        return d;
    }
    // Narrowed to float only after the range check, which is done on the double value.
    d.mhz = float(*v);
    return d;
}

namespace {

// A decimal text with no exponent and no trailing zeros.
QString plainDecimal(double v, int decimals)
{
    QString s = QString::number(v, 'f', decimals);
    // Zeros are stripped only after a point, so "100" keeps its zeros; "-0" is turned into "0".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace

std::optional<QString> steppedText(const QString &freqText, int stepIndex)
{
    const std::optional<double> v = tuneNumber(freqText);
    if (!v)
        return std::nullopt;
    const double sum = *v + tuneStep(stepIndex).mhz;
    if (!std::isfinite(sum))
        return std::nullopt;
    // At most 15 significant digits: the decimals left after the whole part.
    const double magnitude = std::fabs(sum);
    // For a sum of 14.17501, the whole part has 2 digits, which leaves 13 decimals. Below 1 the
    // whole part counts as 0 digits, which leaves 15 decimals.
    const int wholeDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    const int decimals = qBound(0, 15 - wholeDigits, 15);
    return plainDecimal(sum, decimals);
}

QString scanText(float mhz)
{
    // For example, 14 becomes "14.00000", then "14.", and 0.5 becomes "0.5" and then ".5". Zero
    // becomes ".", which is turned back into "0.", and a negative zero loses its sign.
    QString s = QString::number(double(mhz), 'f', 5);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    if (s == QLatin1String("."))
        s = QStringLiteral("0.");
    return negative && s != QLatin1String("0.") ? QLatin1Char('-') + s : s;
}

std::optional<QString> nextScanText(const QString &freqText, const QString &fromText, const QString &toText,
                                    float stepMhz)
{
    const std::optional<double> from = tuneNumber(fromText);
    const std::optional<double> to = tuneNumber(toText);
    const std::optional<double> freq = tuneNumber(freqText);
    if (!from || !to || !freq)
        return std::nullopt;
    // The step is added in float. A value equal to `to` is still used, and only a value above it
    // goes back to `from`.
    float next = float(*freq) + stepMhz;
    if (next > float(*to))
        next = float(*from);
    if (!std::isfinite(next))
        return std::nullopt;
    return scanText(next);
}

// Character 8 is Backspace; 46 to 57 covers '.', '/' and the digits. The '-' sign (45) cannot be
// typed, even though tuneNumber accepts one.
bool tuneKeyPasses(QChar c) { return c == QChar(8) || (c.unicode() >= 46 && c.unicode() <= 57); }

} // namespace pal::rig
