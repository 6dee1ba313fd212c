#include "logwindow/recent_contact_rows.h"

#include "logwindow/oper_time.h"
#include "shell/log_store.h"

#include <QDate>
#include <algorithm>

namespace pal {

namespace {
// "yyyy/mm/dd" and "hh:mm:ss" as the list shows them: "mm/dd hh:mm".
QString listDateTime(const ContactRecord &r)
{
    // The form the log writes, taken apart directly (the list is redrawn
    // after every contact); anything else goes through the date parsers.
    const QByteArrayView ld = r.utf8(LogField::Date);
    const QByteArrayView lt = r.utf8(LogField::Time);
    if (lt.size() == 8 && canonicalSecondsUtf8(ld, lt)) {
        QString out;
        out.reserve(11);
        out.append(QLatin1StringView(ld.sliced(5, 2))).append(u'/').append(QLatin1StringView(ld.sliced(8, 2)));
        out.append(u' ').append(QLatin1StringView(lt.first(5)));
        return out;
    }
    const QString logDate = r.LogDate();
    const QString logTime = r.LogTime();
    const QDate d = QDate::fromString(logDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    QString date = d.isValid() ? d.toString(QStringLiteral("MM/dd")) : logDate;
    QTime t = QTime::fromString(logTime.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(logTime.trimmed(), QStringLiteral("HH:mm"));
    const QString time = t.isValid() ? t.toString(QStringLiteral("HH:mm")) : logTime;
    return date + QLatin1Char(' ') + time;
}
} // namespace

QStringList RecentContactRows::row(const LogStore &log, int i, Columns columns)
{
    const ContactRecord &r = log.record(i);
    QStringList row;
    row.reserve(10);
    row << QString::number(i) << r.LogCall() << r.LogRstRcvd();
    if (columns.inState)
        row << r.LogSpc();
    row << r.LogCounty() << r.LogRstSent() << listDateTime(r) << r.LogMode() << r.LogBand();
    if (columns.inState && columns.rover)
        row << r.LogCountySent();
    return row;
}

RecentContactRows::Listed RecentContactRows::listed(const LogStore &log, int i, Columns columns) const
{
    const ContactRecord &r = log.record(i);
    return {row(log, i, columns), r.revision()};
}

bool RecentContactRows::stillShows(const QStringList &row, const Listed &listed, const ContactRecord &r) const
{
    // The row is the one listed (not changed since), made from the record as
    // it is now.
    return row.isSharedWith(listed.row) && listed.revision == r.revision();
}

bool RecentContactRows::canExtend(const std::vector<QStringList> &rows, const LogStore &log, Columns columns,
                                  bool all) const
{
    // The same columns and length of list, a log that only grew, and every
    // row as it was listed, on a contact unchanged since.
    if (m_count < 0 || all != m_all || !(columns == m_columns) || log.count() < m_count
        || rows.size() != m_listed.size())
        return false;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (!stillShows(rows[k], m_listed[k], log.record(m_count - int(k))))
            return false;
    }
    return true;
}

void RecentContactRows::list(std::vector<QStringList> &rows, const LogStore &log, Columns columns, bool all)
{
    const int n = log.count();
    const int first = all || n < ShortLength ? 1 : n - (ShortLength - 1);
    const size_t length = size_t(std::max(0, n - first + 1));
    if (canExtend(rows, log, columns, all)) {
        // The new contacts go on top; those that fell out of the last 20
        // come off the bottom.
        const size_t added = std::min(size_t(n - m_count), length);
        m_listed.insert(m_listed.begin(), added, Listed());
        rows.insert(rows.begin(), added, QStringList());
        for (size_t k = 0; k < added; ++k) {
            m_listed[k] = listed(log, n - int(k), columns);
            rows[k] = m_listed[k].row;
        }
        m_listed.resize(length);
        rows.resize(length);
    } else {
        m_listed.clear();
        m_listed.reserve(length);
        rows.clear();
        rows.reserve(length);
        for (int i = n; i >= first; --i) {
            m_listed.push_back(listed(log, i, columns));
            rows.push_back(m_listed.back().row);
        }
    }
    m_all = all;
    m_columns = columns;
    m_count = n;
}

void RecentContactRows::forget()
{
    m_count = -1;
    m_listed.clear();
}

} // namespace pal
