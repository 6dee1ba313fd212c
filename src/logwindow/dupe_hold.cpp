/*
 * Sets, holds and clears the dupe flag. The hold runs on a scheduler timer that stop() cancels, so
 * at most one timer runs at a time.
 */
#include "logwindow/dupe_hold.h"

#include "logwindow/log_window_services.h"

namespace pal {

void DupeHold::set(const QDateTime &now)
{
    stop();
    m_found = 1;
    m_time = now;
}

void DupeHold::hold(const QDateTime &now)
{
    // A dupe set 1.2 s before leaves 1800 ms. Three seconds or more clears the flag at once.
    const qint64 left = now.msecsTo(m_time.addSecs(3));
    stop();
    if (left <= 0) {
        m_found = 0;
        return;
    }
    m_ms = int(left);
    m_timer = m_services.scheduler().after(m_ms, [this] {
        m_timer = 0;
        m_found = 0;
    });
}

void DupeHold::stop()
{
    if (m_timer != 0)
        m_services.scheduler().cancel(m_timer);
    m_timer = 0;
}

} // namespace pal
