/*
 * Reads and writes WK.txt, the eight-line WinKeyer settings file, and decides what leaving each
 * setting field does. Loading runs one checking step per line in file order, the same order
 * formatWkSettings writes, and collects the lines that took a default. The leave functions return
 * a WkFieldStep or WkPortStep saying what to send to the keyer and what text to put back, which
 * the caller applies.
 */
#include "keying/winkey_settings.h"

#include "platform/files.h"
#include "shell/valuecodec.h"

#include <cmath>

namespace pal {

namespace {
// The nearest byte, halves to the even number; nothing when it does not fit.
std::optional<quint8> toByte(double v)
{
    // nearbyint rounds in the default mode to the nearest value with halves to even: 2.5 gives 2,
    // 255.4 gives 255, 255.6 gives 256 and so nothing; a NaN fails the test too.
    const double r = std::nearbyint(v);
    if (!(r >= 0 && r <= 255))
        return std::nullopt;
    return quint8(r);
}

WkFieldStep ranged(const QString &text, double low, double high, const char *fallback)
{
    WkFieldStep step;
    const auto v = parseNumber(text);
    // A text that is not a number gets the fallback text and sends nothing; a number outside low
    // to high gets neither, so WPM "120" stays as typed and "abc" becomes "18".
    if (!v) {
        step.text = QString::fromLatin1(fallback);
        return step;
    }
    if (*v >= low && *v <= high)
        step.send = toByte(*v);
    return step;
}
} // namespace

KeyerLoadResult LoadWkSettings(const QString &userDataDir, WkSettingsRecord &r)
{
    KeyerLoadResult result;
    QString path;
    std::optional<ValueReader> file = readValueFile(userDataDir, QString::fromLatin1(WkSettingsRecord::FileName),
                                                    path, result.message, SettingsFileReading);
    if (!file) {
        result.ok = false;
        // missing tells an absent file from one that exists but could not be read; the name is
        // matched without regard to case.
        result.missing = !fileExistsNoCase(userDataDir, QString::fromLatin1(WkSettingsRecord::FileName));
        return result;
    }
    ValueReader &in = *file;
    const WkSettingsRecord defaults;
    // A value outside its set takes its default; the reading goes on.
    auto inRange = [](const QString &v, double low, double high) {
        const auto n = parseNumber(v);
        return n && *n >= low && *n <= high && toByte(*n).has_value();
    };
    auto field = [&](QString &to, const QString &v, double low, double high, const QString &fallback) {
        const bool belongs = inRange(v, low, high);
        // A value that belongs is kept as its text, not rounded: "20.4" stays "20.4".
        to = belongs ? v : fallback;
        return belongs;
    };
    auto oneOf = [](quint8 &to, const QString &v, std::initializer_list<quint8> values, quint8 fallback) {
        const auto n = parseNumber(v);
        for (quint8 value : values) {
            // Only an exact match counts: 5.0 matches 5, while 5.4 takes the fallback.
            if (n && *n == value) {
                to = value;
                return true;
            }
        }
        to = fallback;
        return false;
    };
    const std::function<bool(const QString &)> steps[] = {
        [&](const QString &v) {
            // The port takes any number that rounds into a byte.
            const auto n = parseNumber(v);
            const auto b = n ? toByte(*n) : std::nullopt;
            r.ComPort = b.value_or(defaults.ComPort);
            return b.has_value();
        },
        [&](const QString &v) { return field(r.Wpm, v, 0, 99, defaults.Wpm); },
        [&](const QString &v) { return field(r.Weight, v, 0, 99, defaults.Weight); },
        [&](const QString &v) { return field(r.LeadIn, v, 0, 255, defaults.LeadIn); },
        [&](const QString &v) { return field(r.Tail, v, 0, 255, defaults.Tail); },
        [&](const QString &v) { return field(r.Ratio, v, 32, 67, defaults.Ratio); },
        [&](const QString &v) { return oneOf(r.PinConfig, v, {5, 6, 4, 8}, defaults.PinConfig); },
        [&](const QString &v) { return oneOf(r.KeyerMode, v, {16, 0, 32, 48}, defaults.KeyerMode); },
    };
    for (const auto &step : steps) {
        if (in.atEnd()) {
            // Lines 7 and 8 may be missing; fewer than six lines is short.
            if (result.valuesRead < 6) {
                result.ok = false;
                result.message = QStringLiteral("%1 ends after line %2.").arg(path).arg(result.valuesRead);
            }
            return result;
        }
        const int line = in.line();
        const auto v = in.next();
        if (!v) {
            result.ok = false;
            result.message =
                QStringLiteral("%1, line %2: the line is damaged (%3).").arg(path).arg(in.damageLine()).arg(in.damage());
            return result;
        }
        // A replaced value is recorded by its file line, and the reading goes on.
        if (!step(*v))
            result.replaced << line;
        ++result.valuesRead;
    }
    return result;
}

QByteArray formatWkSettings(const WkSettingsRecord &r)
{
    ValueWriter w;
    // The order matches the load steps, so a saved file reads back into the same fields.
    w.integerLine(r.ComPort)
        .textLine(r.Wpm)
        .textLine(r.Weight)
        .textLine(r.LeadIn)
        .textLine(r.Tail)
        .textLine(r.Ratio)
        .integerLine(r.PinConfig)
        .integerLine(r.KeyerMode);
    return w.data();
}

bool SaveWkSettings(const QString &userDataDir, const WkSettingsRecord &r, QString *error)
{
    return writeFileAtomic(resolveFile(userDataDir, QString::fromLatin1(WkSettingsRecord::FileName)),
                           formatWkSettings(r), error);
}

WkFieldStep leaveWpm(const QString &text) { return ranged(text, 0, 99, "18"); }
WkFieldStep leaveWeight(const QString &text) { return ranged(text, 0, 99, "50"); }
WkFieldStep leaveRatio(const QString &text) { return ranged(text, 32, 67, "50"); }

WkFieldStep leavePtt(const QString &lead, const QString &tail)
{
    WkFieldStep step;
    const auto l = parseNumber(lead);
    const auto t = parseNumber(tail);
    // Neither value is checked beyond fitting a byte: lead "300" fails, while lead "20" with tail
    // "5" sends 20 and 5.
    const auto lb = l ? toByte(*l) : std::nullopt;
    const auto tb = t ? toByte(*t) : std::nullopt;
    if (lb && tb) {
        step.send = lb;
        step.send2 = tb;
        return step;
    }
    step.text = QStringLiteral("0"); // for the field being left
    return step;
}

WkPortStep leaveComPort(const QString &text)
{
    WkPortStep step;
    const auto v = parseNumber(text);
    if (!v) {
        step.text = QStringLiteral("0");
        step.port = 0;
        return step;
    }
    // A number outside 0 to 255 changes neither the port nor the text.
    if (*v >= 0 && *v <= 255) {
        // 255.4 is in range but 255.6 does not fit a byte: the port goes to 0.
        const auto b = toByte(*v);
        step.port = b ? *b : quint8(0);
    }
    return step;
}

} // namespace pal
