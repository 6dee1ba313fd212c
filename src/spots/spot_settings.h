#pragma once
// The spot source settings and PackSpot.txt: fourteen values, one a line.
// Some values are members that change only when a source is opened (the
// serial settings of the last TNC open), the others the state of the
// window's controls; both are here so the spot service, its window and the
// sources share one record.

#include <QByteArray>
#include <QString>

namespace pal {

// The state of the serial option groups of the window (what the operator
// has ticked); collected into the members on a TNC open.
struct SpotSerialChoice {
    QString baud = QStringLiteral("19200"); // "" = no baud option ticked
    QString parity = QStringLiteral("N");
    QString dataBits = QStringLiteral("8");
    QString stopBits = QStringLiteral("1");
    int port = 1;        // 1 to 10
    QString power = QStringLiteral("N");
    int handshaking = 1; // 1 None, 2 Xon Xoff, 3 RTS, 4 RTS OnOff
};

struct SpotSourceSettings {
    static constexpr const char *FileName = "PackSpot.txt";
    static constexpr int ValueCount = 14;

    // members, written to lines 1-7 and 9
    QString SpotBaud;
    QString SpotParity;
    QString SpotDataBits;
    QString SpotStopBits;
    quint8 SpotPort = 0;
    QString SpotPower;
    QString SpotSource; // "None", "TNC", "Telnet", "AGW Packet Engine"; empty until chosen
    quint8 SpotHandshaking = 0;

    // controls
    SpotSerialChoice serial;
    int convToHex = 0;       // line 8, kept only
    bool listDxOnly = false; // chkDX, line 10 (written, not read back)
    bool optList = false;    // line 11: true = spot list, false = band map
    QString hexChar;         // line 12, TNC command-mode character in hex
    QString telnetPort;      // line 13
    QString telnetHost;      // line 14

    // "9600,N,8,1" from the members.
    QString commSettings() const;
    // A TNC open takes the ticked serial options into the members (a group
    // without a tick leaves its member).
    void collectSerialSettings();
};

// The file's bytes (CR LF lines, texts quoted, numbers bare).
QByteArray formatSpotSettings(const SpotSourceSettings &s);

struct SpotSettingsLoad {
    bool ok = true;
    int valuesRead = 0;
    QString message; // why reading stopped (for the program's log, not shown)
};

// Reads PackSpot.txt from the folder into `s`, each value from its own line.
// The members take their values as they are read, and a damaged line or the
// end of the file stops the reading with those read so far; the controls
// change only when all fourteen were read. A value outside its set (a baud,
// parity, data bits, stop bits or power the window does not offer, a port
// outside 1 to 10, a handshaking outside 1 to 4, a source not in the list,
// a check box other than 0 or 1, a command character that is not one or two
// hexadecimal digits, a Telnet port that is not 1 to 65535) takes the
// window's design value; an empty serial value and a port or handshaking of
// 0, which a file saved before any TNC open holds, are kept. The serial
// controls follow the members.
SpotSettingsLoad LoadSpotSettings(const QString &workDir, SpotSourceSettings &s);
// Writes PackSpot.txt atomically.
bool SaveSpotSettings(const QString &workDir, const SpotSourceSettings &s, QString *error = nullptr);

} // namespace pal
