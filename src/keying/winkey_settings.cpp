#include "keying/winkey_settings.h"

#include "platform/files.h"
#include "shell/valuecodec.h"

#include <cmath>

namespace pal {

namespace {
// The nearest byte, halves to the even number; nothing when it does not fit.
std::optional<quint8> toByte(double v)
{
    const double r = std::nearbyint(v);
    if (!(r >= 0 && r <= 255))
        return std::nullopt;
    return quint8(r);
}

WkFieldStep ranged(const QString &text, double low, double high, const char *fallback)
{
    WkFieldStep step;
    const auto v = parseNumber(text);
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
    std::optional<ValueReader> file =
        readValueFile(userDataDir, QString::fromLatin1(WkSettingsRecord::FileName), path, result.message);
    if (!file) {
        result.ok = false;
        return result;
    }
    ValueReader &in = *file;
    auto byteValue = [&in](quint8 &to) {
        const auto v = in.next();
        if (!v)
            return false;
        // Out of range or not a number: the value keeps its default.
        if (const auto n = parseNumber(*v)) {
            if (const auto b = toByte(*n))
                to = *b;
        }
        return true;
    };
    auto text = [&in](QString &to) {
        const auto v = in.next();
        if (v)
            to = *v;
        return bool(v);
    };
    const std::function<bool()> steps[] = {
        [&] { return byteValue(r.ComPort); }, [&] { return text(r.Wpm); },
        [&] { return text(r.Weight); },       [&] { return text(r.LeadIn); },
        [&] { return text(r.Tail); },         [&] { return text(r.Ratio); },
        [&] { return byteValue(r.PinConfig); }, [&] { return byteValue(r.KeyerMode); },
    };
    for (const auto &step : steps) {
        if (in.atEnd() || !step()) {
            // Lines 7 and 8 may be missing; fewer than six lines is short.
            if (result.valuesRead < 6) {
                result.ok = false;
                result.message = QStringLiteral("%1 ends after line %2.").arg(path).arg(result.valuesRead);
            }
            return result;
        }
        ++result.valuesRead;
    }
    return result;
}

QByteArray formatWkSettings(const WkSettingsRecord &r)
{
    ValueWriter w;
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

bool wkDigitsOnly(QChar typed)
{
    const char16_t c = typed.unicode();
    return c == 8 || (c >= u'0' && c <= u'9');
}

WkFieldStep leaveWpm(const QString &text) { return ranged(text, 0, 99, "18"); }
WkFieldStep leaveWeight(const QString &text) { return ranged(text, 0, 99, "50"); }
WkFieldStep leaveRatio(const QString &text) { return ranged(text, 32, 67, "50"); }

WkFieldStep leavePtt(const QString &lead, const QString &tail)
{
    WkFieldStep step;
    const auto l = parseNumber(lead);
    const auto t = parseNumber(tail);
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
    if (*v >= 0 && *v <= 255) {
        // 255.4 is in range but 255.6 does not fit a byte: the port goes to 0.
        const auto b = toByte(*v);
        step.port = b ? *b : quint8(0);
    }
    return step;
}

} // namespace pal
