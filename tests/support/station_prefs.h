#pragma once
// A station's settings file as the program writes it, for tests that start
// the program on one.

#include "shell/settings.h"

namespace pal::test {

// An out-of-state station in Ames, whose UTC offset is what the clock
// recommends (no question at the start), with an hour of operating time.
inline QsoPrefs outOfStatePrefs()
{
    QsoPrefs p = QsoPrefs::defaults();
    StationRecord &s = p.Station;
    s.OwnCall = QStringLiteral("K1ABC");
    s.OwnSpc = QStringLiteral("MA");
    s.OwnCountry = QStringLiteral("USA");
    s.OwnCity = QStringLiteral("Ames, Story");
    s.CurrentMode = QStringLiteral("CW");
    s.CurrentBand = QStringLiteral("20");
    s.UtcOffset = 5;
    s.OwnLongitude = -93.2142f;
    s.OwnLatitude = 41.01f;
    p.OutOfState = 1;
    p.FormSizePercent = 100;
    p.OperTimeSaved = 3600.5f;
    return p;
}

} // namespace pal::test
