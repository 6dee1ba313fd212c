// The program: the start-up sequence, then the logging window.

#include "app/app.h"
#include "app/desktop_session.h"
#include "platform/clock.h"
#include "platform/devices/stop_handler.h"
#include "platform/ui/program_fonts.h"
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!pal::checkDesktopSession(argc, argv))
        return 1;
    // From the first moment a stop signal, a crash or an early exit puts the
    // keys up and gives the ports back; once the program listens, a stop
    // signal ends it as its close does.
    pal::stophandler::install();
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
    int result = 0;
    {
        pal::App program(QDir::currentPath(), pal::FolderBases::fromSystem(), dialogs, clock);
        program.closeOnStopSignals();
        pal::Startup &startup = program.startup();
        QObject::connect(&startup, &pal::Startup::abandoned, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        QObject::connect(&startup, &pal::Startup::loggingWindowOpened, &app,
                         [] { QApplication::setQuitOnLastWindowClosed(true); });
        program.start();
        result = app.exec();
    }
    // The program's parts are gone (ports closed, the radio's closing bytes
    // sent): a stop signal now ends it, so that its parent sees it end so.
    pal::stophandler::endIfReceived();
    return result;
}
