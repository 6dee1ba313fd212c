#pragma once
// The operator's operating time: Log "Time On" starts it, "Time Off" adds
// what ran to the total kept in the settings; the total runs on while the
// operator is logged on (Session::OperTimeTotal holds it).

#include <QDateTime>
#include <QtGlobal>

namespace pal {

class Session;

class OperatingTime {
public:
    explicit OperatingTime(Session &session) : m_session(session) {}

    quint8 loggedOn() const { return m_loggedOn; }
    void logOn(const QDateTime &local);
    // Logs off at `local`: the total kept in the settings and stored.
    void logOff(const QDateTime &local);
    // The total at `local`: what is kept plus what runs.
    void refresh(const QDateTime &local);
    // The total as kept (the start, a new log).
    void showKept();
    // The total as "hh:mm:ss".
    QString caption() const;

private:
    Session &m_session;
    quint8 m_loggedOn = 0;
    QDateTime m_start; // when the running time started
};

} // namespace pal
