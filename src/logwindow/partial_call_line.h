#pragma once
// The partial-call line: while a call is typed, the calls already logged on
// the band and mode (in-state: from the county sent now) that begin with
// what is typed, the latest first. The operator turns it on and off.

#include "contest/station_kind.h"

#include <QString>
#include <QtGlobal>

namespace pal {

class ContestDesk;
class Session;

class PartialCallLine {
public:
    PartialCallLine(Session &session, LogWindowVariant variant, ContestDesk &desk)
        : m_session(session), m_variant(variant), m_desk(desk)
    {
    }

    quint8 on() const { return m_on; }
    void setOn(bool on) { m_on = on ? 1 : 0; }
    // The line for `key` typed behind `call`; empty while the line is off
    // and for a key that is no call key.
    QString calls(const QString &call, int key) const;

private:
    Session &m_session;
    const LogWindowVariant m_variant;
    ContestDesk &m_desk;
    quint8 m_on = 1;
};

} // namespace pal
