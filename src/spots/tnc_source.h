#pragma once
// The TNC source: a packet TNC on a serial port. Its text is cut into lines
// and each line goes through the common receive rules; the operator's lines
// and the TNC's command-mode character go out on the port. The port number
// becomes a device through the port map.

#include "platform/devices.h"
#include "platform/dialogs.h"
#include "platform/port_map.h"
#include "spots/spot_source.h"
#include "spots/tnc_lines.h"

#include <functional>
#include <memory>

namespace pal {

// The serial settings of a TNC open, from the settings string
// ("9600,N,8,1"), the handshaking number (1 None, 2 Xon Xoff, 3 RTS,
// 4 RTS OnOff: RTS/CTS together with XON/XOFF) and the device. Nothing when
// the string cannot be read.
std::optional<SerialSettings> tncSerialSettings(const QString &commSettings, int handshaking, const QString &device);

class TncSource : public SpotSource {
    Q_OBJECT
public:
    static inline const QString OpenMarker = QStringLiteral("** TNC Serial Port Open **\r\n\r\n");
    static inline const QString FailMarker = QStringLiteral("** Unable to open TNC Serial Port **\r\n\r\n");
    static inline const QString FailTitle = QStringLiteral("Invalid Comm Settings.");
    static inline const QString FailText = QStringLiteral(
        "The comm port that you selected for DX Spotting is either in use, invalid or the settings that you have "
        "selected are invalid.  Please select another combination or choose None for your DX Spot selection.");

    // `showWindow` shows the spot source window (not modal) after a failed
    // open, so the operator can pick other settings.
    TncSource(SpotSourceHost &host, Devices &devices, const PortMap &ports, Dialogs &dialogs,
              std::function<void()> showWindow, QObject *parent = nullptr);
    ~TncSource() override;

    QString name() const override { return QStringLiteral("TNC"); }
    void open(SpotSourceSettings &settings) override;
    void close() override;
    bool isOpen() const override;
    // The line followed by CR, while the port is open.
    void send(const QString &text) override;
    // Reads what the port holds and hands on the lines it completes.
    void poll() override;

    // The command-mode character, given as one or two hexadecimal digits
    // ("03", blanks around them allowed) as the settings keep it; false when
    // the port is closed or the text is not that.
    bool sendCommandCharacter(const QString &hex);

private:
    // Tells why the port could not be opened and gives it up.
    void fail(const Status &reason);
    // Writes a note to the receive log, framed as the markers are.
    void appendNote(QString note);
    Status serialSettingsRefused(const SpotSourceSettings &settings) const;
    void onPortFailed(const Status &status);

    Devices &m_devices;
    const PortMap &m_ports;
    Dialogs &m_dialogs;
    std::function<void()> m_showWindow;
    std::unique_ptr<SerialPort> m_port;
    TncLineCutter m_lines;
};

} // namespace pal
