#pragma once
// Tests on several screens at once: the offscreen platform is given a row of
// screens of chosen sizes and resolutions before the application starts.

#include "platform/ui/program_fonts.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <vector>

namespace pal::test {

struct ScreenSpec {
    const char *name;
    int width;
    int height;
    int dpi = 96;
};

// The offscreen platform's configuration for the screens, side by side.
// With frames, windows get the platform's frame around them, as on a
// desktop (the frame becomes known when a window is shown).
inline QByteArray offscreenScreens(const std::vector<ScreenSpec> &screens, bool frames = false)
{
    QByteArray json = QByteArray("{\"synchronousWindowSystemEvents\": true, \"windowFrameMargins\": ")
                      + (frames ? "true" : "false") + ", \"screens\": [";
    int x = 0;
    for (const ScreenSpec &s : screens) {
        if (x > 0)
            json += ',';
        json += QStringLiteral("{\"name\":\"%1\",\"x\":%2,\"y\":0,\"width\":%3,\"height\":%4,"
                               "\"logicalDpi\":%5,\"logicalBaseDpi\":%5,\"dpr\":1}")
                    .arg(QLatin1String(s.name))
                    .arg(x)
                    .arg(s.width)
                    .arg(s.height)
                    .arg(s.dpi)
                    .toLatin1();
        x += s.width;
    }
    return json + "]}";
}

inline QScreen *screenNamed(const QString &name)
{
    for (QScreen *s : QGuiApplication::screens()) {
        if (s->name() == name)
            return s;
    }
    return nullptr;
}

// The application's fonts as the program sets them, so that a test
// measures the texts the operator sees; a face the machine lacks is named.
inline void useProgramFonts()
{
    for (const QString &family : fonts::useProgramFonts())
        qWarning("The font %s is missing: install fonts-liberation", qPrintable(family));
}

// Runs a test object on the screens, with the program's fonts.
template <class Test>
int runOnScreens(const std::vector<ScreenSpec> &screens, int argc, char *argv[], bool frames = false)
{
    QTemporaryFile config;
    if (!config.open())
        return 1;
    config.write(offscreenScreens(screens, frames));
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    useProgramFonts();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// Runs a test object as QTEST_MAIN does, with the program's fonts.
template <class Test>
int runWithProgramFonts(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    useProgramFonts();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace pal::test
