#pragma once
// The window thread's side of a stop signal (SIGINT, SIGTERM, SIGHUP): while
// a notice lives, the first such signal, once the signal's handler has put
// the keys up and given the ports back (stop_handler.h), becomes
// stopRequested() on the thread that made the notice, so that the program
// can end as an orderly close ends it. Should it not have ended within the
// time limit, the signal ends it. One notice for the program, made on the
// window thread; the signal is told as soon as that thread's event loop runs.

#include <QObject>

class QSocketNotifier;

namespace pal {

class StopNotice : public QObject {
    Q_OBJECT
public:
    // Long enough for the close and the ports' last bytes (a port's close
    // waits at most two seconds).
    static constexpr unsigned DefaultTimeLimitSeconds = 6;

    explicit StopNotice(unsigned timeLimitSeconds = DefaultTimeLimitSeconds, QObject *parent = nullptr);
    // From here on a stop signal ends the program at once.
    ~StopNotice() override;
    StopNotice(const StopNotice &) = delete;
    StopNotice &operator=(const StopNotice &) = delete;

    // Whether the handler has a descriptor to wake this notice by.
    bool listening() const { return m_notifier != nullptr; }

signals:
    // Once, with the signal's number.
    void stopRequested(int signal);

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    int m_fd = -1;
    bool m_told = false;
};

} // namespace pal
