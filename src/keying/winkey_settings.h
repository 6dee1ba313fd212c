#pragma once
// WK.txt, the WinKeyer's settings in the user data folder, and the rules of
// the WinKeyer window's setting fields.

#include "shell/keyer_settings.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace pal {

// WK.txt: 8 lines.
struct WkSettingsRecord {
    static constexpr const char *FileName = "WK.txt";
    static constexpr int ValueCount = 8;

    quint8 ComPort = 0;                        // serial port of the keyer
    QString Wpm = QStringLiteral("18");        // replaced by the CW speed when the window loads
    QString Weight = QStringLiteral("50");
    QString LeadIn = QStringLiteral("0");      // 10 ms units
    QString Tail = QStringLiteral("0");        // 10 ms units
    QString Ratio = QStringLiteral("50");
    quint8 PinConfig = 6;                      // 5 PTT, 6 tone, 4 P5 off P3 key, 8 P5 key P3 off
    quint8 KeyerMode = 0;                      // 16 iambic A, 0 iambic B, 32 ultimatic, 48 bug

    bool operator==(const WkSettingsRecord &) const = default;
};

// Reads WK.txt over the record, each value from its own line. A value
// outside its set (the port 0 to 255, WPM and weight 0 to 99, lead-in and
// tail 0 to 255, ratio 32 to 67, the pin and mode values of the window's
// options) takes its default and the reading goes on; a damaged line ends
// the reading, and so does the end of the file, lines 7 and 8 being
// optional. `ok` is false when the file is missing, short or damaged.
KeyerLoadResult LoadWkSettings(const QString &userDataDir, WkSettingsRecord &record);
QByteArray formatWkSettings(const WkSettingsRecord &record);
bool SaveWkSettings(const QString &userDataDir, const WkSettingsRecord &record, QString *error = nullptr);

// What leaving one of the setting fields does.
struct WkFieldStep {
    std::optional<quint8> send;   // the value for the keyer (Lead In/Tail: the lead-in)
    std::optional<quint8> send2;  // the tail, with Lead In and Tail
    std::optional<QString> text;  // a replacement for the field's text
};
// WPM 0 to 99 (else "18"), Weight 0 to 99 (else "50"), Ratio 32 to 67 (else
// "50"): a numeric value outside the range is neither sent nor corrected.
WkFieldStep leaveWpm(const QString &text);
WkFieldStep leaveWeight(const QString &text);
WkFieldStep leaveRatio(const QString &text);
// Lead In and Tail send both values when both are numbers that fit a byte;
// otherwise the field being left becomes "0".
WkFieldStep leavePtt(const QString &lead, const QString &tail);
// The port field: 0 to 255 sets the port; a text that is no number becomes
// "0" and the port 0.
struct WkPortStep {
    std::optional<quint8> port;
    std::optional<QString> text;
};
WkPortStep leaveComPort(const QString &text);

} // namespace pal
