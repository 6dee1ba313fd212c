#include "keying/cw_engine.h"

#include "keying/winkeyer_link.h"
#include "platform/crash_stack.h"
#include "platform/dialogs.h"
#include "platform/port_failure.h"
#include "platform/port_map.h"
#include "platform/stop_signal.h"
#include "shell/valuecodec.h"

#include <QMetaObject>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace pal {

namespace {

const QString KeyboardCwNotice = QStringLiteral("Keyboard CW Mode is on.  Press F12 to exit.");
const QString InvalidPortText =
    QStringLiteral("The port you have selected for CW keying is invalid.  Please select another or enter 0 for none.");
const QString InvalidPortTitle = QStringLiteral("Invalid port.");

// The longest single sleep of the keying thread, so that a stop is seen soon
// even at the slowest speed.
constexpr qint64 SleepSliceNs = 20'000'000;
// Tries to run the keying thread ahead of ordinary threads (real-time
// round-robin at a low priority); without the right to do so it keeps the
// normal priority and the absolute deadlines still hold the average.
void raiseKeyingPriority()
{
    sched_param p{};
    p.sched_priority = sched_get_priority_min(SCHED_RR) + 1;
    pthread_setschedparam(pthread_self(), SCHED_RR, &p);
}

// The keying options that key a line of this program's own: RTS, DTR, printer.
bool keysALine(int option) { return option == 1 || option == 2 || option == 3; }

std::optional<int> portNumber(const QString &text)
{
    const auto v = parseNumber(text.trimmed());
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return int(std::lround(*v));
}

} // namespace

// The keying thread. It takes one character at a time from the buffer and
// keys it with absolute deadlines; it tells the window thread through queued
// calls on the engine.
class CwEngine::Worker {
public:
    struct Params {
        bool keys = true; // a line option (RTS, DTR, printer) is in effect
        std::optional<double> wpm;
        int wordSpace = 0;
    };

    Worker(CwEngine &owner, std::unique_ptr<KeyingClock> clock) : m_owner(owner), m_clock(std::move(clock))
    {
        m_thread = std::thread([this] {
            const CrashStack crashStack;
            run();
        });
        pthread_setname_np(m_thread.native_handle(), "CW keying");
    }

    ~Worker()
    {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        cv.notify_all();
        m_thread.join();
        std::lock_guard lock(lineMutex);
        if (line)
            line->close();
    }

    // Guarded by m.
    std::mutex m;
    std::condition_variable cv;
    QString buffer;
    bool running = false; // the thread drains the buffer
    bool stop = false;
    bool commitPending = false;
    bool reopenPending = false;
    bool reopened = false; // the window thread's answer: keying may go on
    Params params;

    // The key line, guarded by lineMutex (the window thread opens and closes
    // it, the keying thread writes it).
    std::mutex lineMutex;
    std::unique_ptr<KeyLine> line;

    KeyingClock &clock() { return *m_clock; }

    // The line closed itself after a failed change (its device went); a
    // line closed on purpose is gone instead.
    bool lineClosedItself()
    {
        std::lock_guard lock(lineMutex);
        return line && !line->isOpen();
    }

private:
    void run()
    {
        raiseKeyingPriority();
        // A stop signal is the window thread's to handle; here it only shows
        // as pending, which stops the keying even before that thread runs.
        stopsignal::blockInThisThread();
        // The end of the character before, while characters follow one
        // another; 0 after a pause (an empty buffer, a commit).
        qint64 nextStart = 0;
        std::unique_lock lock(m);
        for (;;) {
            if (!stop && !running)
                nextStart = 0;
            cv.wait(lock, [this] { return stop || running; });
            if (stop)
                return;
            if (stopsignal::stopRequested())
                buffer.clear(); // the program is being stopped: nothing more goes out
            if (buffer.isEmpty()) {
                running = false;
                QMetaObject::invokeMethod(&m_owner, [o = &m_owner] { o->onWorkerIdle(); }, Qt::QueuedConnection);
                continue;
            }
            const QChar c = buffer.front();
            buffer.remove(0, 1);
            const Params p = params;
            lock.unlock();

            if (c == QLatin1Char('!')) {
                commit();
                nextStart = 0;
            } else {
                nextStart = key(c, p, nextStart);
            }

            lock.lock();
            const QString remaining = buffer;
            QMetaObject::invokeMethod(
                &m_owner, [o = &m_owner, c, remaining] { o->onCharacterKeyed(c, remaining); },
                Qt::QueuedConnection);
        }
    }

