#include "platform/devices/serial_close.h"

#include "platform/crash_stack.h"
#include "platform/devices/serial_hold.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pal {

namespace {

constexpr char WorkerName[] = "serial close";

// The closes under way on workers. The program's end waits for them, as the
// kernel would make it wait for the descriptors anyway.
class PendingCloses {
public:
    ~PendingCloses()
    {
        std::unique_lock lock(m_mutex);
        reapEnded();
        for (Close &c : m_closes) {
            lock.unlock();
            c.worker.join();
            lock.lock();
        }
    }

    void start(int fd, std::unique_ptr<SerialHold> hold, const QString &device)
    {
        std::unique_lock lock(m_mutex);
        reapEnded();
        Close &c = m_closes.emplace_back();
        c.device = device;
        c.owner = ::getpid();
        std::shared_ptr<SerialHold> held(std::move(hold));
        try {
            c.worker = std::thread([this, fd, held, ended = &c.ended] {
                const CrashStack crashStack;
                held->close(fd);
                {
                    std::lock_guard lock(m_mutex);
                    *ended = true;
                }
                m_changed.notify_all();
            });
            pthread_setname_np(c.worker.native_handle(), WorkerName);
        } catch (const std::system_error &) {
            // No thread to be had: the close waits here.
            m_closes.pop_back();
            lock.unlock();
            held->close(fd);
        }
    }

    bool waitFor(const QString &device, int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            return std::none_of(m_closes.begin(), m_closes.end(), [&](const Close &c) {
                return !c.ended && c.device == device && c.owner == ::getpid();
            });
        });
    }

private:
    struct Close {
        QString device;
        std::thread worker;
        pid_t owner = 0; // the process whose worker it is
        bool ended = false;
    };

    // Joins the workers that have ended (under the lock). A forked child's
    // copy of its parent's closes names threads that are not its own (their
    // handles may even match threads it makes later): it lets them go
    // unjoined, their handles kept where nothing touches them.
    void reapEnded()
    {
        const pid_t self = ::getpid();
        for (auto it = m_closes.begin(); it != m_closes.end();) {
            if (it->owner != self) {
                new std::thread(std::move(it->worker)); // never joined, never freed
            } else if (it->ended) {
                it->worker.join();
            } else {
                ++it;
                continue;
            }
            it = m_closes.erase(it);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Close> m_closes; // a list: each worker keeps its own entry's flag
};

PendingCloses &pendingCloses()
{
    static PendingCloses closes;
    return closes;
}

} // namespace

qint64 wireTimeMs(qint64 bytes, int bitsPerChar, int baud)
{
    return bytes * bitsPerChar * 1000 / std::max(1, baud);
}

int closeWaitMs(qint64 queued, int bitsPerChar, int baud)
{
    const qint64 ms = wireTimeMs(std::max<qint64>(0, queued) + HardwareQueueBytes, bitsPerChar, baud) + 100;
    return int(std::min<qint64>(ms, CloseWaitLimitMs));
}

qint64 SteadyWaitClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyWaitClock::sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int driverOutputBytes(int fd)
{
    int queued = 0;
    return ::ioctl(fd, TIOCOUTQ, &queued) == 0 ? std::max(0, queued) : 0;
}

bool waitForOutput(int fd, qint64 handedOverMs, int hardwareMs, qint64 deadlineMs, WaitClock &clock)
{
    qint64 lastHeld = handedOverMs;
    for (;;) {
        const qint64 now = clock.nowMs();
        const int driver = driverOutputBytes(fd);
        if (driver > 0) {
            lastHeld = now;
        } else {
            unsigned status = 0;
            if (::ioctl(fd, TIOCSERGETLSR, &status) == 0) {
                if (status & TIOCSER_TEMT)
                    return true;
            } else if (now >= lastHeld + hardwareMs) {
                return true;
            }
        }
        if (now >= deadlineMs)
            return driver == 0;
        clock.sleepMs(int(std::min<qint64>(CloseWaitSliceMs, deadlineMs - now)));
    }
}

void closeOnWorker(int fd, std::unique_ptr<SerialHold> hold, const QString &device)
{
    pendingCloses().start(fd, std::move(hold), device);
}

Status awaitClosedPort(const QString &device)
{
    // Long enough for a close whose output has left; short for the window.
    constexpr int waitMs = 250;
    if (pendingCloses().waitFor(device, waitMs))
        return {};
    return {StatusCode::DeviceBusy, QStringLiteral("%1 is still closing: its last bytes have not left.").arg(device)};
}

} // namespace pal
