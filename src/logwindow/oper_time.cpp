/*
 * Converts clock readings to and from the log's date and time texts, and counts contact rates.
 * canonicalSecondsUtf8 reads the fixed forms straight from a record's bytes, and contactSeconds
 * falls back to Qt's parsers. Both give seconds on the same Julian-day scale. RateCounter caches
 * each record's seconds by revision and walks the log from its end.
 */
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
    // Negative durations are shown as positive.
    const double t = std::fabs(seconds);
    const qint64 hours = qint64(std::floor(t / 3600));
    // Example: 3725 s gives hours 1, minutes floor(62.08 - 60) = 2 and seconds 3725 - 3720 = 5, so
    // "01:02:05". Hours past 99 take more digits.
    const qint64 minutes = qint64(std::floor(t / 60 - double(hours) * 60));
    const qint64 secs = qint64(std::floor(t - std::floor(t / 60) * 60));
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}

QDateTime shiftByUtcOffset(const QDateTime &local, double utcOffsetHours)
{
    // The offset is rounded to whole minutes, so 5.5 gives 330. The moment is built as UTC, so
    // addSecs adds exactly that with no daylight-saving adjustment.
    const qint64 minutes = qint64(std::llround(utcOffsetHours * 60));
    return plain(local.date(), local.time()).addSecs(minutes * 60);
}

namespace {

// The value of the two or four digits at `p`, or -1 when one is no digit.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The Julian day of a valid date from year 1 on (proleptic Gregorian, as
// QDate counts), without the calendar's general path.
qint64 julianDay(int y, int m, int d)
{
    // Days from 1 March of year 0, in eras of 400 years.
    const qint64 year = m <= 2 ? y - 1 : y;
    // Example: 2000/03/01 gives year 2000, era 5, yearOfEra 0 and dayOfYear 0, so the result is 5
    // * 146097 + 1721120 = 2451605. Since y >= 1, year is never negative, so the truncating
    // division is exact.
    const qint64 era = year / 400;
    const qint64 yearOfEra = year - era * 400;
    // Months are shifted so March is 0 and February last, which puts the leap day at the end of
    // the counted year.
    const qint64 dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra + 1721120;
}

} // namespace

// The date must be exactly "yyyy/MM/dd". The time must be "H:mm:ss" or "HH:mm:ss", and hourDigits
// comes from its length. Example: "9:05:00" has 7 bytes, so there is 1 hour digit and the colons
// sit at 1 and 4.
std::optional<qint64> canonicalSecondsUtf8(QByteArrayView date, QByteArrayView time)
{
    // The forms are ASCII: a text of other characters is none of them.
    if (date.size() != 10 || date[4] != '/' || date[7] != '/')
        return std::nullopt;
    const int y = digits(date.data(), 4);
    const int mo = digits(date.data() + 5, 2);
    const int d = digits(date.data() + 8, 2);
    // QDate::isValid rejects days such as the 30th of February, and year 0 is refused before it.
    if (y < 1 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d))
        return std::nullopt;
    const int hourDigits = int(time.size()) - 6;
    if (hourDigits < 1 || hourDigits > 2 || time[hourDigits] != ':' || time[hourDigits + 3] != ':')
        return std::nullopt;
    const int h = digits(time.data(), hourDigits);
    const int mi = digits(time.data() + hourDigits + 1, 2);
    const int s = digits(time.data() + hourDigits + 4, 2);
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    // This uses the same scale as secondsOf (Julian day * 86400), so results from either path
    // compare directly.
    return julianDay(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

namespace {

// A contact's moment read by the general date and time parsers.
QDateTime parsedMoment(const ContactRecord &r)
{
    const QDate d = QDate::fromString(r.LogDate().trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        return {};
    const QString time = r.LogTime().trimmed();
    // This fallback also takes times without seconds and texts with surrounding spaces.
    QTime t = QTime::fromString(time, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(time, QStringLiteral("H:mm"));
    if (!t.isValid())
        return {};
    return plain(d, t);
}

qint64 secondsOf(const QDateTime &moment)
{
    return moment.date().toJulianDay() * 86400 + moment.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

namespace {
void putDigits(char16_t *out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
}
} // namespace

QString logDate(const QDate &date)
{
    // Years outside four digits, and invalid dates, go through Qt's formatter. Otherwise the
    // digits are written into a buffer whose separators are already in place.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy/MM/dd"));
    QString out(10, u'/');
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    putDigits(p, date.year(), 4);
    putDigits(p + 5, date.month(), 2);
    putDigits(p + 8, date.day(), 2);
    return out;
}

QString logTime(const QTime &time)
{
    if (!time.isValid())
        return time.toString(QStringLiteral("HH:mm:ss"));
    QString out(8, u':');
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    putDigits(p, time.hour(), 2);
    putDigits(p + 3, time.minute(), 2);
    putDigits(p + 6, time.second(), 2);
    return out;
}

std::optional<qint64> contactSeconds(const ContactRecord &r)
{
    if (const auto s = canonicalSecondsUtf8(r.utf8(LogField::Date), r.utf8(LogField::Time)))
        return s;
    const QDateTime moment = parsedMoment(r);
    if (!moment.isValid())
        return std::nullopt;
    return secondsOf(moment);
}

namespace {
template <typename SecondsOf>
std::optional<ContactRates> countRatesBy(const std::vector<ContactRecord> &records, const QDateTime &utcNow,
                                         SecondsOf secondsOf)
{
    // "Now" is put on the same seconds scale as the records.
    const qint64 now = utcNow.date().toJulianDay() * 86400 + utcNow.time().msecsSinceStartOfDay() / 1000;
    int c20 = 0;
    int c60 = 0;
    // Walks from the last record back and stops at the first one an hour old or more. Any
    // unreadable moment met before then makes the whole count empty.
    for (size_t i = records.size(); i-- > 0;) {
        const auto moment = secondsOf(i);
        if (!moment)
            return std::nullopt;
        const qint64 age = now - *moment;
        if (age < 1200)
            ++c20;
        if (age >= 3600)
            break;
        ++c60;
    }
    // Example: 4 contacts in the last 20 minutes give a perHour20 of 12.
    return ContactRates{c20 * 3, c60};
}
} // namespace

std::optional<ContactRates> RateCounter::count(const std::vector<ContactRecord> &records, const QDateTime &utcNow)
{
    // The cache is indexed by record position. An entry is reread when it was never filled or the
    // record's revision changed.
    m_read.resize(records.size());
    return countRatesBy(records, utcNow, [&](size_t i) {
        const ContactRecord &r = records[i];
        Read &read = m_read[i];
        // The record as read last time: the same moment.
        if (!read.filled || read.revision != r.revision())
            read = Read{r.revision(), contactSeconds(r), true};
        return read.seconds;
    });
}

} // namespace pal
