#pragma once
// A WinKeyer of our own for tests: it takes the host's bytes and answers as
// the keyer's host protocol says: the echo test, the version byte on host
// open, status bytes when it starts and stops sending, and the echo of each
// character as it starts keying it, at the speed set. Time comes from a
// scheduler, so with the FakeScheduler a test moves it on.

#include "platform/scheduler.h"
#include "support/fake_devices.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace pal::test {

class FakeWinKeyer {
public:
    FakeWinKeyer(Scheduler &scheduler, std::function<void(const QByteArray &)> toHost);
    ~FakeWinKeyer();

    // Bytes from the host.
    void fromHost(const QByteArray &bytes);

    quint8 version = 23;
    // A stalled keyer takes everything and never answers.
    bool answers = true;
    // Buffer fill at which the keyer raises XOFF.
    int xoffAt = 85;

    // What the keyer was told and did.
    QByteArray received;   // every byte from the host
    bool hostOpen = false;
    int wpm = 0;
    int weight = -1, lead = -1, tail = -1, ratio = -1, pinConfig = -1, mode = -1;
    QString keyed;         // characters keyed, merged pairs in <..>
    int clears = 0;
    int buffered() const { return int(m_buffer.size()); }

private:
    void command(quint8 first);
    int paramCount(quint8 cmd, quint8 sub) const;
    void startNext();
    void status(bool asked = false);
    static int units(QChar c);

    Scheduler &m_scheduler;
    std::function<void(const QByteArray &)> m_toHost;
    QByteArray m_cmd;      // a command still waiting for its parameters
    QStringList m_buffer;  // characters waiting, a merged pair as one entry
    bool m_busy = false;
    quint8 m_lastStatus = 0xC0;
    Scheduler::TimerId m_timer = 0;
};

// A fake serial port whose far end is a FakeWinKeyer.
class WinKeyerSerialPort : public FakeSerialPort {
    Q_OBJECT
public:
    static constexpr int ByteMs = 9;
    explicit WinKeyerSerialPort(Scheduler &scheduler);
    ~WinKeyerSerialPort() override { *m_alive = false; }
    qint64 write(const QByteArray &data) override;

private:
    // Bytes still on the line are not delivered to a port that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    FakeWinKeyer keyer;
};

// Devices whose serial ports lead to fake keyers.
class WinKeyerDevices : public FakeDevices {
public:
    std::unique_ptr<SerialPort> makeSerialPort() override;
    std::vector<WinKeyerSerialPort *> keyerPorts;
    // Set before the port is opened: the keyer of the next port.
    std::function<void(FakeWinKeyer &)> setUp;
    // What the ports made answer to an open, and to a DTR or RTS change.
    Status openStatus;
    Status lineStatus;
};

} // namespace pal::test
