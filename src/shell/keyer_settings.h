#pragma once
// The settings of the voice keyer (wave2.txt) and of the CW keyer (CW.txt),
// read when the station setup loads and kept for the whole run.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace pal {

// Result of reading one keyer settings file.
struct KeyerLoadResult {
    bool ok = true;
    bool missing = false; // there is no such file (ok is false then too)
    int valuesRead = 0;   // values taken before the file ended or failed
    QString message;      // names the file and the line of a failure
    QList<int> replaced;  // lines whose value was not one of its set and took its default
    explicit operator bool() const { return ok; }
};

// The repeat time of the F1 message, text in seconds, as a timer interval in
// milliseconds (to the nearest one). An empty text is 0; a text that is not
// a number, or a negative or huge one, gives nothing.
std::optional<int> repeatIntervalMs(const QString &seconds);

// wave2.txt: 13 lines.
struct PhoneSettingsRecord {
    static constexpr const char *FileName = "wave2.txt";
    static constexpr int ValueCount = 13;
    static constexpr int NoPttLine = -1;

    std::array<QString, 9> WaveFiles;                   // F1 to F9
    QString PttPort = QStringLiteral("0");             // serial port number, "0" for none
    int PttLine = 0;                                   // 0 RTS, 1 DTR, 2 parallel port, NoPttLine
    QString RepeatSeconds = QStringLiteral("0");       // F1 repeat time
    QString ParallelAddress = QStringLiteral("&H378"); // parallel port base address

    bool operator==(const PhoneSettingsRecord &) const = default;
};

// CW.txt: 18 lines.
struct CwSettingsRecord {
    static constexpr const char *FileName = "CW.txt";
    static constexpr int ValueCount = 18;
    static constexpr int MessageCount = 11;

    // F1 to F9, then the keys labelled F10 and F11 (lines 1-9, 12, 13).
    std::array<QString, MessageCount> Messages;
    QString KeyingPort = QStringLiteral("0");          // serial port number, "0" for none
    QString Speed = QStringLiteral("13");              // words per minute
    QString WordSpace = QStringLiteral("0");           // word space adjustment
    quint8 KeyingOption = 0;                           // 0 none, 1 RTS, 2 DTR, 3 parallel, 5 WinKeyer
    QString ParallelAddress = QStringLiteral("&H378"); // parallel port base address
    quint8 EchoOnLogWindow = 0;                        // 1: the text being sent shows on the logging window
    QString RepeatSeconds = QStringLiteral("0");       // F1 repeat time

    static QString defaultF9() { return QStringLiteral("VVV DE "); }

    bool operator==(const CwSettingsRecord &) const = default;
};

// The title of the box that tells of a damaged CW.txt.
inline const QString CwSettingsErrorTitle = QStringLiteral("Error reading CW.txt");

// Readers and writers of the two files in the working folder. A reader reads
// over the record, each value from its own line: a value outside its set
// (a port, speed, address or repeat time that is no number, a repeat time of
// 60 s or more, a line or keying option the window does not offer) takes its
// default and the reading goes on; a damaged line or the end of the file
// ends the reading, and the values from there on keep what the record held.
// Writers replace the file through a temporary file.
KeyerLoadResult LoadPhoneSettings(const QString &workDir, PhoneSettingsRecord &record);
KeyerLoadResult LoadCwSettings(const QString &workDir, CwSettingsRecord &record);
QByteArray formatPhoneSettings(const PhoneSettingsRecord &record);
QByteArray formatCwSettings(const CwSettingsRecord &record);
bool SavePhoneSettings(const QString &workDir, const PhoneSettingsRecord &record);
bool SaveCwSettings(const QString &workDir, const CwSettingsRecord &record, QString *error = nullptr);

// The keyers' settings for the whole run. What the keyers do at run time
// (the CW buffer, the repeats, keyboard CW) is the keyers' own state.
struct KeyerSettings {
    PhoneSettingsRecord phone;
    CwSettingsRecord cw;

    quint8 CwKeyingOption = 0;  // the CW keying option in effect (see CwSettingsRecord::KeyingOption)

    KeyerLoadResult loadPhone(const QString &workDir) { return LoadPhoneSettings(workDir, phone); }
    // Reads CW.txt and puts its keying option in effect (when the file got
    // that far).
    KeyerLoadResult loadCw(const QString &workDir);
};

} // namespace pal
