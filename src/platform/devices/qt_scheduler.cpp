/*
 * Runs each timer as a child QTimer, stored in m_timers under an id that increases with each
 * timer. A single-shot timer removes itself when it fires, and cancel() stops and removes any
 * other timer. Deletion is left to the event loop, so a timer can be dropped from inside its own
 * callback.
 */
#include "platform/devices/qt_scheduler.h"

#include <QTimer>

namespace pal {

// nowMs() counts from this start.
QtScheduler::QtScheduler(QObject *parent) : QObject(parent) { m_clock.start(); }

QtScheduler::~QtScheduler()
{
    for (auto &[id, timer] : m_timers)
        delete timer;
}

Scheduler::TimerId QtScheduler::start(int ms, bool single, std::function<void()> fn)
{
    const TimerId id = m_next++;
    auto *timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(single);
    // A negative delay becomes 0, and every() raises repeating intervals to at least 1 ms.
    timer->setInterval(qMax(0, ms));
    connect(timer, &QTimer::timeout, this, [this, id, single, fn = std::move(fn)] {
        if (single) {
            // Forget the timer before the call, which may start another.
            auto it = m_timers.find(id);
            if (it != m_timers.end()) {
                it->second->deleteLater();
                m_timers.erase(it);
            }
        }
        fn();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

Scheduler::TimerId QtScheduler::after(int ms, std::function<void()> fn) { return start(ms, true, std::move(fn)); }

Scheduler::TimerId QtScheduler::every(int ms, std::function<void()> fn)
{
    return start(qMax(1, ms), false, std::move(fn));
}

void QtScheduler::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

} // namespace pal
