// The program: records the working folder, makes the user folders, loads the
// shared preferences and hands over to the station setup.

#include "platform/clock.h"
#include "platform/ui/qt_dialogs.h"
#include "logwindow/ui/log_window_base.h"
#include "logwindow/ui/show_logging_window.h"
#include "shell/session.h"
#include "spots/form1.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pallistor"));

    pal::QtDialogs dialogs;
    pal::SystemClock clock;
    const pal::Folders folders =
        pal::resolveFolders(QDir::currentPath(), pal::FolderBases::fromSystem(), dialogs);
    pal::Session session(folders, dialogs, clock);
    session.sharedPrefs.LoadSharedPrefs(session.sharedPrefsPath());

    session.prefsFile.LoadQsoPrefs(session.prefs);
    // Rig polling reaches the logging window through the dispatcher.
    pal::Form1 form1(session);
    form1.setLoggingWindow(&pal::showLoggingWindow(session)->core);
    return app.exec();
}
