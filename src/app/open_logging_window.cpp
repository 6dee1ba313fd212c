#include "open_logging_window.h"

#include "shell/session.h"

#include <QMainWindow>

// An empty window of the right kind until the logging windows are in place.
void openLoggingWindow(pal::Session &session)
{
    const bool outOfState = session.prefs.OutOfState != 0;
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(outOfState ? QStringLiteral("Outfrm") : QStringLiteral("Infrm"));
    window->setWindowTitle(QStringLiteral("Kestmark QSO Party - ") + session.station().OwnCall
                           + (outOfState ? QStringLiteral(" (outside Kestmark)") : QStringLiteral(" (in Kestmark)")));
    window->resize(800, 600);
    window->show();
}
