/*
 * Keeps one in-state and one out-of-state logging window, sorted by inState(), and forwards
 * frequency and mode calls to the one OutOfState selects. QPointer makes a destroyed window read
 * as null, so those calls are dropped.
 */
#include "spots/form1.h"

#include "logwindow/log_window_core.h"
#include "shell/session.h"

namespace pal {

void Form1::setLoggingWindow(LogWindowCore *window)
{
    if (!window)
        return;
    if (window->inState())
        m_infrm = window;
    else
        m_outfrm = window;
}

LogWindowCore *Form1::loggingWindow() const
{
    return m_session.prefs.OutOfState != 0 ? m_outfrm.data() : m_infrm.data();
}

void Form1::BandFreqConversion(float &frequencyValue)
{
    if (LogWindowCore *w = loggingWindow())
        w->BandFreqConversion(frequencyValue);
}

void Form1::ModeSelection(QString &strMode)
{
    if (LogWindowCore *w = loggingWindow())
        w->ModeSelection(strMode);
}

} // namespace pal
