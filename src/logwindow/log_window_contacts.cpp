// The recent-contacts list above the entry line and its record commands:
// show all or the last 20, sort by a column, edit and delete a contact.

#include "logwindow/log_window_core.h"

#include "platform/dialogs.h"
#include "shell/session.h"

#include <algorithm>

namespace pal {

namespace {
// Digits at [from, from + count) of `t`, as a number; -1 when any is not a digit.
int digitsAt(QStringView t, int from, int count)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy/mm/dd" and "hh:mm:ss" as the list shows them: "mm/dd hh:mm".
QString listDateTime(const ContactRecord &r)
{
    // The form the log writes, taken apart directly (the list is redrawn
    // after every contact); anything else goes through the date parsers.
    const QString &ld = r.LogDate;
    const QString &lt = r.LogTime;
    if (ld.size() == 10 && lt.size() == 8 && ld[4] == u'/' && ld[7] == u'/' && lt[2] == u':' && lt[5] == u':') {
        const int y = digitsAt(ld, 0, 4), mo = digitsAt(ld, 5, 2), d = digitsAt(ld, 8, 2);
        const int h = digitsAt(lt, 0, 2), mi = digitsAt(lt, 3, 2), se = digitsAt(lt, 6, 2);
        if (y > 0 && QDate::isValid(y, mo, d) && h >= 0 && h < 24 && mi >= 0 && mi < 60 && se >= 0 && se < 60) {
            QString out;
            out.reserve(11);
            out.append(QStringView(ld).mid(5, 2)).append(u'/').append(QStringView(ld).mid(8, 2)).append(u' ');
            out.append(QStringView(lt).left(5));
            return out;
        }
    }
    const QDate d = QDate::fromString(r.LogDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    QString date = d.isValid() ? d.toString(QStringLiteral("MM/dd")) : r.LogDate;
    QTime t = QTime::fromString(r.LogTime.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(r.LogTime.trimmed(), QStringLiteral("HH:mm"));
    const QString time = t.isValid() ? t.toString(QStringLiteral("HH:mm")) : r.LogTime;
    return date + QLatin1Char(' ') + time;
}
} // namespace

QStringList LogWindowCore::contactRow(int i) const
{
    const ContactRecord &r = session.log.record(i);
    QStringList row{QString::number(i), r.LogCall, r.LogRstRcvd};
    if (inState())
        row << r.LogSpc;
    row << r.LogCounty << r.LogRstSent << listDateTime(r) << r.LogMode << r.LogBand;
    if (inState() && session.prefs.IsRover == 1)
        row << r.LogCountySent;
    return row;
}

void LogWindowCore::ListRecentContacts()
{
    const int n = session.log.LogCount();
    const int first = ListAll == 1 || n < 20 ? 1 : n - 19;
    view.contactRows.clear();
    view.contactRows.reserve(size_t(std::max(0, n - first + 1)));
    for (int i = n; i >= first; --i)
        view.contactRows.push_back(contactRow(i));
    m_selectedRecord = 0;
    changed(RecentContacts);
}

// An earlier contact of the call typed, listed by the previous-contact check.
void LogWindowCore::addListedContact(int i)
{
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
    if (refuseUnlessReady() || m_selectedRecord < 1 || m_selectedRecord > session.log.LogCount())
        return;
    EditIndex = m_selectedRecord;
    services().show(inState() ? ToolWindow::DEEditInfrm : ToolWindow::DEEditOut);
    afterContactEdit();
}

void LogWindowCore::afterContactEdit()
{
    view.editButtonsVisible = false;
    changed(Buttons);
    if (logReady()) {
        const LogStore::Result written = session.log.RewriteLog();
        if (!written)
            session.dialogs.message(written.message + QStringLiteral("\r\n\r\nThe change was not saved."),
                                    QStringLiteral("File Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    }
    // The window shows log.txt as it now is.
    ReloadAndRecount();
}

void LogWindowCore::cmdDelete_Click()
{
    if (refuseUnlessReady())
        return;
    const Dialogs::Answer answer = session.dialogs.message(QStringLiteral("Are you sure?"), QStringLiteral("Are you sure?"),
                                                           Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
    view.editButtonsVisible = false;
    changed(Buttons);
    // Only Yes deletes; a closed box is no Yes.
    if (answer != Dialogs::Answer::Yes || m_selectedRecord < 1 || m_selectedRecord > session.log.LogCount())
        return;
    const LogStore::Result deleted = session.log.DeleteLogRecord(m_selectedRecord);
    if (!deleted)
        session.dialogs.message(deleted.message + QStringLiteral("\r\n\r\nThe contact was not deleted."),
                                QStringLiteral("File Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    ReloadAndRecount();
}

} // namespace pal
