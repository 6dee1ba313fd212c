#pragma once
// The station record and the program's own settings, kept in QSOpref.txt.

#include <QString>

namespace pal {

class Clock;
class Dialogs;

struct StationRecord {
    QString OwnCall;
    float UtcOffset = 0;      // hours added to local time to get UTC
    QString CurrentMode;      // "PH", "CW" or "DG"
    QString CurrentBand;      // metres, e.g. "40"
    QString OwnContinent;
    QString OwnSpc;
    float OwnLongitude = 0;   // degrees, positive west
    float OwnLatitude = 0;    // degrees, positive north
    QString OwnArrlSection;
    QString OwnName;
    QString OwnCategory;
    QString OwnCounty;        // the county sent
    QString OwnCountry;
    QString OwnCity;
    QString PartyState;       // "KM" after the setup

    bool operator==(const StationRecord &) const = default;
};

// Everything QSOpref.txt holds: the station record and the settings variables.
struct QsoPrefs {
    StationRecord Station;
    quint8 FormSizePercent = 100;
    qint32 WorkedColor = 0x008000;     // platform colour number, red in the low byte (dark green)
    qint32 RemainingColor = 0x0000FF;  // red: still to work
    float OperTimeSaved = 0;           // seconds carried over from earlier runs
    quint8 OutOfState = 0;
    quint8 IsRover = 0;
    quint8 VoiceNavLevel = 0;
    QString RigType = QStringLiteral("None");
    quint8 TaskbarOption = 0;
    quint8 ListPrevious = 0;

    bool operator==(const QsoPrefs &) const = default;

    // The values a first start needs when QSOpref.txt is missing or short.
    static QsoPrefs defaults();
};

class QsoPrefsFile {
public:
    static constexpr const char *FileName = "QSOpref.txt";
    static constexpr int ValueCount = 25;

    explicit QsoPrefsFile(QString workDir) : m_workDir(std::move(workDir)) {}

    QString path() const;

    struct LoadResult {
        bool ok = true;
        int valuesRead = 0;  // values taken from the file before it ended or failed
        QString message;     // what went wrong, for the operator
    };

    // Reads the file over `prefs`, each value from its own line. A value
    // that is damaged, not a number where one belongs, or not one the
    // program can use (a band or mode outside its tables, a number out of
    // range) keeps what `prefs` held (the caller passes defaults) and the
    // reading goes on with the next line; so do the values after the end of
    // a short file. The message names the line of each such value.
    LoadResult LoadQsoPrefs(QsoPrefs &prefs) const;
    // Writes all 25 values through a temporary file; false on failure, with
    // the reason in `error`, and the file as it was. A text loses what would
    // break its line (double quotes, line ends and other control characters).
    bool SaveQsoPrefs(const QsoPrefs &prefs, QString *error = nullptr) const;

    static QByteArray format(const QsoPrefs &prefs);

private:
    QString m_workDir;
};

// A text as it may stand between the quotes of a settings line: without
// double quotes (one would end the value early) and control characters.
QString forSettingsLine(const QString &text);

// The smallest share of the screen the logging window may cover.
inline constexpr int MinFormSizePercent = 30;

// The UTC offsets the program takes: -24 to +24 hours, fractions allowed.
inline constexpr double MaxUtcOffsetHours = 24;
bool isValidUtcOffset(double hours);
// What the operator is told when an offset is refused.
QString utcOffsetRefusal(const QString &typed, float kept);

// Tells the operator that a settings file could not be saved, and why.
void reportSettingsNotSaved(Dialogs &dialogs, const QString &path, const QString &error);

// The offset between the clock's local time and UTC in hours, rounded to two
// decimals, positive when UTC is later.
float recommendedUtcOffset(const Clock &clock);

// Offers the recommended offset when the stored one differs; a numeric answer
// within -24 to +24 hours replaces it and the file is saved (any other answer
// is refused with a message and the offset kept). Returns true when the
// offset changed.
bool CheckUtcOffset(QsoPrefs &prefs, const QsoPrefsFile &file, const Clock &clock, Dialogs &dialogs);

} // namespace pal
