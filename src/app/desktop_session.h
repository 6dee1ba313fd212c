#pragma once
// The program shows windows: without a desktop session Qt would end in an
// abort whose advice is to reinstall the program. This tells the operator
// what is really missing before Qt is asked for a display.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pal {

// Why no window can be shown in `environment` with the program's `arguments`,
// or an empty text when a display is named (DISPLAY, WAYLAND_DISPLAY) or Qt's
// platform is chosen outright (QT_QPA_PLATFORM, -platform).
QString missingDesktopSession(const QProcessEnvironment &environment, const QStringList &arguments);

// The same for this process; the reason, if any, goes to standard error as one
// line. True when the program may go on.
bool checkDesktopSession(int argc, char *argv[]);

} // namespace pal
