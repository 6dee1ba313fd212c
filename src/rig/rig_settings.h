#pragma once
// The rig interface settings (RigCntrl.txt) and the presets of the radio types.

#include "rig/rig_decoders.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pal::rig {

// The 14 values of RigCntrl.txt, in file order. The one-character fields keep
// their first character; BaudText is written padded to five characters.
struct RigSettingsRecord {
    static constexpr const char *FileName = "RigCntrl.txt";
    static constexpr int ValueCount = 14;

    QString BaudText = QStringLiteral("56000");  // without trailing blanks
    QString ParityLetter = QStringLiteral("N");  // "O", "N", "E"
    QString DataBitsText = QStringLiteral("8");  // "7", "8"
    QString StopBitsText = QStringLiteral("1");  // "1", "2"
    QString ModePollText;
    QString FreqPollText;
    QString PortSettings = QStringLiteral("56000,N,8,1");
    quint8 CommPortNumber = 1;                   // 1 to 10
    QString PortPower = QStringLiteral("N");     // "N", "R", "D"
    QString PollRate = QStringLiteral("M");      // "F", "M", "S", "R"
    QString RigType = QStringLiteral("None");
    qint16 ConvertToHex = 0;                     // 0, 1
    qint16 UseFrequency = 1;                     // 0, 1
    qint16 ModeBy = 1;                           // 1 Rig, 2 Frequency, 3 Don't Use

    bool operator==(const RigSettingsRecord &) const = default;

    // "4800,N,8,2" from the four serial fields.
    QString buildPortSettings() const;
};

// Values offered by the window, in option order.
const QStringList &baudValues();        // "1200" ... "56000"
inline constexpr int CommPortCount = 10;

// Poll timer interval of a poll-rate letter; nothing for another letter.
std::optional<int> pollIntervalMs(const QString &pollRate);

struct RigSettingsLoad {
    // Corrected: read to the end, with values outside their set replaced;
    // Invalid: the reading stopped at a line that could not be read.
    enum Outcome { Read, Missing, Invalid, Corrected } outcome = Missing;
    QString message;   // for Invalid and Corrected: each line and what was done with it, for the operator
    int itemsRead = 0; // items read before the reading stopped (all of them when it did not)
    QList<int> replacedLines; // lines whose value was outside its set and took the default
};

// The file's bytes as the program writes them.
QByteArray formatRigSettings(const RigSettingsRecord &record);
// Reads the 14 items, each from its own line, over `record`, whose RigType
// is the type stored with the program's settings. A value outside its set
// takes the window's default (a radio type not in the list the stored type,
// or "None") and the reading goes on. At the first line that is damaged or
// missing the reading stops: the items before it stand, and the rest are
// those of the radio type's preset (presetFrom), the stored type's when
// item 11 was not read.
RigSettingsLoad parseRigSettings(const QByteArray &data, RigSettingsRecord &record);
// The same from the working folder; a missing file leaves every item to the
// stored type's preset.
RigSettingsLoad ReadRigSettings(const QString &workDir, RigSettingsRecord &record);
// The items from `firstItem` on as the record's radio type presets them (a
// type that is not one of the list becomes "None"): the serial values the
// preset names, the poll strings, the settings text and "Convert to Hex";
// port, power, poll rate, "Use Frequency" and "Mode by" keep their values.
// When both poll strings end up empty the preset's are taken, so that a cut
// file does not leave a listed radio without its strings.
void presetFrom(int firstItem, RigSettingsRecord &record);
bool WriteRigSettings(const QString &workDir, const RigSettingsRecord &record);

// What choosing a type in the list fills in. Empty optionals keep the
// window's selection.
struct RigPreset {
    std::optional<QString> baud;
    std::optional<QString> dataBits;
    std::optional<QString> stopBits;
    std::optional<QString> parity;
    QString freqPoll;
    QString modePoll;
    bool convertToHex = false;
    bool icomNote = false;
};
RigPreset rigPreset(RadioType type);
// Applies a type's preset: the strings are emptied and the hex box cleared
// first, then the preset's values go in. Port, power and poll rate stay.
void applyPreset(RadioType type, RigSettingsRecord &record);

// The rig window's frequency caption: "###.####0" (14.025 shows 14.02500,
// 0.5 shows .50000).
QString formatRigFrequency(float mhz);

// The note to Icom users, shown for the Icom types.
QString icomNoteText();

} // namespace pal::rig
