#pragma once
// A key line that records every change with its time, and a factory that
// hands such lines out; a keying clock that jumps to each deadline at once.
// Safe to read from the test's thread while the keying thread writes.

#include "platform/key_line.h"
#include "keying/keying_clock.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pal::test {

// Time moves only when the keying thread waits: each wait jumps to its
// deadline. Starts at `startNs`. A gate can hold the keying thread inside a
// wait, so that a test acts while a character is being keyed.
class FakeKeyingClock : public KeyingClock {
public:
    explicit FakeKeyingClock(qint64 startNs = 1000000000) : m_now(startNs) {}
    qint64 nowNs() const override { return m_now.load(); }
    void sleepUntilNs(qint64 deadlineNs) override;
    // Moves time on (as if the thread had been busy elsewhere).
    void advanceNs(qint64 ns) { m_now += ns; }

    // Lets `waits` more waits through, then holds the keying thread in the
    // next one until release() or another allow().
    void allow(int waits);
    // Lets every wait through from now on.
    void release();
    // True once the keying thread is held in a wait (waits up to `ms`).
    bool waitHeld(int ms = 20000);

private:
    std::atomic<qint64> m_now;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_budget = -1; // -1: no gate
    bool m_held = false;
};

// Hands the engine a clock that the test keeps.
class KeyingClockRef : public KeyingClock {
public:
    explicit KeyingClockRef(KeyingClock &clock) : m_clock(clock) {}
    qint64 nowNs() const override { return m_clock.nowNs(); }
    void sleepUntilNs(qint64 deadlineNs) override { m_clock.sleepUntilNs(deadlineNs); }

private:
    KeyingClock &m_clock;
};

class RecordingKeyLine : public KeyLine {
public:
    struct Event {
        qint64 tNs;
        bool down;
    };

    RecordingKeyLine(KeyLineKind kind, QString device, std::function<qint64()> clock);

    // What open() returns (a failure keeps the line closed).
    Status openStatus;
    // Changes fail from the n-th on (counting from 1); 0 never. A failed
    // change closes the line, as a real line's does.
    int failFromWrite = 0;

    Status open() override;
    void close() override;
    bool isOpen() const override;
    KeyLineKind kind() const override { return m_kind; }
    QString device() const override { return m_device; }

    // Every change while open, in order.
    std::vector<Event> events() const;
    // Only the changes of state (the first write counts as a change from up).
    std::vector<Event> transitions() const;
    bool down() const;
    int openCount() const;
    int closeCount() const;
    void clearEvents();

protected:
    Status write(bool down) override;

private:
    const KeyLineKind m_kind;
    const QString m_device;
    std::function<qint64()> m_clock;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    bool m_open = false;
    bool m_down = false;
    int m_opens = 0;
    int m_closes = 0;
    int m_writes = 0;
};

class RecordingKeyLineFactory : public KeyLineFactory {
public:
    explicit RecordingKeyLineFactory(std::function<qint64()> clock) : m_clock(std::move(clock)) {}
    // Applied to each line made (open failure, write failures).
    Status openStatus;
    int failFromWrite = 0;

    std::unique_ptr<KeyLine> makeKeyLine(KeyLineKind kind, const QString &device) override;

    // Lines made so far; they live as long as the factory (the engine holds
    // a stand-in that forwards to them).
    std::vector<RecordingKeyLine *> made;
    RecordingKeyLine *last() const { return made.empty() ? nullptr : made.back(); }

private:
    std::function<qint64()> m_clock;
    std::vector<std::shared_ptr<RecordingKeyLine>> m_lines;
};

} // namespace pal::test
