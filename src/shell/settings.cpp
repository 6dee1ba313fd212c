/*
 * Reads, writes and checks QSOpref.txt, which holds the station record and the program's settings
 * one value a line. format and LoadQsoPrefs walk the same 25 values in the same order. format
 * writes them after stripping the characters that would break a line. LoadQsoPrefs pairs each line
 * with a PrefsValue that parses, range-checks and stores the value in the caller's QsoPrefs, and
 * collects one message per refused value. CheckUtcOffset compares the stored offset with one
 * worked out from the clock, asks the operator, and saves through SaveQsoPrefs when a valid new
 * offset is taken.
 */
#include "shell/settings.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/station_codes.h"
#include "shell/valuecodec.h"

#include <cmath>
#include <functional>

namespace pal {

// Starts from the member defaults of QsoPrefs and StationRecord and fills in the station texts a
// first start needs; LoadQsoPrefs is handed these, so a value the file lacks or refuses keeps
// them.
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

QString forSettingsLine(const QString &text)
{
    // A double quote would end the quoted value early, and a control character (below 32, or 127)
    // would break the line; all of them are dropped, not replaced, so My "Club" becomes My Club.
    auto breaks = [](QChar c) { return c == u'"' || c.unicode() < 32 || c.unicode() == 127; };
    // Scans first, so the usual text, with nothing to drop, comes back as it is; only a text that
    // needs it is copied and filtered.
    for (QChar c : text) {
        if (breaks(c))
            return QString(text).removeIf(breaks);
    }
    return text;
}

QByteArray QsoPrefsFile::format(const QsoPrefs &prefs)
{
    // Works on a copy, so stripping the texts never changes the caller's preferences.
    QsoPrefs p = prefs;
    StationRecord &st = p.Station;
    // Every text written below is in this list, so none of them can carry a quote or a line break
    // into the file.
    for (QString *t : {&st.OwnCall, &st.OwnSpc, &st.OwnCountry, &st.OwnArrlSection, &st.OwnName, &st.OwnCategory,
                       &st.OwnCounty, &st.OwnCity, &st.CurrentMode, &st.CurrentBand, &st.OwnContinent,
                       &st.PartyState, &p.RigType})
        *t = forSettingsLine(*t);
    const StationRecord &s = p.Station;
    ValueWriter w;
    // The order of these 25 lines is the file's layout and must match the values table in
    // LoadQsoPrefs entry for entry; a value added, dropped or moved in one place but not the other
    // loads every later line into the wrong field.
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

namespace {

// What a value of QSOpref.txt is and what it may hold. `take` applies the
// value as read and returns what is wrong with it (empty when it was taken);
// `shown` is the value in effect, for the message when it was not.
struct PrefsValue {
    std::function<QString(const QString &)> take;
    std::function<QString()> shown;
};

QString numberText(double v) { return QString::number(v, 'g', 7); }

PrefsValue textValue(QString &to)
{
    // A text is taken as read and never produces a fault.
    return {[&to](const QString &v) {
                to = v;
                return QString();
            },
            [&to] { return to; }};
}

// A band or mode, taken in the program's own form whatever its letter case.
PrefsValue codeValue(QString &to, const char *what, QString (*programsForm)(QStringView), const char *choices)
{
    return {[=, &to](const QString &v) {
                // programsForm gives the canonical code or an empty text, so "cw" is stored as
                // "CW" and "17" is refused, which leaves the field as it was.
                QString code = programsForm(v);
                if (code.isEmpty())
                    return QStringLiteral("the %1 \"%2\" is not one of %3").arg(QLatin1String(what), v,
                                                                             QLatin1String(choices));
                to = std::move(code);
                return QString();
            },
            [&to] { return to; }};
}

// A number within [low, high]; `whole` for the integer variables.
template <typename T>
PrefsValue numberValue(T &to, const char *what, double low, double high, const char *range, bool whole)
{
    // what, low, high and range are copied into the lambda; the texts are string literals, so the
    // pointers stay valid after this function returns, while to refers into the QsoPrefs being
    // loaded.
    return {[=, &to](const QString &v) {
                const auto n = parseNumber(v);
                if (!n)
                    return QStringLiteral("the %1 \"%2\" is not a number").arg(QLatin1String(what), v);
                // Integer fields are rounded to the nearest whole number before the range check,
                // so a voice navigation level of 1.4 is taken as 1, while 2.6 rounds to 3 and is
                // refused; the message quotes the parsed number, not the rounded one.
                const double value = whole ? std::nearbyint(*n) : *n;
                // The negated test refuses a NaN too, because a NaN fails every comparison. The
                // ranges also keep the conversion to T within the type: the colours span the whole
                // 32-bit range and the byte fields stay within 0 to 255.
                if (!(value >= low && value <= high))
                    return QStringLiteral("the %1 %2 is outside %3").arg(QLatin1String(what), numberText(*n),
                                                                       QLatin1String(range));
                to = T(value);
                return QString();
            },
            [&to] { return numberText(double(to)); }};
}

PrefsValue singleValue(float &to, const char *what, double low, double high, const char *range)
{
    return numberValue(to, what, low, high, range, false);
}

PrefsValue flagValue(quint8 &to, const char *what)
{
    // A flag is a whole number from 0 to 1, so 0.4 rounds to 0 and is taken.
    return numberValue(to, what, 0, 1, "0 to 1", true);
}

} // namespace

QsoPrefsFile::LoadResult QsoPrefsFile::LoadQsoPrefs(QsoPrefs &p) const
{
    LoadResult result;
    QByteArray data;
    QString err;
    const QString file = path();
    // When the file cannot be read at all, prefs is left untouched, only the read error is
    // reported, and valuesRead stays 0.
    if (!readWholeFile(file, data, &err)) {
        result.ok = false;
        result.message = QStringLiteral("%1: %2").arg(file, err);
        return result;
    }
    // One value a line: a damaged line costs its own value only, and every
    // value after it still comes from its own line.
    ValueReader in(std::move(data), {.strict = true, .oneValuePerLine = true, .resumeAfterDamage = true});
    StationRecord &s = p.Station;
    // Each entry binds a field of p by reference, so the table is valid only while p lives; it is
    // built on each call and dies with it.
    const PrefsValue values[ValueCount] = {
        textValue(s.OwnCall),
        textValue(s.OwnSpc),
        textValue(s.OwnCountry),
        textValue(s.OwnArrlSection),
        textValue(s.OwnName),
        textValue(s.OwnCategory),
        textValue(s.OwnCounty),
        textValue(s.OwnCity),
        codeValue(s.CurrentMode, "mode", modeCode, "PH, CW and DG"),
        codeValue(s.CurrentBand, "band", bandCode, "160, 80, 40, 20, 15, 10, 6 and 2"),
        singleValue(s.UtcOffset, "UTC offset", -MaxUtcOffsetHours, MaxUtcOffsetHours, "-24 to +24 hours"),
        singleValue(s.OwnLongitude, "longitude", -180, 180, "-180 to +180 degrees"),
        singleValue(s.OwnLatitude, "latitude", -90, 90, "-90 to +90 degrees"),
        textValue(s.OwnContinent),
        numberValue(p.FormSizePercent, "form size", MinFormSizePercent, 100, "30 to 100 per cent", true),
        numberValue(p.WorkedColor, "colour of worked multipliers", INT32_MIN, INT32_MAX, "a 32-bit number", true),
        numberValue(p.RemainingColor, "colour of multipliers to work", INT32_MIN, INT32_MAX, "a 32-bit number",
                    true),
        singleValue(p.OperTimeSaved, "operating time", 0, 1e9, "0 to 1000000000 seconds"),
        textValue(s.PartyState),
        flagValue(p.OutOfState, "Kestmark answer"),
        flagValue(p.IsRover, "rover answer"),
        numberValue(p.VoiceNavLevel, "voice navigation level", 0, 2, "0 to 2", true),
        textValue(p.RigType),
        flagValue(p.TaskbarOption, "taskbar option"),
        flagValue(p.ListPrevious, "list-previous option"),
    };
    QStringList problems;
    for (int i = 0; i < ValueCount; ++i) {
        // A short file stops here: the message gives the count of values read, and every field
        // from this one on keeps what p held.
        if (in.atEnd()) {
            problems << QStringLiteral("%1 ends after line %2; the other settings keep their defaults.")
                            .arg(file).arg(i);
            break;
        }
        // The line is taken before next() moves past it, so a refused value is reported on its own
        // line.
        const int line = in.line();
        const auto v = in.next();
        // Counts the value even when it is damaged or refused, so valuesRead is the position
        // reached, not the number of values taken.
        result.valuesRead = i + 1;
        // A damaged line offers no value, so take() is not called and the field stays as it was.
        // For example, a band line reading 17 gives the fault that "17" is not one of the bands,
        // and with the defaults passed the message ends "it stays at 40".
        const QString fault = v ? values[i].take(*v)
                                : QStringLiteral("the line is damaged (%1)").arg(in.damage());
        if (!fault.isEmpty()) {
            // shown() is read after the failed take(), which changes nothing on failure, so it
            // gives the value still in effect.
            const QString kept = values[i].shown();
            problems << QStringLiteral("%1, line %2: %3; %4.")
                            .arg(file)
                            .arg(v ? line : in.damageLine())
                            .arg(fault, kept.isEmpty() ? QStringLiteral("it stays empty")
                                                       : QStringLiteral("it stays at ") + kept);
        }
    }
    // ok is false when even a single value was refused, though all the others were loaded; the
    // message lists every problem, one per line.
    if (!problems.isEmpty()) {
        result.ok = false;
        result.message = problems.join(QLatin1Char('\n'));
    }
    return result;
}

bool isValidUtcOffset(double hours)
{
    // isfinite refuses NaN and the infinities; both ends, -24 and +24, are allowed.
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
        // Counts minutes from the Julian day epoch, so a difference across midnight or a month end
        // comes out right: UTC 01:00 on one day against local 20:00 the day before gives 1440 + 60
        // - 1200 = 300 minutes.
        return d.toJulianDay() * 1440 + tm.hour() * 60 + tm.minute();
    };
    const qint64 diff = minutes(utc) - minutes(local);
    // Turns minutes into hours rounded to two decimals: a difference of 300 gives 5, 330 gives
    // 5.5, and -60, with local time an hour ahead of UTC, gives -1.
    return float(std::round(double(diff) / 60.0 * 100.0) / 100.0);
}

bool CheckUtcOffset(QsoPrefs &prefs, const QsoPrefsFile &file, const Clock &clock, Dialogs &dialogs)
{
    const float remembered = prefs.Station.UtcOffset;
    const float recommended = recommendedUtcOffset(clock);
    // The comparison is exact, so a stored offset that differs from the recommendation in any
    // digit, such as 5.5 against 5, brings up the prompt.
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
    // The recommended offset is the preset answer, so pressing OK without typing takes it.
    const QString answer = dialogs.input(prompt, QStringLiteral("Update the Local Time / UTC Offset?"),
                                         QString::number(double(recommended), 'g', 7));
    const auto value = parseNumber(answer);
    // An answer that does not parse as a number returns with no message and leaves the offset as
    // it was.
    if (!value)
        return false;
    // A number outside -24 to +24 is refused with a warning that names the typed text and the kept
    // offset.
    if (!isValidUtcOffset(*value)) {
        dialogs.message(utcOffsetRefusal(answer.trimmed(), remembered), QStringLiteral("UTC Offset"),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    // The new offset stays in memory even when the save fails; the failure is reported and true is
    // still returned, so the caller treats the offset as changed.
    prefs.Station.UtcOffset = float(*value);
    QString error;
    if (!file.SaveQsoPrefs(prefs, &error))
        reportSettingsNotSaved(dialogs, file.path(), error);
    return true;
}

} // namespace pal
