// The program: the start-up sequence, then the logging window.

#include "app/app.h"
#include "app/desktop_session.h"
#include "platform/clock.h"
#include "platform/ui/program_fonts.h"
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!pal::checkDesktopSession(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pallistor"));
    for (const QString &family : pal::fonts::useProgramFonts())
        std::fprintf(stderr, "pallistor: the font %s is missing (Debian package fonts-liberation); its texts are "
                             "drawn in another face and may not fit\n",
                     qPrintable(family));
    // Between the logo and the setup window no window is open: the start-up
    // decides when the program ends until the logging window is up.
    QApplication::setQuitOnLastWindowClosed(false);

    pal::QtDialogs dialogs;
    pal::SystemClock clock;
    pal::App program(QDir::currentPath(), pal::FolderBases::fromSystem(), dialogs, clock);
    pal::Startup &startup = program.startup();
    QObject::connect(&startup, &pal::Startup::abandoned, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&startup, &pal::Startup::loggingWindowOpened, &app,
                     [] { QApplication::setQuitOnLastWindowClosed(true); });
    program.start();
    return app.exec();
}
