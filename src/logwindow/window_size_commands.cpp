/*
 * Two menu commands that change stored window-size preferences and save them. askFormSize reads a
 * percentage from an input box and clamps and rounds it before storing it. toggleTaskbarOption
 * flips the taskbar option, but only when the form size is 100.
 */
#include "logwindow/window_size_commands.h"

#include "platform/dialogs.h"
#include "shell/session.h"
#include "shell/valuecodec.h"

#include <QtGlobal>
#include <cmath>

namespace pal {

void askFormSize(Session &session)
{
    QsoPrefs &prefs = session.prefs;
    const QString answer = session.dialogs.input(
        QStringLiteral("Enter the % of the screen you would like the form to cover.  Try between 90 and 100 for "
                       "best results.  Values below 75 do not display well."),
        QStringLiteral("Please enter screen percentage."), QString::number(prefs.FormSizePercent));
    const std::optional<double> number = parseNumber(answer);
    // A non-numeric answer leaves the preferences unchanged and unsaved.
    if (!number) {
        session.dialogs.message(QStringLiteral("Please enter only numeric values."),
                                QStringLiteral("Numeric Values Required"));
        return;
    }
    // Rounded half to even, as the stored byte always was.
    const double percent = std::nearbyint(qBound(double(MinFormSizePercent), *number, 100.0));
    prefs.FormSizePercent = quint8(percent);
    session.dialogs.message(QStringLiteral("This program must be closed and restarted for this setting to take "
                                           "effect."),
                            QStringLiteral("For this setting to take effect please restart this program."));
    session.SaveQsoPrefs();
}

bool toggleTaskbarOption(Session &session)
{
    QsoPrefs &prefs = session.prefs;
    // Below 100 nothing changes or is saved, and false is returned.
    if (prefs.FormSizePercent != 100) {
        session.dialogs.message(QStringLiteral("The form size must be set to 100% to use the taskbar display option."),
                                QStringLiteral("Please set your form size to 100% to use this option."));
        return false;
    }
    // Flips between 0 and 1, so any nonzero value becomes 0.
    prefs.TaskbarOption = prefs.TaskbarOption == 0 ? 1 : 0;
    session.SaveQsoPrefs();
    return true;
}

} // namespace pal
