/*
 * Carries out the recent-contacts list's record commands on the session's log. Edit remembers the
 * record and opens the variant's editor window. AfterEdit rewrites log.txt and recounts. Remove
 * deletes after a range check and recounts. Write and delete failures are shown in a critical
 * message box, and the desk counts anew whether or not they succeeded.
 */
#include "logwindow/record_commands.h"

#include "contest/contest_desk.h"
#include "logwindow/log_window_services.h"
#include "platform/dialogs.h"
#include "shell/session.h"

namespace pal {

// Records are 1-based: 1 to LogCount; 0 and anything past the end are refused.
bool RecordCommands::exists(int record) const { return record >= 1 && record <= m_session.log.LogCount(); }

bool RecordCommands::edit(int record)
{
    if (!exists(record))
        return false;
    // Kept before the window is shown, for editIndex.
    m_editIndex = record;
    m_services.show(m_variant == LogWindowVariant::InState ? ToolWindow::DEEditInfrm : ToolWindow::DEEditOut);
    return true;
}

void RecordCommands::afterEdit()
{
    // Only a log that loaded is written whole, so a log that failed to load is not written over
    // from memory.
    if (m_desk.ready()) {
        const LogStore::Result written = m_session.log.RewriteLog();
        if (!written)
            m_session.dialogs.message(written.message + QStringLiteral("\r\n\r\nThe change was not saved."),
                                      QStringLiteral("File Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    }
    // The window shows log.txt as it now is.
    m_desk.recount();
}

bool RecordCommands::confirmDelete()
{
    return m_session.dialogs.message(QStringLiteral("Are you sure?"), QStringLiteral("Are you sure?"),
                                     Dialogs::Buttons::YesNo, Dialogs::Icon::Question)
           == Dialogs::Answer::Yes;
}

void RecordCommands::remove(int record)
{
    if (!exists(record))
        return;
    const LogStore::Result deleted = m_session.log.DeleteLogRecord(record);
    if (!deleted)
        m_session.dialogs.message(deleted.message + QStringLiteral("\r\n\r\nThe contact was not deleted."),
                                  QStringLiteral("File Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    m_desk.recount();
}

} // namespace pal
