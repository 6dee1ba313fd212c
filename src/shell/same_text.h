#pragma once
// Calls, modes, bands, counties and state codes are compared without regard
// to letter case throughout the program.

#include <QLatin1String>
#include <QStringView>

namespace pal {

inline bool sameText(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
inline bool sameText(QStringView a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
inline bool sameText(QStringView a, const char *b) { return sameText(a, QLatin1String(b)); }

} // namespace pal