    // Runs `request` on the window thread and waits until it has cleared
    // `pending`, or the engine is being destroyed.
    void askWindowThread(bool &pending, void (CwEngine::*request)())
    {
        std::unique_lock lock(m);
        pending = true;
        QMetaObject::invokeMethod(&m_owner, [o = &m_owner, request] { (o->*request)(); }, Qt::QueuedConnection);
        cv.wait(lock, [this, &pending] { return stop || !pending; });
    }

    // "!" commits on the window thread; the next character waits for it.
    void commit() { askWindowThread(commitPending, &CwEngine::onCommitRequest); }

    // A line that closed itself is opened again by the window thread
    // before the next character is keyed; false when keying is not to go
    // on (the window thread has abandoned the drain).
    bool lineReady()
    {
        if (!lineClosedItself())
            return true;
        askWindowThread(reopenPending, &CwEngine::onReopenRequest);
        std::lock_guard lock(m);
        return !stop && reopened;
    }

    bool stopping()
    {
        std::lock_guard lock(m);
        return stop;
    }

    void closeLine()
    {
        std::lock_guard lock(lineMutex);
        if (line)
            line->close();
    }

    Status write(bool down)
    {
        std::lock_guard lock(lineMutex);
        if (!line)
            return {StatusCode::NotOpen, QString()};
        // A key-down once a stop signal has come is refused by the line.
        return line->setDown(down);
    }

    // Keys one character; returns the end of its last unit.
    qint64 key(QChar c, const Params &p, qint64 nextStart)
    {
        if (!p.keys || !p.wpm)
            return nextStart;
        const QString elements = morseElementsWithSpace(c, p.wordSpace);
        if (elements.isEmpty() || !lineReady())
            return nextStart;
        const qint64 unit = unitLengthNs(*p.wpm);
        const qint64 now = m_clock->nowNs();
        // Following on: from the end of the character before, so that the
        // gaps between characters do not add up; far behind it (the thread
        // was held up), from now, so that no element is cut short.
        const qint64 start = (nextStart != 0 && now <= nextStart + unit / 4) ? qMax(now, nextStart) : now;
        qint64 deadline = start;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (!write(elements.at(i) == QLatin1Char('1')).ok()) {
                // A refused change (a key-down too, once the program is
                // being stopped) abandons the character with the key up;
                // a line that will not go up is closed, which drops it.
                if (!write(false).ok())
                    closeLine();
                return m_clock->nowNs();
            }
            deadline = start + (i + 1) * unit;
            while (m_clock->nowNs() < deadline) {
                if (stopping() || stopsignal::stopRequested()) {
                    write(false);
                    return deadline;
                }
                m_clock->sleepUntilNs(qMin(deadline, m_clock->nowNs() + SleepSliceNs));
            }
        }
        return deadline;
    }

    CwEngine &m_owner;
    std::unique_ptr<KeyingClock> m_clock;
    std::thread m_thread;
};

CwEngine::CwEngine(KeyerSettings &keyer, KeyLineFactory &lines, const PortMap &ports, Scheduler &scheduler,
                   Dialogs &dialogs, std::unique_ptr<KeyingClock> clock, QObject *parent)
    : QObject(parent), m_keyer(keyer), m_lines(lines), m_ports(ports), m_scheduler(scheduler), m_dialogs(dialogs)
{
    if (!clock)
        clock = std::make_unique<MonotonicKeyingClock>();
    m_worker = std::make_unique<Worker>(*this, std::move(clock));
    pushParams();
}

CwEngine::~CwEngine()
{
    if (m_repeatTimer)
        m_scheduler.cancel(m_repeatTimer);
    m_worker.reset(); // stops the thread, then puts the key up and closes the line
}

int CwEngine::cwKeyingOption() const { return m_keyer.CwKeyingOption; }

QString CwEngine::cwSpeedText() const { return m_keyer.cw.Speed; }

void CwEngine::pushParams()
{
    Worker::Params p;
    const int option = cwKeyingOption();
    p.keys = keysALine(option);
    p.wpm = cwSpeedWpm(m_keyer.cw.Speed);
    p.wordSpace = cwWordSpace(m_keyer.cw.WordSpace);
    std::lock_guard lock(m_worker->m);
    m_worker->params = p;
}

void CwEngine::settingsChanged() { pushParams(); }

QString CwEngine::cwBuffer() const
{
    std::lock_guard lock(m_worker->m);
    return m_worker->buffer;
}

void CwEngine::appendText(const QString &text)
{
    std::lock_guard lock(m_worker->m);
    m_worker->buffer += text;
}

void CwEngine::replaceText(const QString &text)
{
    std::lock_guard lock(m_worker->m);
    m_worker->buffer = text;
}

void CwEngine::appendToCwBuffer(QChar c) { appendText(QString(c)); }

bool CwEngine::removeLastCwChar()
{
    std::lock_guard lock(m_worker->m);
    if (m_worker->buffer.isEmpty())
        return false;
    m_worker->buffer.chop(1);
    return true;
}

