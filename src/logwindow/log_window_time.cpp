// The logging window's operating time, clocks and contact rates.

#include "logwindow/log_window_core.h"

#include "logwindow/oper_time.h"
#include "platform/clock.h"
#include "shell/session.h"

#include <QLocale>

namespace pal {

// The local clock is shifted by the station's UtcOffset in hours.
QDateTime LogWindowCore::utcNow() const
{
    return shiftByUtcOffset(session.clock.localNow(), session.station().UtcOffset);
}

void LogWindowCore::cmdLogOn_Click()
{
    const QDateTime local = session.clock.localNow();
    // Toggles the operating time. Logging off keeps the total in the caption and reports the
    // moment off in UTC. Logging on blanks the dialog line.
    if (m_operTime.loggedOn() != 0) {
        m_operTime.logOff(local);
        view.lblttrack = m_operTime.caption();
        view.cmdLogOn = TimeOnCaption;
        const QDateTime utc = shiftByUtcOffset(local, session.station().UtcOffset);
        setDialog(QStringLiteral("Logged Off at ") + QLocale::system().toString(utc.date(), QLocale::ShortFormat)
                  + QLatin1Char(' ') + utc.toString(QStringLiteral("hh:mm:ss")));
    } else {
        m_operTime.logOn(local);
        view.cmdLogOn = TimeOffCaption;
        setDialog(QStringLiteral(" "));
    }
    changed(LogOn | Clocks);
    moveFocus(EntryField::txtCall);
}

void LogWindowCore::Timer2_Timer()
{
    const QDateTime local = session.clock.localNow();
    view.lblutctime = shiftByUtcOffset(local, session.station().UtcOffset).toString(QStringLiteral("hh:mm:ss"));
    const QTime t = local.time();
    // Example: hour 0 shows as 12 with the AM text, and hour 13 shows as 1 with the PM text.
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    view.lblCurTime = QString::number(h12) + t.toString(QStringLiteral(":mm:ss"));
    view.Label16 = t.hour() < 12 ? QLocale::system().amText() : QLocale::system().pmText();
    // The operating time caption advances only while logged on.
    if (m_operTime.loggedOn() == 1) {
        m_operTime.refresh(local);
        view.lblttrack = m_operTime.caption();
    }
    changed(Clocks);
}

void LogWindowCore::UpdateRates() { showRates(utcNow()); }

void LogWindowCore::showRates(const QDateTime &utc)
{
    const auto rates = m_rates.count(session.log.records(), utc);
    // An empty result, meaning some record's time could not be read, leaves both rate labels as
    // they were.
    if (!rates)
        return;
    view.lblAQSO20 = QString::number(rates->perHour20);
    view.lblAQSO60 = QString::number(rates->perHour60);
    changed(Rates);
}

void LogWindowCore::ShowOperTime()
{
    m_operTime.showKept();
    view.lblttrack = m_operTime.caption();
    changed(Clocks);
}

// A contact starts the operating time.
void LogWindowCore::logOnIfOff()
{
    // Since cmdLogOn_Click toggles, it is only called when logged off, or a contact would log the
    // operator off.
    if (m_operTime.loggedOn() == 0)
        cmdLogOn_Click();
}

} // namespace pal
