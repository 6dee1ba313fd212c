/*
 * Keeps Session::OperTimeTotal as the total saved in the settings plus the seconds run since
 * log-on; log-off folds the running time into the settings and saves them.
 */
#include "logwindow/operating_time.h"

#include "logwindow/oper_time.h"
#include "shell/session.h"

#include <cmath>

namespace pal {

void OperatingTime::logOn(const QDateTime &local)
{
    m_start = local;
    m_loggedOn = 1;
}

void OperatingTime::refresh(const QDateTime &local)
{
    // Saved total plus the seconds since logOn's start; fabs keeps the shown total from being
    // negative.
    m_session.OperTimeTotal = std::fabs(double(m_session.prefs.OperTimeSaved) + double(m_start.secsTo(local)));
}

void OperatingTime::logOff(const QDateTime &local)
{
    refresh(local);
    m_loggedOn = 0;
    m_session.prefs.OperTimeSaved = float(m_session.OperTimeTotal);
    m_session.SaveQsoPrefs();
}

void OperatingTime::showKept() { m_session.OperTimeTotal = m_session.prefs.OperTimeSaved; }

QString OperatingTime::caption() const { return formatOperTime(m_session.OperTimeTotal); }

} // namespace pal
