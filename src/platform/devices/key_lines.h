#pragma once
// The real keying and push-to-talk lines: a serial port's RTS or DTR line set
// with TIOCMBIS/TIOCMBIC on the raw descriptor (no serial driver object, so
// the keying thread may write it), and a parallel port's control register
// through Linux ppdev. Every open line is listed with the key-up guard, so a
// signal that ends the program drops it, and a line whose device fails
// closes itself.

#include "platform/key_line.h"
#include "platform/devices/key_up_guard.h"
#include "platform/devices/serial_hold.h"
#include "platform/parallel_port.h"

#include <memory>
#include <optional>

namespace pal {

// The parallel port's control register through ppdev (/dev/parportN).
class PpdevParallelPort : public ParallelPort {
public:
    ~PpdevParallelPort() override { close(); }
    Status open(const QString &device) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    Status writeControl(quint8 value) override;
    quint8 control() const override { return m_control; }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    quint8 m_control = 0;
};

// A serial port's RTS or DTR line. The port is held as the serial port
// class holds its ports (lock file and exclusive descriptor): on a real UART
// every open raises both lines, which would key the transmitter, so a port
// that another program, or this program's rig port, holds is not opened.
//
// While open, the port hangs up on its last close (HUPCL: the kernel drops
// DTR and RTS when the program dies without putting the key up itself, on
// kill -9, a crash or an abort) and waits for no carrier (CLOCAL). An orderly
// close puts the lines up first and then gives the port back the two flags
// the operator had set (a keyer that resets when DTR moves is often run with
// HUPCL off).
class SerialKeyLine : public KeyLine {
public:
    // The modem-line call: ioctl(fd, TIOCMBIS or TIOCMBIC, &bits). Tests put
    // a recorder here, as a pseudo-terminal carries no modem lines.
    using ModemIoctl = keyupguard::ModemIoctl;
    static int systemModemIoctl(int fd, unsigned long request, int *bits);

    SerialKeyLine(KeyLineKind kind, QString device, ModemIoctl ioctlFn = &systemModemIoctl);
    ~SerialKeyLine() override { close(); }

    Status open() override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    KeyLineKind kind() const override { return m_kind; }
    QString device() const override { return m_device; }

protected:
    Status write(bool down) override;

private:
    // A failure other than "no modem lines" closes the line.
    Status modem(unsigned long request, int bits);
    // Sets HUPCL and CLOCAL, keeping the operator's values of them.
    Status setTerminalFlags();
    // Gives the port back the operator's HUPCL and CLOCAL.
    void restoreTerminalFlags();
    // Lets the device go without touching its lines.
    void release();

    const KeyLineKind m_kind;
    const QString m_device;
    ModemIoctl m_ioctl;
    SerialHold m_hold;
    int m_fd = -1;
    int m_guardSlot = -1;
    bool m_unsupported = false; // the device carries no modem lines
    std::optional<unsigned> m_operatorFlags; // HUPCL and CLOCAL as found at the open
};

class ParallelKeyLine : public KeyLine {
public:
    // `port` is the control register's driver (ppdev when null; tests give
    // a recording one).
    explicit ParallelKeyLine(QString device, std::unique_ptr<ParallelPort> port = nullptr);
    ~ParallelKeyLine() override { close(); }

    Status open() override;
    void close() override;
    bool isOpen() const override { return m_port->isOpen(); }
    KeyLineKind kind() const override { return KeyLineKind::Parallel; }
    QString device() const override { return m_device; }

protected:
    // A write the port refuses closes the line.
    Status write(bool down) override;

private:
    void release();

    const QString m_device;
    std::unique_ptr<ParallelPort> m_port;
    int m_guardSlot = -1;
};

class RealKeyLineFactory : public KeyLineFactory {
public:
    explicit RealKeyLineFactory(SerialKeyLine::ModemIoctl modemIoctl = &SerialKeyLine::systemModemIoctl)
        : m_modemIoctl(modemIoctl)
    {
    }
    std::unique_ptr<KeyLine> makeKeyLine(KeyLineKind kind, const QString &device) override;

private:
    SerialKeyLine::ModemIoctl m_modemIoctl;
};

} // namespace pal
