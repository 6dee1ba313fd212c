#pragma once
// The faces every window draws with, asked for by their own names: the
// Liberation fonts (Debian's fonts-liberation, which `make run` installs).
// They share their widths with the faces the layouts were made for, and no
// other font installed on the machine can stand in for them.

#include <QFont>
#include <QString>
#include <QStringList>

namespace pal::fonts {

// For Arial and MS Sans Serif.
inline const QString Sans = QStringLiteral("Liberation Sans");
// For Arial Narrow.
inline const QString SansNarrow = QStringLiteral("Liberation Sans Narrow");
// For MS Serif.
inline const QString Serif = QStringLiteral("Liberation Serif");
// For Courier New.
inline const QString Mono = QStringLiteral("Liberation Mono");

// The size of the application's font, what every text that sets no font of
// its own is drawn in (menus, message boxes, lists), in points.
inline constexpr double ApplicationPoints = 9;

// The program's faces.
QStringList families();

// A font of one of the program's faces, `points` high.
QFont font(const QString &family, double points, bool bold = false);

// Gives the application the sans face at ApplicationPoints. Returns the
// program's faces this machine lacks (their texts are drawn in another
// face, and may not fit).
QStringList useProgramFonts();

} // namespace pal::fonts
