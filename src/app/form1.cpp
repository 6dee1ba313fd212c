/*
 * Routes each keyer call to the logging window that OutOfState picks; while that window's object
 * is gone, the call does nothing.
 */
#include "app/form1.h"

#include "shell/settings.h"

namespace pal {

void Form1::setLoggingWindow(LoggingWindowPorts *window)
{
    if (!window)
        return;
    // There is one slot per kind, so a later window of the same kind replaces the earlier one.
    Registered &slot = window->isInStateWindow() ? m_infrm : m_outfrm;
    slot.alive = window->windowObject();
    slot.ports = window;
}

LoggingWindowPorts *Form1::loggingWindow() const
{
    return m_prefs.OutOfState != 0 ? m_outfrm.get() : m_infrm.get();
}

KeyerTarget::Snapshot Form1::keyerSnapshot() const
{
    if (LoggingWindowPorts *w = loggingWindow())
        return w->keyerSnapshot();
    return {};
}

void Form1::commitFromKeyer()
{
    if (LoggingWindowPorts *w = loggingWindow())
        w->commitFromKeyer();
}

void Form1::keyerEcho(const QString &text)
{
    if (LoggingWindowPorts *w = loggingWindow())
        w->keyerEcho(text);
}

} // namespace pal
