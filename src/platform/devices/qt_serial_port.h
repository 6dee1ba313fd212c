#pragma once
// The serial port on QSerialPort. DTR and RTS go low in the same call that
// opens the port (Linux raises them on open) and are set in every flow
// control mode, RTS/CTS included; a device without modem lines (a
// pseudo-terminal) gives a warning, not a failure. Flow control is RTS/CTS,
// XON/XOFF or both (the last set on the terminal interface directly).
// Closing waits until the last bytes are on the wire before the port's old
// settings come back; a port held up by its handshake gets a time limit and
// then has its output dropped, so a close never blocks for long.

#include "platform/serial_port.h"

#include <QStringList>

class QSerialPort;

namespace pal {

class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject *parent = nullptr);
    ~QtSerialPort() override;

    // The serial devices present on this machine ("/dev/ttyUSB0", ...).
    static QStringList presentPorts();

    Status open(const SerialSettings &settings) override;
    void close() override;
    bool isOpen() const override;
    Status setDtr(bool on) override;
    Status setRts(bool on) override;
    qint64 write(const QByteArray &data) override;
    qint64 bytesToWrite() const override;
    QByteArray readAll() override;
    qint64 bytesAvailable() const override;
    void clearInput() override;

private:
    Status lastError(const QString &what) const;
    // Switches the lines in `bits` (TIOCM_DTR, TIOCM_RTS) on or off.
    Status modemLines(int bits, bool on);
    // How long a close waits for the output to leave, at the port's speed.
    int drainLimitMs() const;
    QSerialPort *m_port;
    QString m_device;
    SerialSettings m_settings;
};

} // namespace pal
