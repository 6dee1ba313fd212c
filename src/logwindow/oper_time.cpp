#include "logwindow/oper_time.h"

#include <cmath>

namespace pal {

namespace {
QString twoDigits(qint64 v)
{
    return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

QDateTime plain(const QDate &d, const QTime &t) { return QDateTime(d, t, Qt::UTC); }
} // namespace

QString formatOperTime(double seconds)
{
    const double t = std::fabs(seconds);
    const qint64 hours = qint64(std::floor(t / 3600));
    const qint64 minutes = qint64(std::floor(t / 60 - double(hours) * 60));
    const qint64 secs = qint64(std::floor(t - std::floor(t / 60) * 60));
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}

QDateTime shiftByUtcOffset(const QDateTime &local, double utcOffsetHours)
{
    const qint64 minutes = qint64(std::llround(utcOffsetHours * 60));
    return plain(local.date(), local.time()).addSecs(minutes * 60);
}

QDateTime contactMoment(const ContactRecord &r)
{
    const QDate d = QDate::fromString(r.LogDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        return {};
    const QString time = r.LogTime.trimmed();
    QTime t = QTime::fromString(time, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(time, QStringLiteral("H:mm"));
    if (!t.isValid())
        return {};
    return plain(d, t);
}

std::optional<ContactRates> countRates(const std::vector<ContactRecord> &records, const QDateTime &utcNow)
{
    const QDateTime now = plain(utcNow.date(), QTime(utcNow.time().hour(), utcNow.time().minute(),
                                                     utcNow.time().second()));
    int c20 = 0;
    int c60 = 0;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const QDateTime moment = contactMoment(*it);
        if (!moment.isValid())
            return std::nullopt;
        const qint64 age = moment.secsTo(now);
        if (age < 1200)
            ++c20;
        if (age >= 3600)
            break;
        ++c60;
    }
    return ContactRates{c20 * 3, c60};
}

} // namespace pal
