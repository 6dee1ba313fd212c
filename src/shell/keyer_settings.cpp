#include "shell/keyer_settings.h"

#include "platform/files.h"
#include "shell/valuecodec.h"

#include <cmath>
#include <functional>

namespace pal {

namespace {

// Reads the values of a file one after another through `steps`; stops at the
// first missing or unusable value.
KeyerLoadResult readValues(const QString &workDir, const char *fileName,
                           const std::function<bool(ValueReader &, int)> &step, int count)
{
    KeyerLoadResult result;
    QString path;
    std::optional<ValueReader> file = readValueFile(workDir, QString::fromLatin1(fileName), path, result.message);
    if (!file) {
        result.ok = false;
        return result;
    }
    ValueReader &in = *file;
    for (int i = 0; i < count; ++i) {
        const int line = in.line();
        if (in.atEnd()) {
            result.ok = false;
            result.message = QStringLiteral("%1 ends after line %2 of %3.").arg(path).arg(i).arg(count);
            return result;
        }
        if (!step(in, i)) {
            result.ok = false;
            result.message = QStringLiteral("%1, line %2: the value does not fit.").arg(path).arg(line);
            return result;
        }
        result.valuesRead = i + 1;
    }
    return result;
}

bool readText(ValueReader &in, QString &to)
{
    auto v = in.next();
    if (v)
        to = *v;
    return bool(v);
}

// A repeat time must be usable as a timer interval.
bool readRepeat(ValueReader &in, QString &to)
{
    auto v = in.next();
    if (!v || !repeatIntervalMs(*v))
        return false;
    to = *v;
    return true;
}

} // namespace

std::optional<int> repeatIntervalMs(const QString &seconds)
{
    if (seconds.trimmed().isEmpty())
        return 0;
    const auto v = parseNumber(seconds);
    // A day is far beyond any sensible repeat time.
    if (!v || *v < 0 || *v > 86400)
        return std::nullopt;
    return int(std::lround(*v * 1000));
}

KeyerLoadResult LoadPhoneSettings(const QString &workDir, PhoneSettingsRecord &r)
{
    return readValues(
        workDir, PhoneSettingsRecord::FileName,
        [&r](ValueReader &in, int i) {
            if (i < 9)
                return readText(in, r.WaveFiles[size_t(i)]);
            switch (i) {
            case 9: return readText(in, r.PttPort);
            case 10: {
                // An empty line counts as RTS; a number outside the three
                // lines leaves the choice as it was.
                const auto v = in.nextNumber();
                if (!v)
                    return false;
                if (*v == 0 || *v == 1 || *v == 2)
                    r.PttLine = int(*v);
                return true;
            }
            case 11: return readRepeat(in, r.RepeatSeconds);
            default: return readText(in, r.ParallelAddress);
            }
        },
        PhoneSettingsRecord::ValueCount);
}

KeyerLoadResult LoadCwSettings(const QString &workDir, CwSettingsRecord &r)
{
    return readValues(
        workDir, CwSettingsRecord::FileName,
        [&r](ValueReader &in, int i) {
            if (i < 9) {
                QString &message = r.Messages[size_t(i)];
                if (!readText(in, message))
                    return false;
                if (i == 8 && message.isEmpty())
                    message = CwSettingsRecord::defaultF9();
                return true;
            }
            switch (i) {
            case 9: return readText(in, r.KeyingPort);
            case 10: return readText(in, r.Speed);
            case 11: return readText(in, r.Messages[9]);
            case 12: return readText(in, r.Messages[10]);
            case 13: return readText(in, r.WordSpace);
            case 14: {
                const auto v = in.nextInteger(0, 255);
                if (v)
                    r.KeyingOption = quint8(*v);
                return bool(v);
            }
            case 15: return readText(in, r.ParallelAddress);
            case 16: {
                const auto v = in.nextInteger(0, 1);
                if (v)
                    r.EchoOnLogWindow = quint8(*v);
                return bool(v);
            }
            default: return readRepeat(in, r.RepeatSeconds);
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

bool SaveCwSettings(const QString &workDir, const CwSettingsRecord &r)
{
    // An existing file keeps its name, whatever its letter case.
    return writeFileAtomic(resolveFile(workDir, QString::fromLatin1(CwSettingsRecord::FileName)),
                           formatCwSettings(r));
}

KeyerLoadResult KeyerSettings::loadCw(const QString &workDir)
{
    const KeyerLoadResult r = LoadCwSettings(workDir, cw);
    if (r.valuesRead >= 15)
        CwKeyingOption = cw.KeyingOption;
    return r;
}

} // namespace pal
