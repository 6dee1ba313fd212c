/*
 * Reads the post-contest date and time fields. The date is tried against five formats and
 * rewritten as yyyy/MM/dd. Then the time, with a colon put into three- or four-digit entries, is
 * rewritten as HH:mm. The first field that cannot be read sets the error and stops the reading, so
 * a bad date leaves the time empty.
 */
#include "logwindow/post_contest_moment.h"

#include <QDate>
#include <QTime>
#include <algorithm>

namespace pal {

namespace {

QDate readDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy/M/d", "yyyy-M-d", "yyyy.M.d", "M/d/yyyy", "M-d-yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QTime readTime(const QString &text)
{
    const QString t = text.trimmed();
    // "H:m" is tried first, so "9:30" reads without seconds; "9:30:15" fails it and falls to
    // "H:m:s".
    for (const char *format : {"H:m", "H:m:s"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}

bool allDigits(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

PostContestMoment readPostContestMoment(const QString &dateText, const QString &timeText)
{
    PostContestMoment m;
    const QDate date = readDate(dateText);
    if (!date.isValid()) {
        m.error = QStringLiteral("Invalid date format!");
        return m;
    }
    m.date = date.toString(QStringLiteral("yyyy/MM/dd"));
    m.time = timeText;
    // "930" becomes "9:30" and "1405" becomes "14:05"; other lengths, or any non-digit, are read
    // as typed.
    if ((m.time.size() == 3 || m.time.size() == 4) && allDigits(m.time))
        m.time.insert(m.time.size() - 2, QLatin1Char(':'));
    const QTime time = readTime(m.time);
    if (!time.isValid()) {
        m.error = QStringLiteral("Invalid time format!");
        return m;
    }
    m.time = time.toString(QStringLiteral("HH:mm"));
    return m;
}

} // namespace pal
