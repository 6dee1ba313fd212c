#pragma once
// The end of a serial port's life. A close gives the output a bounded time
// to leave on the window thread: what Qt, the driver and the UART still
// hold, at the port's speed, and never more than two seconds. What the
// kernel must still finish after that (the last close of a descriptor
// whose output is queued waits in the kernel up to the port's closing
// wait, 30 s by default, and a USB adapter's queue is one that a flush
// cannot empty) finishes on a worker that ends with that wait. The port's
// lock file stays until its descriptor is really closed, so that a new open
// meanwhile is refused as busy instead of mixing with the old queue.

#include "platform/devices/serial_hold.h"
#include "platform/status.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace pal {

// The longest a close waits on the window thread.
constexpr int CloseWaitLimitMs = 2000;
// The longest single sleep while a close waits, so that the output is seen
// gone soon.
constexpr int CloseWaitSliceMs = 5;
// What a UART or adapter may hold beyond the driver's count: a 16550's
// FIFO is 16 bytes, later UARTs' and USB adapters' larger.
constexpr int HardwareQueueBytes = 64;

// The time `bytes` take on the wire at `baud`, `bitsPerChar` bits a
// character (start, data, parity and stop bits), in milliseconds.
qint64 wireTimeMs(qint64 bytes, int bitsPerChar, int baud);

// How long a close waits for `queued` bytes (Qt's buffer and the driver's
// count) and the hardware's queue to leave, with a margin: at most
// CloseWaitLimitMs.
int closeWaitMs(qint64 queued, int bitsPerChar, int baud);

// The clock a close keeps its deadline by; tests give one that moves only
// when the close waits.
class WaitClock {
public:
    virtual ~WaitClock() = default;
    virtual qint64 nowMs() const = 0;
    virtual void sleepMs(int ms) = 0;
};

class SteadyWaitClock : public WaitClock {
public:
    qint64 nowMs() const override;
    void sleepMs(int ms) override;
};

// Bytes the driver holds for output (TIOCOUTQ); 0 when it does not tell.
int driverOutputBytes(int fd);

// Waits until the output of `fd` has left: the driver's count at 0, then
// the transmitter empty where the UART tells (TIOCSERGETLSR), else the time
// the hardware's queue takes (`hardwareMs`) after the last byte went to the
// driver (`handedOverMs`, or later while the driver still held bytes).
// Gives up at `deadlineMs`; then true only when the driver's count is 0.
bool waitForOutput(int fd, qint64 handedOverMs, int hardwareMs, qint64 deadlineMs, WaitClock &clock);

// Closes `fd`, the last descriptor of `device`, on a worker, which lets the
// device's hold go (serial_hold.h) once the close has ended.
void closeOnWorker(int fd, std::unique_ptr<SerialHold> hold, const QString &device);

// Before an open of `device` (links followed): waits a moment for a close
// of it still under way on a worker, which ends at once when its output has
// left; DeviceBusy while the kernel still waits for its queue.
Status awaitClosedPort(const QString &device);

} // namespace pal
