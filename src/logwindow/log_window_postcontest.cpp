// The window's size settings and post-contest entry: the "Form Size" and
// "Taskbar" commands, and the date and time fields with which contacts from
// a paper log are entered after the contest.

#include "logwindow/log_window_core.h"

#include "shell/key_ascii.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "shell/session.h"
#include "shell/valuecodec.h"

#include <cmath>

namespace pal {

// ------------------------------------------------------------ form size

void LogWindowCore::mnuFormSize_Click()
{
    QsoPrefs &prefs = session.prefs;
    const QString answer = session.dialogs.input(
        QStringLiteral("Enter the % of the screen you would like the form to cover.  Try between 90 and 100 for "
                       "best results.  Values below 75 do not display well."),
        QStringLiteral("Please enter screen percentage."), QString::number(prefs.FormSizePercent));
    const std::optional<double> number = parseNumber(answer);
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

bool LogWindowCore::mnuTaskbar_Click()
{
    QsoPrefs &prefs = session.prefs;
    if (prefs.FormSizePercent != 100) {
        session.dialogs.message(QStringLiteral("The form size must be set to 100% to use the taskbar display option."),
                                QStringLiteral("Please set your form size to 100% to use this option."));
        return false;
    }
    prefs.TaskbarOption = prefs.TaskbarOption == 0 ? 1 : 0;
    session.SaveQsoPrefs();
    return true;
}

// ------------------------------------------------------- post-contest entry

void LogWindowCore::mnuPostContest_Click()
{
    m_entry.setPostContestVisible(!m_entry.postContestVisible());
    changed(PostContest);
}

void LogWindowCore::txtPostConDate_GotFocus()
{
    if (!text(EntryField::txtPostConDate).isEmpty())
        return;
    setText(EntryField::txtPostConDate, session.clock.localNow().date().toString(QStringLiteral("yyyy/MM/dd")));
    selectAll(EntryField::txtPostConDate);
}

void LogWindowCore::txtPostConTime_GotFocus() { selectAll(EntryField::txtPostConTime); }

} // namespace pal
