// The program: the start-up sequence, then the logging window.

#include "app/app.h"
#include "platform/clock.h"
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pallistor"));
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
