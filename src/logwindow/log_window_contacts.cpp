// The recent-contacts list above the entry line and its record commands:
// show all or the last 20, sort by a column, edit and delete a contact.

#include "logwindow/log_window_core.h"

#include "logwindow/recent_contact_rows.h"
#include "shell/session.h"

#include <algorithm>

namespace pal {

QStringList LogWindowCore::contactRow(int i) const { return RecentContactRows::row(session.log, i, listColumns()); }

RecentContactRows::Columns LogWindowCore::listColumns() const
{
    return {inState(), session.prefs.IsRover == 1};
}

void LogWindowCore::ListRecentContacts()
{
    m_recent.list(view.contactRows, session.log, listColumns(), ListAll == 1);
    m_selectedRecord = 0;
    changed(RecentContacts);
}

// An earlier contact of the call typed, listed by the previous-contact check.
void LogWindowCore::listContact(int i)
{
    m_recent.forget();
    view.contactRows.push_back(contactRow(i));
    changed(RecentContacts);
}

void LogWindowCore::cmdList_Click()
{
    if (ListAll != 0) {
        view.cmdList = QStringLiteral("Last 20");
        ListAll = 0;
    } else {
        view.cmdList = QStringLiteral("All");
        ListAll = 1;
    }
    changed(Buttons);
    ListRecentContacts();
    moveFocus(EntryField::txtCall);
}

void LogWindowCore::ListView1_Click(int record)
{
    m_selectedRecord = record;
    if (view.contactRows.empty())
        return;
    view.editButtonsVisible = true;
    changed(Buttons);
}

void LogWindowCore::ListView1_ColumnClick(int column)
{
    // Once, in ascending order of the column's text; the next rebuild shows
    // the newest contacts first again.
    m_recent.forget();
    std::stable_sort(view.contactRows.begin(), view.contactRows.end(),
                     [column](const QStringList &a, const QStringList &b) {
                         return a.value(column) < b.value(column);
                     });
    changed(RecentContacts);
}

void LogWindowCore::ListView1_MouseUp(Qt::MouseButton button, int record)
{
    m_selectedRecord = record;
    if (!view.contactRows.empty() && button == Qt::RightButton)
        cmdEdit_Click();
}

void LogWindowCore::cmdEdit_Click()
{
    // A list without a selected row names no contact: nothing to edit.
    if (!refuseUnlessReady() && m_records.edit(m_selectedRecord))
        afterContactEdit();
}

void LogWindowCore::afterContactEdit()
{
    view.editButtonsVisible = false;
    changed(Buttons);
    m_records.afterEdit();
}

void LogWindowCore::cmdDelete_Click()
{
    if (refuseUnlessReady())
        return;
    const bool yes = m_records.confirmDelete();
    view.editButtonsVisible = false;
    changed(Buttons);
    if (yes)
        m_records.remove(m_selectedRecord);
}

} // namespace pal
