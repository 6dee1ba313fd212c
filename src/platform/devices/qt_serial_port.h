#pragma once
// The serial port on QSerialPort. DTR and RTS go low in the same call that
// opens the port (Linux raises them on open) and are set in every flow
// control mode, RTS/CTS included; a device without modem lines (a
// pseudo-terminal) gives a warning, not a failure. Flow control is RTS/CTS,
// XON/XOFF or both (the last set on the terminal interface directly).
// Closing gives the last bytes a bounded time to leave before the port's
// old settings come back (platform/devices/serial_close.h): what is still
// queued after that is flushed, or, where a flush cannot empty it, left to
// the kernel's closing wait on a worker with the old settings not put back,
// so that it never leaves at their speed.

#include "platform/serial_port.h"
#include "platform/devices/serial_close.h"

#include <QStringList>
#include <memory>

class QSerialPort;

namespace pal {

class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    // `clock` times the waits of a close (the steady clock when null).
    explicit QtSerialPort(QObject *parent = nullptr, std::unique_ptr<WaitClock> clock = nullptr);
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
    int bitsPerChar() const;
    // Closes the port, giving its output until `deadlineMs` to leave.
    void shut(qint64 deadlineMs);
    // Hands what Qt still holds to the driver, as far as the driver takes
    // it before `deadlineMs`.
    void handOver(qint64 deadlineMs);
    QSerialPort *m_port;
    std::unique_ptr<WaitClock> m_clock;
    QString m_device;
    QString m_realDevice; // the device the path names, links followed
    SerialSettings m_settings;
    qint64 m_handedOverMs = 0; // when bytes last went to the driver
};

} // namespace pal
