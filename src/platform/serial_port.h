#pragma once
// A serial port as the program's device code sees it. The real one is on
// the terminal interface (in the devices library); tests use a fake.

#include "platform/status.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace pal {

struct SerialSettings {
    QString device;          // a path such as /dev/ttyUSB0 (see PortMap)
    int baud = 9600;
    int dataBits = 8;        // 5 to 8
    char parity = 'N';       // 'N', 'E', 'O', 'M', 'S'
    int stopBits = 1;        // 1 or 2 (3 means one and a half)
    // Flow control: RTS/CTS, XON/XOFF, or both at once.
    bool hardwareFlow = false;
    bool softwareFlow = false;
    // What the port serves in this program ("rig port"), for the message of
    // another use that finds it held.
    QString use;
};

class SerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialPort() override = default;

    // Opens the port and sets DTR and RTS low at once. A line that the device
    // cannot set gives a warning status; the port is open all the same. On a
    // failure the port stays closed.
    virtual Status open(const SerialSettings &settings) = 0;
    // Closes the port once the bytes written have left it (a port held up by
    // its handshake only for a while, then they are dropped).
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Switch a line in any flow control mode. A device without modem lines
    // gives a warning; a device that fails to take the change, a failure.
    virtual Status setDtr(bool on) = 0;
    virtual Status setRts(bool on) = 0;

    // Queues bytes for sending; the number queued, or -1.
    virtual qint64 write(const QByteArray &data) = 0;
    // Bytes still waiting in the output queue (0 when all have gone out).
    virtual qint64 bytesToWrite() const = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    // Drops what has been received and not read yet.
    virtual void clearInput() = 0;

signals:
    void readyRead();
    // The port failed while open (unplugged, I/O error); it has been closed.
    void failed(const pal::Status &status);
};

} // namespace pal
