/*
 * Bridges the stop handler's wake pipe to the window thread: the read end from
 * stophandler::listen() is watched, drained when readable, and the first received signal is
 * emitted once.
 */
#include "platform/devices/stop_notice.h"

#include "platform/devices/stop_handler.h"

#include <QSocketNotifier>

#include <unistd.h>

namespace pal {

StopNotice::StopNotice(unsigned timeLimitSeconds, QObject *parent) : QObject(parent)
{
    m_fd = stophandler::listen(timeLimitSeconds);
    // Without a descriptor no notifier exists, listening() is false, and a signal ends the program
    // at once.
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopNotice::onReadable);
}

StopNotice::~StopNotice()
{
    if (m_notifier)
        stophandler::stopListening();
}

void StopNotice::onReadable()
{
    char bytes[16];
    // The descriptor is non-blocking, so the loop ends once the pipe is empty instead of waiting.
    while (::read(m_fd, bytes, sizeof bytes) > 0) {
    }
    const int sig = stophandler::received();
    if (sig == 0 || m_told)
        return;
    m_told = true;
    emit stopRequested(sig);
}

} // namespace pal
