#pragma once
// The scheduler on the Qt event loop of the thread that owns it.

#include "platform/scheduler.h"

#include <QElapsedTimer>
#include <QObject>
#include <unordered_map>

class QTimer;

namespace pal {

class QtScheduler : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject *parent = nullptr);
    ~QtScheduler() override;

    TimerId after(int ms, std::function<void()> fn) override;
    TimerId every(int ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    qint64 nowMs() const override { return m_clock.elapsed(); }

private:
    TimerId start(int ms, bool single, std::function<void()> fn);
    QElapsedTimer m_clock;
    std::unordered_map<TimerId, QTimer *> m_timers;
    TimerId m_next = 1;
};

} // namespace pal
