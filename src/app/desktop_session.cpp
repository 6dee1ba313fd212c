/*
 * Decides, before Qt is started, whether any window can be shown. missingDesktopSession checks the
 * environment and the arguments and returns either a reason or an empty text. checkDesktopSession
 * gathers both for this process and prints the reason.
 */
#include "app/desktop_session.h"

#include <cstdio>

namespace pal {

QString missingDesktopSession(const QProcessEnvironment &environment, const QStringList &arguments)
{
    // Any one of the three variables with a non-empty value is enough; a variable set to an empty
    // value counts as unset.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!environment.value(QString::fromLatin1(name)).isEmpty())
            return QString();
    }
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return QString();
    }
    return QStringLiteral("pallistor: a desktop session (X or Wayland) is needed to show the windows, and neither "
                          "DISPLAY nor WAYLAND_DISPLAY is set; start the program from within the desktop");
}

bool checkDesktopSession(int argc, char *argv[])
{
    QStringList arguments;
    // Starts at 1 so the program's own name is not taken for an argument.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString reason = missingDesktopSession(QProcessEnvironment::systemEnvironment(), arguments);
    if (reason.isEmpty())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

} // namespace pal