void CwEngine::clearCwBuffer() { replaceText(QString()); }

void CwEngine::cwSpeedUp()
{
    if (auto next = cwSpeedStep(m_keyer.cw.Speed, +1)) {
        m_keyer.cw.Speed = *next;
        pushParams();
        emit speedChanged(*next);
    }
}

void CwEngine::cwSpeedDown()
{
    if (auto next = cwSpeedStep(m_keyer.cw.Speed, -1)) {
        m_keyer.cw.Speed = *next;
        pushParams();
        emit speedChanged(*next);
    }
}

void CwEngine::endCwRepeat()
{
    m_repeatOn = false;
    if (m_repeatTimer) {
        m_scheduler.cancel(m_repeatTimer);
        m_repeatTimer = 0;
    }
}

void CwEngine::fKeyCw(int keyCode)
{
    clearCwBuffer();
    if (m_winKeyer)
        m_winKeyer->dropPending();
    if (cwKeyingOption() == 0)
        return;
    if ((keyCode < 112 || keyCode > 124) && !m_keyboardCwMode)
        return;
    QString message;
    if (keyCode == 112) {
        const auto interval = repeatIntervalMs(m_keyer.cw.RepeatSeconds);
        if (!interval)
            return;
        if (*interval > 0)
            m_repeatOn = true;
    }
    if (const auto index = cwMessageIndex(keyCode))
        message = m_keyer.cw.Messages[size_t(*index)];
    if (keyCode < 112 && m_keyboardCwMode)
        message = QChar(char16_t(keyCode)).toUpper();
    if (message.isEmpty())
        return;
    const KeyerTarget::Snapshot values = m_target ? m_target->keyerSnapshot() : KeyerTarget::Snapshot{};
    replaceText(expandCwWildcards(message, values, m_abbreviate));
    LoopThroughCWBuffer();
}

void CwEngine::LoopThroughCWBuffer()
{
    const int option = cwKeyingOption();
    if (option == 5) {
        const QString text = cwBuffer();
        if (text.contains(QLatin1Char('!')) && m_target && !m_target->keyerSnapshot().call.isEmpty()) {
            emit commitRequested();
            m_target->commitFromKeyer();
        }
        clearCwBuffer();
        if (m_winKeyer)
            m_winKeyer->transmit(text);
        // The repeat interval starts once the keyer has taken the message.
        if (m_repeatOn && m_winKeyer)
            m_winKeyer->afterHandOver([this] {
                if (m_repeatOn)
                    onRepeatArm();
            });
        else if (m_repeatOn)
            onRepeatArm();
        return;
    }
    if (m_sending) {
        // A drain runs: the keying thread takes up what the buffer now holds.
        std::lock_guard lock(m_worker->m);
        m_worker->running = true;
        m_worker->cv.notify_all();
        return;
    }
    if (!keysALine(option)) {
        // No keying: the text is dropped at once.
        clearCwBuffer();
        m_sending = true;
        finishDrain();
        return;
    }
    m_sending = true;
    pushParams();
    if (const Status opened = openLineForOption(option); !opened.ok()) {
        // One message, nothing keyed, no repeat.
        abandonDrain();
        m_sending = false;
        showInvalidPort(opened);
        return;
    }
    std::lock_guard lock(m_worker->m);
    m_worker->running = true;
    m_worker->cv.notify_all();
}

void CwEngine::onRepeatArm()
{
    if (m_repeatTimer)
        m_scheduler.cancel(m_repeatTimer);
    m_repeatTimer = 0;
    const auto interval = repeatIntervalMs(m_keyer.cw.RepeatSeconds);
    if (interval && *interval > 0)
        m_repeatTimer = m_scheduler.after(*interval, [this] { onRepeatTimer(); });
}

void CwEngine::onRepeatTimer()
{
    m_repeatTimer = 0;
    fKeyCw(112);
}

void CwEngine::onCharacterKeyed(QChar c, const QString &remaining)
{
    pushParams();
    if (m_keyer.cw.EchoOnLogWindow == 1 && m_target)
        m_target->keyerEcho(remaining);
    emit characterSent(c, remaining);
}

void CwEngine::onCommitRequest()
{
    emit commitRequested();
    if (m_target && !m_target->keyerSnapshot().call.isEmpty())
        m_target->commitFromKeyer();
    {
        std::lock_guard lock(m_worker->m);
        m_worker->commitPending = false;
    }
    m_worker->cv.notify_all();
}

