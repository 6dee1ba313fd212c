#include "logwindow/partial_call_line.h"

#include "contest/contest_desk.h"
#include "logwindow/call_warnings.h"
#include "shell/session.h"

namespace pal {

QString PartialCallLine::calls(const QString &call, int key) const
{
    if (m_on != 1 || !isCallKey(key))
        return QString();
    QString typed;
    typed.reserve(call.size() + 1);
    typed.append(call);
    typed.append(QChar(char16_t(key)));
    const StationRecord &st = m_session.station();
    // Each match goes to the front; the scan stops once the line is full.
    return m_desk.dupeIndex().partialCalls(m_session.log.records(), typed, st.CurrentBand, st.CurrentMode,
                                           st.OwnCounty, m_variant);
}

} // namespace pal
