#pragma once
// The in-state window's hold of a found dupe: the flag stays set for three
// seconds after the dupe (or after its spoken word ended), then clears on a
// timer; it never holds the window.

#include <QDateTime>
#include <QtGlobal>

#include "platform/scheduler.h"

namespace pal {

class LogWindowServices;

class DupeHold {
public:
    explicit DupeHold(LogWindowServices &services) : m_services(services) {}
    ~DupeHold() { stop(); }
    DupeHold(const DupeHold &) = delete;
    DupeHold &operator=(const DupeHold &) = delete;

    // 1 while a dupe is held.
    quint8 found() const { return m_found; }
    const QDateTime &time() const { return m_time; }
    // A dupe found at `now`: the flag set, a running hold stopped.
    void set(const QDateTime &now);
    void clear() { m_found = 0; }
    // The hold counts from `now` (the end of the spoken word).
    void restart(const QDateTime &now) { m_time = now; }
    // Keeps the flag until three seconds after the dupe, or clears it now
    // when they have passed.
    void hold(const QDateTime &now);
    // Whether the hold is running, and the time it was last set to (ms).
    bool active() const { return m_timer != 0; }
    int interval() const { return m_ms; }

private:
    void stop();

    LogWindowServices &m_services;
    quint8 m_found = 0;
    QDateTime m_time;
    Scheduler::TimerId m_timer = 0;
    int m_ms = 0;
};

} // namespace pal