void CwEngine::onReopenRequest()
{
    const int option = cwKeyingOption();
    // The line may have been closed on purpose since the keying thread
    // asked, or the option changed: then there is nothing to reopen.
    Status reopen;
    if (keysALine(option) && m_worker->lineClosedItself())
        reopen = openLineForOption(option);
    const bool reopened = reopen.ok();
    if (!reopened)
        abandonDrain();
    {
        std::lock_guard lock(m_worker->m);
        m_worker->reopened = reopened;
        m_worker->reopenPending = false;
    }
    m_worker->cv.notify_all();
    // The box holds this thread only: the keying thread finds the buffer
    // empty and ends the drain.
    if (!reopened)
        showInvalidPort(reopen);
}

void CwEngine::abandonDrain()
{
    // Nothing more is keyed and no repeat comes.
    clearCwBuffer();
    endCwRepeat();
}

void CwEngine::onWorkerIdle()
{
    {
        std::lock_guard lock(m_worker->m);
        if (m_worker->running || !m_sending)
            return; // still draining (a later idle comes), or already ended
        if (!m_worker->buffer.isEmpty()) {
            m_worker->running = true;
            m_worker->cv.notify_all();
            return;
        }
    }
    finishDrain();
}

void CwEngine::finishDrain()
{
    if (m_repeatOn)
        onRepeatArm();
    m_sending = false;
    if (m_keyer.cw.EchoOnLogWindow == 1 && m_target)
        m_target->keyerEcho(m_keyboardCwMode ? KeyboardCwNotice : QString());
    emit drainEnded();
}

Status CwEngine::openLineForOption(int option)
{
    KeyLineKind kind = KeyLineKind::SerialRts;
    QString device;
    if (option == 3) {
        kind = KeyLineKind::Parallel;
        if (PortMap::parseAddress(m_keyer.cw.ParallelAddress) < 0)
            return {StatusCode::InvalidArgument, QStringLiteral("The parallel port address \"%1\" is not a number.")
                                                     .arg(m_keyer.cw.ParallelAddress)};
        device = m_ports.parallelDevice(m_keyer.cw.ParallelAddress);
    } else {
        kind = option == 2 ? KeyLineKind::SerialDtr : KeyLineKind::SerialRts;
        const auto port = portNumber(m_keyer.cw.KeyingPort);
        if (!port)
            return {StatusCode::InvalidArgument,
                    QStringLiteral("The keying port \"%1\" is not a number.").arg(m_keyer.cw.KeyingPort)};
        if (*port <= 0) {
            // No port: nothing is keyed and nothing is said.
            closeLine();
            return {};
        }
        device = m_ports.serialDevice(*port);
    }
    {
        std::lock_guard lock(m_worker->lineMutex);
        KeyLine *line = m_worker->line.get();
        if (line && line->isOpen() && line->kind() == kind && line->device() == device)
            return {};
    }
    closeLine();
    if (m_beforeOpen)
        m_beforeOpen();
    auto line = m_lines.makeKeyLine(kind, device);
    if (!line)
        return {StatusCode::NoSuchDevice, QStringLiteral("No keying line can be made for %1.").arg(device)};
    line->setUse(QStringLiteral("CW keying line"));
    const Status st = line->open();
    if (!st.ok())
        return st;
    std::lock_guard lock(m_worker->lineMutex);
    m_worker->line = std::move(line);
    return st;
}

Status CwEngine::CWSetup()
{
    closeLine();
    const auto port = portNumber(m_keyer.cw.KeyingPort);
    if (port && *port <= 0)
        return {};
    const int option = cwKeyingOption() == 2 ? 2 : 1;
    const Status st = openLineForOption(option);
    if (!st.ok())
        showInvalidPort(st);
    return st;
}

void CwEngine::closeLine()
{
    std::unique_ptr<KeyLine> old;
    {
        std::lock_guard lock(m_worker->lineMutex);
        old = std::move(m_worker->line);
        if (old)
            old->close();
    }
}

bool CwEngine::lineOpen() const
{
    std::lock_guard lock(m_worker->lineMutex);
    return m_worker->line && m_worker->line->isOpen();
}

void CwEngine::showInvalidPort(const Status &why)
{
    if (refusedForTheEnd("CW keying port", why))
        return;
    m_dialogs.beep();
    tellPortFailure(m_dialogs, "CW keying port", why, InvalidPortText, InvalidPortTitle);
    emit portInvalid();
}

int CwEngine::wkVersion() const { return m_winKeyer ? m_winKeyer->version() : 0; }

int CwEngine::wk_getstatus()
{
    return m_winKeyer ? m_winKeyer->status() : 0;
}

void CwEngine::wkClearBuf()
{
    if (m_winKeyer)
        m_winKeyer->clearBuffer();
}

void CwEngine::wk_backspace()
{
    if (m_winKeyer)
        m_winKeyer->backspace();
}

} // namespace pal
