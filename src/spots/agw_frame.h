#pragma once
// Frames of the packet engine's TCP API. Every frame is a 36-byte header
// followed by its data:
//   0  port (one byte, three bytes reserved)
//   4  kind (one byte, one reserved)
//   6  PID (one byte, one reserved)
//   8  call from (10 bytes, NUL padded)
//  18  call to   (10 bytes, NUL padded)
//  28  data length (32 bits, little endian)
//  32  user value (32 bits, reserved)
// The decoder takes a byte stream cut anywhere and gives whole frames; a
// length beyond the engine's limit is garbage and ends the stream.

#include <QByteArray>
#include <QList>
#include <QString>

namespace pal {

struct AgwFrame {
    quint8 port = 0;
    char kind = 0;
    quint8 pid = 0;
    QString callFrom;
    QString callTo;
    QByteArray data;

    bool operator==(const AgwFrame &) const = default;
};

namespace agw {

constexpr int HeaderSize = 36;
// No engine sends a frame larger than this; a longer length means the stream
// is out of step.
constexpr quint32 MaxDataLength = 65536;
constexpr int CallFieldSize = 10;

QByteArray encode(const AgwFrame &frame);

// Frames the client sends.
AgwFrame registerCall(const QString &ownCall);              // 'X'
AgwFrame toggleMonitoring();                                // 'm'
AgwFrame askPortInfo();                                     // 'G'
AgwFrame connectTo(const QString &ownCall, const QString &target);      // 'C'
AgwFrame disconnectFrom(const QString &ownCall, const QString &target); // 'd'
AgwFrame sendData(const QString &ownCall, const QString &target, const QByteArray &data); // 'D'

// The answer to a registration: one data byte, 1 when the engine took it.
bool registrationAccepted(const AgwFrame &answer);

// The data of a frame as text: one byte one character (Latin-1), the
// trailing NUL the engine counts in the length removed.
QString dataText(const AgwFrame &frame);

class Decoder {
public:
    // Adds bytes and returns the frames they complete.
    QList<AgwFrame> feed(const QByteArray &bytes);
    // True once a header held an impossible length; nothing more is decoded.
    bool broken() const { return m_broken; }
    void reset();
    int pendingBytes() const { return int(m_buffer.size()); }

private:
    QByteArray m_buffer;
    bool m_broken = false;
};

} // namespace agw
} // namespace pal
