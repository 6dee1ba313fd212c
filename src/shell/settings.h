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

    // Reads the file over `prefs`. Values after a missing, short or bad part
    // keep what `prefs` held before (the caller passes defaults).
    LoadResult LoadQsoPrefs(QsoPrefs &prefs) const;
    // Writes all 25 values through a temporary file; false on failure.
    bool SaveQsoPrefs(const QsoPrefs &prefs) const;

    static QByteArray format(const QsoPrefs &prefs);

private:
    QString m_workDir;
};

// The offset between the clock's local time and UTC in hours, rounded to two
// decimals, positive when UTC is later.
float recommendedUtcOffset(const Clock &clock);

// Offers the recommended offset when the stored one differs; a numeric answer
// replaces it and the file is saved. Returns true when the offset changed.
bool CheckUtcOffset(QsoPrefs &prefs, const QsoPrefsFile &file, const Clock &clock, Dialogs &dialogs);

} // namespace pal
