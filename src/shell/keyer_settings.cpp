/*
 * Reads and writes the two keyer settings files. readValues drives both loaders: it opens the
 * file, takes one value per line from ValueReader, and passes each value with its index to a
 * lambda for that file. The lambda checks the value and stores either it or the default, and
 * readValues records in replaced the lines that took the default. The formatters write the same
 * order through ValueWriter, and the savers hand the bytes to writeFileAtomic.
 * KeyerSettings::loadCw also puts the file's keying option into effect.
 */
#include "shell/keyer_settings.h"

#include "platform/files.h"
#include "platform/port_map.h"
#include "shell/valuecodec.h"

#include <cmath>
#include <functional>

namespace pal {

namespace {

// Reads the values of a file, one a line, through `step`, which takes each
// value as read and returns false when it does not belong to its value's set
// (the value then keeps its default and the reading goes on). A damaged line
// or the end of the file ends the reading.
KeyerLoadResult readValues(const QString &workDir, const char *fileName,
                           const std::function<bool(const QString &, int)> &step, int count)
{
    KeyerLoadResult result;
    QString path;
    std::optional<ValueReader> file = readValueFile(workDir, QString::fromLatin1(fileName), path, result.message,
                                                    SettingsFileReading);
    if (!file) {
        result.ok = false;
        // The existence check separates a missing file from one that exists but could not be read.
        result.missing = !fileExistsNoCase(workDir, QString::fromLatin1(fileName));
        return result;
    }
    ValueReader &in = *file;
    for (int i = 0; i < count; ++i) {
        if (in.atEnd()) {
            result.ok = false;
            result.message = QStringLiteral("%1 ends after line %2 of %3.").arg(path).arg(i).arg(count);
            return result;
        }
        // The line is taken before next(), so replaced holds the line where this value started.
        const int line = in.line();
        const auto v = in.next();
        if (!v) {
            result.ok = false;
            result.message =
                QStringLiteral("%1, line %2: the line is damaged (%3).").arg(path).arg(in.damageLine()).arg(in.damage());
            return result;
        }
        // The lambda has already stored the default, so reading simply goes on.
        if (!step(*v, i))
            result.replaced << line;
        // valuesRead counts accepted and replaced values alike.
        result.valuesRead = i + 1;
    }
    return result;
}

bool isNumber(const QString &text) { return parseNumber(text).has_value(); }

// A value of a set, or the set's default.
bool takeIf(bool belongs, QString &to, const QString &value, const QString &fallback)
{
    to = belongs ? value : fallback;
    return belongs;
}

bool isRepeat(const QString &text)
{
    const auto v = parseNumber(text);
    // Seconds from 0 up to but not including 60; for example, 59.5 is accepted and 60 is not.
    return v && *v >= 0 && *v < 60;
}

bool isAddress(const QString &text) { return PortMap::parseAddress(text) >= 0; }

} // namespace

std::optional<int> repeatIntervalMs(const QString &seconds)
{
    // Text that is empty or only spaces means no repeat.
    if (seconds.trimmed().isEmpty())
        return 0;
    const auto v = parseNumber(seconds);
    // A day is far beyond any sensible repeat time.
    if (!v || *v < 0 || *v > 86400)
        return std::nullopt;
    // For example, "2.5" gives 2500; the largest allowed value, 86400, gives 86400000, which fits
    // in an int.
    return int(std::lround(*v * 1000));
}

KeyerLoadResult LoadPhoneSettings(const QString &workDir, PhoneSettingsRecord &r)
{
    const PhoneSettingsRecord defaults;
    return readValues(
        workDir, PhoneSettingsRecord::FileName,
        [&](const QString &v, int i) {
            // Indexes 0-8 are the F1-F9 wave files, taken without any check.
            if (i < 9) {
                r.WaveFiles[size_t(i)] = v;
                return true;
            }
            switch (i) {
            case 9: return takeIf(isNumber(v), r.PttPort, v, defaults.PttPort);
            case 10: {
                // An empty line counts as RTS.
                const auto n = v.trimmed().isEmpty() ? std::optional<double>(0) : parseNumber(v);
                const bool belongs = n && (*n == 0 || *n == 1 || *n == 2);
                r.PttLine = belongs ? int(*n) : defaults.PttLine;
                return belongs;
            }
            case 11: return takeIf(isRepeat(v), r.RepeatSeconds, v, defaults.RepeatSeconds);
            // The default case is index 12, the last of the 13 values.
            default: return takeIf(isAddress(v), r.ParallelAddress, v, defaults.ParallelAddress);
            }
        },
        PhoneSettingsRecord::ValueCount);
}

KeyerLoadResult LoadCwSettings(const QString &workDir, CwSettingsRecord &r)
{
    const CwSettingsRecord defaults;
    return readValues(
        workDir, CwSettingsRecord::FileName,
        [&](const QString &v, int i) {
            if (i < 9) {
                // An empty F9 message takes the built-in "VVV DE " text.
                r.Messages[size_t(i)] = (i == 8 && v.isEmpty()) ? CwSettingsRecord::defaultF9() : v;
                return true;
            }
            switch (i) {
            case 9: return takeIf(isNumber(v), r.KeyingPort, v, defaults.KeyingPort);
            case 10: return takeIf(isNumber(v), r.Speed, v, defaults.Speed);
            // Indexes 11 and 12 hold F10 and F11, stored after the nine F-key messages.
            case 11: r.Messages[9] = v; return true;
            case 12: r.Messages[10] = v; return true;
            case 13: {
                // Below -8 the field itself raises it to -8.
                const auto n = parseNumber(v);
                // A number below -8 is stored as -8 but still counted as replaced.
                if (n && *n < -8) {
                    r.WordSpace = QStringLiteral("-8");
                    return false;
                }
                return takeIf(n.has_value(), r.WordSpace, v, defaults.WordSpace);
            }
            case 14: {
                const auto n = parseNumber(v);
                // Only the options the window offers are accepted; 4 is not one of them.
                const bool belongs = n && (*n == 0 || *n == 1 || *n == 2 || *n == 3 || *n == 5);
                r.KeyingOption = belongs ? quint8(*n) : defaults.KeyingOption;
                return belongs;
            }
            case 15: return takeIf(isAddress(v), r.ParallelAddress, v, defaults.ParallelAddress);
            case 16: {
                const auto n = parseNumber(v);
                const bool belongs = n && (*n == 0 || *n == 1);
                r.EchoOnLogWindow = belongs ? quint8(*n) : defaults.EchoOnLogWindow;
                return belongs;
            }
            // The default case is index 17, the repeat time.
            default: return takeIf(isRepeat(v), r.RepeatSeconds, v, defaults.RepeatSeconds);
            }
        },
        CwSettingsRecord::ValueCount);
}

QByteArray formatPhoneSettings(const PhoneSettingsRecord &r)
{
    ValueWriter w;
    for (const QString &file : r.WaveFiles)
        w.textLine(file);
    w.textLine(r.PttPort);
    // NoPttLine is written as an empty line.
    if (r.PttLine == PhoneSettingsRecord::NoPttLine)
        w.endLine();
    else
        w.integerLine(r.PttLine);
    w.textLine(r.RepeatSeconds).textLine(r.ParallelAddress);
    return w.data();
}

QByteArray formatCwSettings(const CwSettingsRecord &r)
{
    // A double quote would end its text early; an apostrophe keys the same
    // (nothing) and keeps the file readable.
    auto safe = [](const QString &text) { return QString(text).replace(QLatin1Char('"'), QLatin1Char('\'')); };
    ValueWriter w;
    // The write order matches the loader's indexes: F1-F9, port, speed, F10, F11, word space,
    // option, address, echo, repeat.
    for (int i = 0; i < 9; ++i)
        w.textLine(safe(r.Messages[size_t(i)]));
    w.textLine(safe(r.KeyingPort))
        .textLine(safe(r.Speed))
        .textLine(safe(r.Messages[9]))
        .textLine(safe(r.Messages[10]))
        .textLine(safe(r.WordSpace))
        .integerLine(r.KeyingOption)
        .textLine(safe(r.ParallelAddress))
        .integerLine(r.EchoOnLogWindow)
        .textLine(safe(r.RepeatSeconds));
    return w.data();
}

bool SavePhoneSettings(const QString &workDir, const PhoneSettingsRecord &r)
{
    return writeFileAtomic(resolveFile(workDir, QString::fromLatin1(PhoneSettingsRecord::FileName)),
                           formatPhoneSettings(r));
}

bool SaveCwSettings(const QString &workDir, const CwSettingsRecord &r, QString *error)
{
    // An existing file keeps its name, whatever its letter case.
    return writeFileAtomic(resolveFile(workDir, QString::fromLatin1(CwSettingsRecord::FileName)),
                           formatCwSettings(r), error);
}

KeyerLoadResult KeyerSettings::loadCw(const QString &workDir)
{
    const KeyerLoadResult r = LoadCwSettings(workDir, cw);
    // The keying option is index 14, so it is used only when at least 15 values were read;
    // otherwise CwKeyingOption keeps its previous value.
    if (r.valuesRead >= 15)
        CwKeyingOption = cw.KeyingOption;
    return r;
}

} // namespace pal
