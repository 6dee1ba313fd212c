/*
 * Implements the fake devices and the fake scheduler. The scheduler keeps its timers in a map
 * ordered by id and moves its own clock only in advance(); turn() fires what is already due. Each
 * fake device records what the program does to it in public fields and returns the statuses a test
 * put there. Test-side calls such as receive(), fail(), accept() and hangUp() update that state
 * and then emit the device's signals. The factory hands ownership to the caller and keeps only raw
 * pointers for the test.
 */
#include "support/fake_devices.h"

#include <QFileInfo>

namespace pal::test {

// --- scheduler ---

Scheduler::TimerId FakeScheduler::add(int ms, int interval, std::function<void()> fn)
{
    // Ids start at 1 and only grow, so map order is creation order, which advance() uses to break
    // ties; a negative delay is treated as 0.
    const TimerId id = m_next++;
    m_timers.emplace(id, Timer{m_now + qMax(0, ms), interval, std::move(fn)});
    return id;
}

Scheduler::TimerId FakeScheduler::after(int ms, std::function<void()> fn) { return add(ms, 0, std::move(fn)); }

Scheduler::TimerId FakeScheduler::every(int ms, std::function<void()> fn)
{
    // every(0) repeats each millisecond rather than every 0 ms, so a repeating timer can never
    // fall due again at the same instant.
    return add(ms, qMax(1, ms), std::move(fn));
}

void FakeScheduler::cancel(TimerId id) { m_timers.erase(id); }

// The search starts over after each callback, because callbacks may add or cancel timers; one
// added with a due time before `end` still fires within this call. Example: at 0 with after(30)
// and every(20), advance(50) fires at 20, 30 and 40, then leaves the time at 50.
void FakeScheduler::advance(qint64 ms)
{
    const qint64 end = m_now + qMax<qint64>(0, ms);
    for (;;) {
        // The earliest due timer; ties go to the one made first.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        // Moving the clock to the due time first lets a callback read the time it was due at from
        // nowMs().
        m_now = next->second.due;
        const TimerId id = next->first;
        // The function is copied before a one-shot's entry is erased, since the erase would
        // destroy it while it is still needed.
        std::function<void()> fn = next->second.fn;
        // A repeating timer is moved on before its callback runs, so the callback can cancel it.
        if (next->second.interval > 0)
            next->second.due += next->second.interval;
        else
            m_timers.erase(next);
        fn(); // may cancel or add timers
        (void)id;
    }
    m_now = end;
}

int FakeScheduler::turn()
{
    // Ids are gathered first, so timers that callbacks add wait for the next turn.
    std::vector<TimerId> due;
    for (const auto &[id, timer] : m_timers)
        if (timer.due <= m_now)
            due.push_back(id);
    int fired = 0;
    for (TimerId id : due) {
        auto it = m_timers.find(id);
        if (it == m_timers.end()) // cancelled by an earlier one
            continue;
        std::function<void()> fn = it->second.fn;
        if (it->second.interval > 0)
            it->second.due += it->second.interval;
        else
            m_timers.erase(it);
        fn();
        ++fired;
    }
    return fired;
}

// --- serial port ---

Status FakeSerialPort::open(const SerialSettings &s)
{
    // The settings and the open count are recorded even when the open fails.
    settings = s;
    ++openCount;
    if (!openStatus.ok())
        return openStatus;
    opened = true;
    dtr = rts = false;
    // A successful open starts both lines low and logs that.
    lineLog << QStringLiteral("DTR 0") << QStringLiteral("RTS 0");
    return openStatus;
}

Status FakeSerialPort::setDtr(bool on)
{
    if (!opened)
        return {StatusCode::NotOpen, QStringLiteral("The port is not open.")};
    // Unlike open(), which goes by ok(), this check goes by the code, so a warning also leaves the
    // line unchanged and is returned.
    if (lineStatus.code() != StatusCode::Ok)
        return lineStatus;
    dtr = on;
    lineLog << QStringLiteral("DTR %1").arg(on ? 1 : 0);
    return Status::success();
}

Status FakeSerialPort::setRts(bool on)
{
    if (!opened)
        return {StatusCode::NotOpen, QStringLiteral("The port is not open.")};
    if (lineStatus.code() != StatusCode::Ok)
        return lineStatus;
    rts = on;
    lineLog << QStringLiteral("RTS %1").arg(on ? 1 : 0);
    return Status::success();
}

// A closed port returns -1; an open one keeps every byte and claims the whole size, whatever
// pendingOutput says.
qint64 FakeSerialPort::write(const QByteArray &data)
{
    if (!opened)
        return -1;
    written += data;
    return data.size();
}

QByteArray FakeSerialPort::readAll()
{
    QByteArray out;
    // The swap hands over the buffered bytes and leaves `input` empty.
    out.swap(input);
    return out;
}

void FakeSerialPort::receive(const QByteArray &bytes)
{
    // Bytes are stored before the signal, so a slot that calls readAll() finds them.
    input += bytes;
    emit readyRead();
}

void FakeSerialPort::fail(const Status &status)
{
    // The port closes before the signal, so a handler already sees isOpen() false.
    opened = false;
    emit failed(status);
}

// --- TCP stream ---

void FakeTcpStream::connectToHost(const QString &h, quint16 p)
{
    // Nothing connects here; the test then decides with accept() or refuse().
    host = h;
    port = p;
    connecting = true;
}

qint64 FakeTcpStream::write(const QByteArray &data)
{
    if (!open)
        return -1;
    written += data;
    return data.size();
}

QByteArray FakeTcpStream::readAll()
{
    QByteArray out;
    out.swap(input);
    return out;
}

void FakeTcpStream::accept()
{
    connecting = false;
    open = true;
    emit connected();
}

void FakeTcpStream::refuse(const Status &status)
{
    connecting = false;
    open = false;
    emit failed(status);
}

void FakeTcpStream::receive(const QByteArray &bytes)
{
    input += bytes;
    emit readyRead();
}

void FakeTcpStream::hangUp()
{
    open = false;
    emit disconnected();
}

// --- parallel port ---

Status FakeParallelPort::open(const QString &d)
{
    // The device name is kept even when the open fails; a good open starts the control value at 0.
    device = d;
    if (!openStatus.ok())
        return openStatus;
    opened = true;
    value = 0;
    return openStatus;
}

Status FakeParallelPort::writeControl(quint8 v)
{
    if (!opened)
        return {StatusCode::NotOpen, QStringLiteral("The port is not open.")};
    value = v;
    // Each value is kept in order, while control() reports only the last.
    writes.push_back(v);
    return Status::success();
}

// --- audio ---

Status FakeAudioPlayer::play(const QString &path)
{
    // Each path is recorded before the status check, so a failed play also shows up in `played`.
    played << path;
    if (!playStatus.ok())
        return playStatus;
    isPlaying = true;
    return playStatus;
}

void FakeAudioPlayer::stop()
{
    // Only stopping something that was playing is counted.
    if (isPlaying)
        ++stops;
    isPlaying = false;
}

void FakeAudioPlayer::finish()
{
    isPlaying = false;
    emit finished();
}

void FakeAudioPlayer::fail(const Status &status)
{
    isPlaying = false;
    emit failed(status);
}

// --- factory ---

std::unique_ptr<SerialPort> FakeDevices::makeSerialPort()
{
    auto p = std::make_unique<FakeSerialPort>();
    // The vector keeps only a pointer; the caller's unique_ptr decides how long the fake lives.
    serialPorts.push_back(p.get());
    return p;
}

std::unique_ptr<TcpStream> FakeDevices::makeTcpStream()
{
    auto p = std::make_unique<FakeTcpStream>();
    tcpStreams.push_back(p.get());
    return p;
}

std::unique_ptr<ParallelPort> FakeDevices::makeParallelPort()
{
    auto p = std::make_unique<FakeParallelPort>();
    parallelPorts.push_back(p.get());
    return p;
}

std::unique_ptr<AudioPlayer> FakeDevices::makeAudioPlayer()
{
    auto p = std::make_unique<FakeAudioPlayer>();
    audioPlayers.push_back(p.get());
    return p;
}

} // namespace pal::test
