// Post-contest entry: the date and time fields with which contacts from a
// paper log are entered after the contest.

#include "logwindow/log_window_core.h"

#include "platform/clock.h"
#include "shell/session.h"

namespace pal {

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
