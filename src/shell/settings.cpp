#include "shell/settings.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/valuecodec.h"

#include <cmath>
#include <functional>

namespace pal {

QsoPrefs QsoPrefs::defaults()
{
    QsoPrefs p;
    p.Station.CurrentMode = QStringLiteral("PH");
    p.Station.CurrentBand = QStringLiteral("40");
    p.Station.OwnContinent = QStringLiteral("NA");
    p.Station.OwnCountry = QStringLiteral("USA");
    p.Station.PartyState = QStringLiteral("KM");
    return p;
}

QString QsoPrefsFile::path() const { return resolveFile(m_workDir, QString::fromLatin1(FileName)); }

QByteArray QsoPrefsFile::format(const QsoPrefs &p)
{
    const StationRecord &s = p.Station;
    ValueWriter w;
    w.textLine(s.OwnCall)
        .textLine(s.OwnSpc)
        .textLine(s.OwnCountry)
        .textLine(s.OwnArrlSection)
        .textLine(s.OwnName)
        .textLine(s.OwnCategory)
        .textLine(s.OwnCounty)
        .textLine(s.OwnCity)
        .textLine(s.CurrentMode)
        .textLine(s.CurrentBand)
        .numberLine(s.UtcOffset, 7)
        .numberLine(s.OwnLongitude, 7)
        .numberLine(s.OwnLatitude, 7)
        .textLine(s.OwnContinent)
        .integerLine(p.FormSizePercent)
        .integerLine(p.WorkedColor)
        .integerLine(p.RemainingColor)
        .numberLine(p.OperTimeSaved, 7)
        .textLine(s.PartyState)
        .integerLine(p.OutOfState)
        .integerLine(p.IsRover)
        .integerLine(p.VoiceNavLevel)
        .textLine(p.RigType)
        .integerLine(p.TaskbarOption)
        .integerLine(p.ListPrevious);
    return w.data();
}

bool QsoPrefsFile::SaveQsoPrefs(const QsoPrefs &prefs, QString *error) const
{
    return writeFileAtomic(path(), format(prefs), error);
}

QsoPrefsFile::LoadResult QsoPrefsFile::LoadQsoPrefs(QsoPrefs &p) const
{
    LoadResult result;
    QByteArray data;
    QString err;
    const QString file = path();
    if (!readWholeFile(file, data, &err)) {
        result.ok = false;
        result.message = QStringLiteral("%1: %2").arg(file, err);
        return result;
    }
    ValueReader in(std::move(data));
    StationRecord &s = p.Station;

    auto text = [&](QString &to) {
        auto v = in.next();
        if (v)
            to = *v;
        return bool(v);
    };
    auto single = [&](float &to) {
        // A number beyond single precision does not fit, like a byte above 255.
        auto v = in.nextNumber();
        if (!v || !std::isfinite(float(*v)))
            return false;
        to = float(*v);
        return true;
    };
    auto int32 = [&](qint32 &to) {
        auto v = in.nextInteger(INT32_MIN, INT32_MAX);
        if (v)
            to = qint32(*v);
        return bool(v);
    };
    auto byte = [&](quint8 &to) {
        auto v = in.nextInteger(0, 255);
        if (v)
            to = quint8(*v);
        return bool(v);
    };
    QString refusedOffset; // a message when the file's offset is out of range
    auto offset = [&](float &to) {
        const int line = in.line();
        float v = to;
        if (!single(v))
            return false;
        if (isValidUtcOffset(v))
            to = v;
        else
            refusedOffset = QStringLiteral("%1, line %2: the UTC offset %3 is outside -24 to +24 hours; it stays at %4.")
                                .arg(file).arg(line)
                                .arg(QString::number(double(v), 'g', 7), QString::number(double(to), 'g', 7));
        return true;
    };
    const std::function<bool()> steps[ValueCount] = {
        [&] { return text(s.OwnCall); },        [&] { return text(s.OwnSpc); },
        [&] { return text(s.OwnCountry); },     [&] { return text(s.OwnArrlSection); },
        [&] { return text(s.OwnName); },        [&] { return text(s.OwnCategory); },
        [&] { return text(s.OwnCounty); },      [&] { return text(s.OwnCity); },
        [&] { return text(s.CurrentMode); },    [&] { return text(s.CurrentBand); },
        [&] { return offset(s.UtcOffset); },    [&] { return single(s.OwnLongitude); },
        [&] { return single(s.OwnLatitude); },  [&] { return text(s.OwnContinent); },
        [&] { return byte(p.FormSizePercent); }, [&] { return int32(p.WorkedColor); },
        [&] { return int32(p.RemainingColor); }, [&] { return single(p.OperTimeSaved); },
        [&] { return text(s.PartyState); },     [&] { return byte(p.OutOfState); },
        [&] { return byte(p.IsRover); },        [&] { return byte(p.VoiceNavLevel); },
        [&] { return text(p.RigType); },        [&] { return byte(p.TaskbarOption); },
        [&] { return byte(p.ListPrevious); },
    };
    for (int i = 0; i < ValueCount; ++i) {
        const int line = in.line();
        if (in.atEnd()) {
            result.ok = false;
            result.message = QStringLiteral("%1 ends after line %2; the other settings keep their defaults.")
                                 .arg(file).arg(i);
            return result;
        }
        if (!steps[i]()) {
            result.ok = false;
            result.message = QStringLiteral("%1, line %2: the value does not fit.").arg(file).arg(line);
            return result;
        }
        result.valuesRead = i + 1;
    }
    if (!refusedOffset.isEmpty()) {
        result.ok = false;
        result.message = refusedOffset;
    }
    return result;
}

bool isValidUtcOffset(double hours)
{
    return std::isfinite(hours) && std::fabs(hours) <= MaxUtcOffsetHours;
}

QString utcOffsetRefusal(const QString &typed, float kept)
{
    return QStringLiteral("The UTC offset must be between -24 and +24 hours; %1 was not taken.\r\n\r\nThe offset "
                          "stays at %2.")
        .arg(typed, QString::number(double(kept), 'g', 7));
}

void reportSettingsNotSaved(Dialogs &dialogs, const QString &path, const QString &error)
{
    dialogs.message(QStringLiteral("The settings could not be saved to %1: %2\r\n\r\nThe file keeps its earlier "
                                   "contents.")
                        .arg(path, error),
                    QStringLiteral("File Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

float recommendedUtcOffset(const Clock &clock)
{
    // Whole minutes of both readings; the seconds are ignored.
    const QDateTime utc = clock.utcNow();
    const QDateTime local = clock.localNow();
    auto minutes = [](const QDateTime &t) {
        const QDate d = t.date();
        const QTime tm = t.time();
        return d.toJulianDay() * 1440 + tm.hour() * 60 + tm.minute();
    };
    const qint64 diff = minutes(utc) - minutes(local);
    return float(std::round(double(diff) / 60.0 * 100.0) / 100.0);
}

bool CheckUtcOffset(QsoPrefs &prefs, const QsoPrefsFile &file, const Clock &clock, Dialogs &dialogs)
{
    const float remembered = prefs.Station.UtcOffset;
    const float recommended = recommendedUtcOffset(clock);
    if (remembered == recommended)
        return false;
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    const QString prompt =
        QStringLiteral("Would you like to adjust the UTC offset in this program for your local time setting?")
        + crlf2 + QStringLiteral("Current System Time: ") + clock.utcNow().toString(QStringLiteral("HH:mm"))
        + crlf2 + QStringLiteral("Current Local Time: ") + clock.localNow().toString(QStringLiteral("HH:mm"))
        + crlf2 + QStringLiteral("Recommended Offset Setting: ") + QString::number(double(recommended), 'g', 7)
        + crlf2 + QStringLiteral("Current Offset Setting: ") + QString::number(double(remembered), 'g', 7)
        + crlf2
        + QStringLiteral("Please click OK to accept the recommended change or Cancel to keep the current setting.");
    const QString answer = dialogs.input(prompt, QStringLiteral("Update the Local Time / UTC Offset?"),
                                         QString::number(double(recommended), 'g', 7));
    const auto value = parseNumber(answer);
    if (!value)
        return false;
    if (!isValidUtcOffset(*value)) {
        dialogs.message(utcOffsetRefusal(answer.trimmed(), remembered), QStringLiteral("UTC Offset"),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    prefs.Station.UtcOffset = float(*value);
    QString error;
    if (!file.SaveQsoPrefs(prefs, &error))
        reportSettingsNotSaved(dialogs, file.path(), error);
    return true;
}

} // namespace pal
