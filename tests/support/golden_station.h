#pragma once
// The golden logs (tests/contest/data/<name>/log.txt) and the station they
// were made at.

#include "shell/session.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pal::test {

inline QString goldenLogPath(const QString &name)
{
    return QStringLiteral(PAL_SOURCE_DIR "/tests/contest/data/") + name + QStringLiteral("/log.txt");
}

inline QByteArray goldenLogBytes(const QString &name)
{
    QFile f(goldenLogPath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// K0GLD in Ashbury, Kestmark: in state or out of state, a rover or not.
inline void setUpGoldenStation(Session &session, bool inState, bool rover)
{
    session.prefs.OutOfState = inState ? 0 : 1;
    session.prefs.IsRover = rover ? 1 : 0;
    StationRecord &st = session.station();
    st.PartyState = QStringLiteral("KM");
    st.OwnCall = QStringLiteral("K0GLD");
    st.OwnCounty = QStringLiteral("Ashbury");
}

} // namespace pal::test
