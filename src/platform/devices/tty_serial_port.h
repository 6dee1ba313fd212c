#pragma once
// The serial port on the terminal interface, read and written through the
// event loop (socket notifiers on the window thread).
//
// An open takes the device's lock file first (port_lock.h: another
// program's live lock is refused, a stale one taken over), then opens the
// device, makes it exclusive and sets DTR and RTS low at once (Linux raises
// them on open); a device without modem lines (a pseudo-terminal) gives a
// warning, not a failure. The lines can be set in every flow control mode.
// Flow control is RTS/CTS, XON/XOFF or both.
//
// The settings are built from the program's alone (serial_settings.h) and
// set in one step, the speed included. Closing gives the last bytes a
// bounded time to leave before the port's settings from before the open,
// a custom speed included, come back (serial_close.h): what is still
// queued after that is flushed, or, where a flush cannot empty it, left to
// the kernel's closing wait on a worker, with the port's own settings kept,
// so that it never leaves at the old speed. The exclusive flag is cleared
// before the descriptor closes, the lock file only once it has.

#include "platform/devices/port_termios.h"
#include "platform/devices/serial_close.h"
#include "platform/devices/serial_hold.h"
#include "platform/serial_port.h"

#include <QStringList>
#include <memory>

class QSocketNotifier;

namespace pal {

class TtySerialPort : public SerialPort {
    Q_OBJECT
public:
    // `clock` times the waits of a close (the steady clock when null).
    explicit TtySerialPort(QObject *parent = nullptr, std::unique_ptr<WaitClock> clock = nullptr);
    ~TtySerialPort() override;

    // The serial devices present on this machine ("/dev/ttyUSB0", ...).
    static QStringList presentPorts();

    Status open(const SerialSettings &settings) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    Status setDtr(bool on) override;
    Status setRts(bool on) override;
    qint64 write(const QByteArray &data) override;
    qint64 bytesToWrite() const override;
    QByteArray readAll() override;
    qint64 bytesAvailable() const override;
    void clearInput() override;

private:
    // Sets the port up once its descriptor is held.
    Status setUp();
    // Switches the lines in `bits` (TIOCM_DTR, TIOCM_RTS) on or off.
    Status modemLines(int bits, bool on);
    int bitsPerChar() const;
    void onReadable();
    // Hands the buffer to the driver as far as it takes it; false when the
    // device fails (errno says why).
    bool writeBuffered();
    // The device failed: the port closes and says so.
    void fail(const Status &status);
    // Closes the port, giving its output until `deadlineMs` to leave.
    void shut(qint64 deadlineMs);
    // Hands the buffer to the driver, as far as it takes it before
    // `deadlineMs`.
    void handOver(qint64 deadlineMs);

    std::unique_ptr<WaitClock> m_clock;
    int m_fd = -1;
    std::unique_ptr<SerialHold> m_hold;
    QSocketNotifier *m_readable = nullptr;
    QSocketNotifier *m_writable = nullptr;
    QByteArray m_readBuffer;
    QByteArray m_writeBuffer;
    PortTermios m_before; // the settings the port had before the open, its speeds included
    QString m_realDevice; // the device the path names, links followed
    SerialSettings m_settings;
    qint64 m_handedOverMs = 0; // when bytes last went to the driver
    quint64 m_opening = 0;     // counts the opens, so that a late word of a failure finds its own
};

} // namespace pal
