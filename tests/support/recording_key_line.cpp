/*
 * Fakes a key line and the keyer's clock so that a test sees when and how the line is keyed. The
 * factory gives the program a ForwardingKeyLine for each key line asked for, while it keeps the
 * shared RecordingKeyLine behind it, so the test can still read that line's events and counts
 * after the program has dropped its handle. FakeKeyingClock meters the keyer's waits: each wait
 * uses up one of a budget, and a wait that finds none left blocks until the test allows more or
 * releases the clock.
 */
#include "support/recording_key_line.h"

namespace pal::test {

// After release() the budget is -1, so a sleep neither blocks nor uses any of it. At 0 the sleeper
// marks itself held for waitHeld and waits. For example, after allow(2) two sleeps pass and the
// third blocks.
void FakeKeyingClock::sleepUntilNs(qint64 deadlineNs)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_budget == 0) {
            m_held = true;
            m_cv.notify_all();
            m_cv.wait(lock, [this] { return m_budget != 0; });
            m_held = false;
        }
        if (m_budget > 0)
            --m_budget;
    }
    // Moves the fake time on to the deadline and never back: if another sleeper has already set a
    // later time, the loop stops without writing.
    qint64 now = m_now.load();
    while (now < deadlineNs && !m_now.compare_exchange_weak(now, deadlineNs)) {
    }
}

void FakeKeyingClock::allow(int waits)
{
    std::lock_guard lock(m_mutex);
    m_budget = waits;
    m_cv.notify_all();
}

void FakeKeyingClock::release()
{
    std::lock_guard lock(m_mutex);
    m_budget = -1;
    m_cv.notify_all();
}

// True once a sleep is blocked on an empty budget; false if `ms` runs out first.
bool FakeKeyingClock::waitHeld(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_held; });
}

RecordingKeyLine::RecordingKeyLine(KeyLineKind kind, QString device, std::function<qint64()> clock)
    : m_kind(kind), m_device(std::move(device)), m_clock(std::move(clock))
{
}

Status RecordingKeyLine::open()
{
    std::lock_guard lock(m_mutex);
    if (!openStatus.ok())
        return openStatus;
    m_open = true;
    m_down = false;
    ++m_opens;
    return openStatus;
}

void RecordingKeyLine::close()
{
    std::lock_guard lock(m_mutex);
    // A close while the key is down records a final key-up, so a recorded trace ends with the key
    // up.
    if (m_open && m_down)
        m_events.push_back({m_clock(), false});
    m_down = false;
    if (m_open)
        ++m_closes;
    m_open = false;
}

bool RecordingKeyLine::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

Status RecordingKeyLine::write(bool down)
{
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return {StatusCode::NotOpen, QStringLiteral("The key line is not open.")};
    ++m_writes;
    // From write number failFromWrite on, every write fails and the line counts as closed. With 3,
    // the third write returns IoError. A value of 0 or less never fails.
    if (failFromWrite > 0 && m_writes >= failFromWrite) {
        m_open = m_down = false;
        ++m_closes;
        return {StatusCode::IoError, QStringLiteral("The key line failed.")};
    }
    m_down = down;
    m_events.push_back({m_clock(), down});
    return {};
}

std::vector<RecordingKeyLine::Event> RecordingKeyLine::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

// Keeps only changes of state, starting from up. Events down, down, up give down, up, and an up
// that comes first is dropped.
std::vector<RecordingKeyLine::Event> RecordingKeyLine::transitions() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Event> out;
    bool state = false;
    for (const Event &e : m_events) {
        if (e.down != state)
            out.push_back(e);
        state = e.down;
    }
    return out;
}

bool RecordingKeyLine::down() const
{
    std::lock_guard lock(m_mutex);
    return m_down;
}

int RecordingKeyLine::openCount() const
{
    std::lock_guard lock(m_mutex);
    return m_opens;
}

int RecordingKeyLine::closeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_closes;
}

void RecordingKeyLine::clearEvents()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

namespace {

class ForwardingKeyLine : public KeyLine {
public:
    explicit ForwardingKeyLine(std::shared_ptr<RecordingKeyLine> line) : m_line(std::move(line)) {}
    ~ForwardingKeyLine() override { m_line->close(); }
    Status open() override { return m_line->open(); }
    void close() override { m_line->close(); }
    bool isOpen() const override { return m_line->isOpen(); }
    KeyLineKind kind() const override { return m_line->kind(); }
    QString device() const override { return m_line->device(); }

protected:
    Status write(bool down) override { return m_line->setDown(down); }

private:
    std::shared_ptr<RecordingKeyLine> m_line;
};

} // namespace

std::unique_ptr<KeyLine> RecordingKeyLineFactory::makeKeyLine(KeyLineKind kind, const QString &device)
{
    auto line = std::make_shared<RecordingKeyLine>(kind, device, m_clock);
    // Copies the factory's settings as they stand now, so later changes to them affect only lines
    // made afterwards.
    line->openStatus = openStatus;
    line->failFromWrite = failFromWrite;
    m_lines.push_back(line);
    // `made` holds raw pointers, and m_lines keeps those lines alive.
    made.push_back(line.get());
    return std::make_unique<ForwardingKeyLine>(line);
}

} // namespace pal::test
