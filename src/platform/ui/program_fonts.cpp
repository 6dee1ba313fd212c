/*
 * Builds fonts in the program's four faces, installs the sans face at ApplicationPoints as the
 * application's default font, and reports which of the four faces the font database lacks.
 */
#include "platform/ui/program_fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace pal::fonts {

QStringList families() { return {Sans, SansNarrow, Serif, Mono}; }

QFont font(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QStringList useProgramFonts()
{
    QApplication::setFont(font(Sans, ApplicationPoints));
    QStringList missing;
    for (const QString &family : families()) {
        if (!QFontDatabase::hasFamily(family))
            missing << family;
    }
    return missing;
}

} // namespace pal::fonts
