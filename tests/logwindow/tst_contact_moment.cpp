// A contact's stored date and time, read for the rates: the short reading of
// the forms the program writes must agree with the general date and time
// parsers on every text, and the rates counted on it with a count over
// parsed moments.

#include "logwindow/oper_time.h"

#include <QtTest>

using namespace pal;

namespace {

// The moment as the general parsers read it.
QDateTime reference(const QString &date, const QString &time)
{
    // The date is read from the trimmed text with Qt's own parser, so an impossible day such as
    // 2026/02/30 or a month 13 gives an invalid date and no moment at all.
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        return {};
    // The form with seconds is tried first and the form without seconds only when it fails, so
    // "14:05" reads as 14:05:00 and any text neither form accepts makes the whole moment invalid.
    QTime t = QTime::fromString(time.trimmed(), QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(time.trimmed(), QStringLiteral("H:mm"));
    if (!t.isValid())
        return {};
    // Both the contact and "now" are taken as UTC, so an age is a plain difference of seconds with
    // no offset or daylight shift in it.
    return QDateTime(d, t, Qt::UTC);
}

// The rates as a walk over the parsed moments counts them.
std::optional<ContactRates> referenceRates(const std::vector<ContactRecord> &records, const QDateTime &utcNow)
{
    // Milliseconds are dropped from "now" so that ages are whole seconds: with now at
    // 19:00:00.700, a contact at 18:40:00 is exactly 1200 s old and falls outside the 20-minute
    // count.
    const QDateTime now(utcNow.date(), QTime(utcNow.time().hour(), utcNow.time().minute(), utcNow.time().second()),
                        Qt::UTC);
    int c20 = 0;
    int c60 = 0;
    // The walk runs from the last record back and stops at the first contact an hour old or more,
    // so records before that one are never read; with 18:50, a day-old 10:00 and 18:55, only 18:55
    // is counted.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const QDateTime moment = reference(it->LogDate(), it->LogTime());
        // One unreadable moment reached before the stop makes the whole count empty; one beyond
        // the stop is never read and changes nothing.
        if (!moment.isValid())
            return std::nullopt;
        // A contact later than now has a negative age, so it is counted in both windows.
        const qint64 age = moment.secsTo(now);
        if (age < 1200)
            ++c20;
        if (age >= 3600)
            break;
        ++c60;
    }
    // The 20-minute count is scaled to an hourly rate: 4 contacts in the last 20 minutes give 12.
    return ContactRates{c20 * 3, c60};
}

// Only the call, date and time are set, which is all the moment and rate readings look at.
ContactRecord contact(const QString &date, const QString &time)
{
    ContactRecord r;
    r.setLogCall(QStringLiteral("K1AA"));
    r.setLogDate(date);
    r.setLogTime(time);
    return r;
}

} // namespace

class TestContactMoment : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheParsers_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // The 19 dates and 19 times make 361 rows, crossing valid forms with padded, unpadded,
        // out-of-range, misseparated, spaced, empty and non-ASCII-digit texts.
        const char *const dates[] = {"2026/09/12", "2026/9/12", "2026/09/1", "2026/02/29", "2024/02/29",
                                     "2026/13/01", "2026/00/10", "2026/12/00", "2026/12/31", "0000/01/01",
                                     "0001/01/01", "9999/12/31", " 2026/09/12 ", "2026-09-12", "2026/09/1x",
                                     "20260912", "", "2026/０9/12", "+026/09/12"};
        const char *const times[] = {"14:05:09", "4:05:09", "04:05:09", "14:05", "4:05", "23:59:59",
                                     "24:00:00", "14:60:00", "14:05:60", "14:5:09", "14:05:9", "  14:05:09",
                                     "14:05:09 ", "14.05.09", "", "x4:05:09", "140509", "00:00:00", "123:05:09"};
        for (const char *d : dates)
            for (const char *t : times)
                QTest::addRow("%s %s", d, t) << QString::fromUtf8(d) << QString::fromUtf8(t);
    }
    void sameAsTheParsers()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        const QDateTime expected = reference(date, time);
        const ContactRecord r = contact(date, time);
        const auto seconds = contactSeconds(r);
        // The short reading must accept exactly the texts the general parsers accept, and give
        // seconds counted from Julian day 0: the day number times 86400 plus the seconds into that
        // day.
        QCOMPARE(seconds.has_value(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(*seconds, expected.date().toJulianDay() * 86400 + expected.time().msecsSinceStartOfDay() / 1000);
    }

    void daysCountedAsTheCalendarCounts()
    {
        // Leap days, century years and every month, over the years a date
        // of four digits can hold.
        for (QDate d(1, 1, 1); d.year() <= 9999; d = d.addDays(d.year() > 1890 && d.year() < 2110 ? 1 : 13)) {
            const ContactRecord r = contact(d.toString(QStringLiteral("yyyy/MM/dd")), QStringLiteral("23:59:59"));
            const auto seconds = contactSeconds(r);
            QVERIFY2(seconds.has_value(), qPrintable(r.LogDate()));
            // 23:59:59 adds 86399 seconds, the last second of the day, so an off-by-one day would
            // show as a gap of one second.
            QCOMPARE(*seconds, d.toJulianDay() * 86400 + 86399);
        }
    }

    void writtenAsTheFormatsWrite()
    {
        // logDate and logTime must write exactly what Qt's own formatting writes, including for a
        // null date or time, whatever that text is.
        for (QDate d(1, 1, 1); d.year() <= 9999; d = d.addDays(d.year() > 1890 && d.year() < 2110 ? 1 : 13))
            QCOMPARE(logDate(d), d.toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(logDate(QDate()), QDate().toString(QStringLiteral("yyyy/MM/dd")));
        // Every 7th second is tried with 999 ms added, so the milliseconds must be dropped and not
        // rounded; the last one walked is 23:59:54, and 23:59:59 is checked on its own below.
        for (int s = 0; s < 86400; s += 7)
            QCOMPARE(logTime(QTime::fromMSecsSinceStartOfDay(s * 1000 + 999)),
                     QTime::fromMSecsSinceStartOfDay(s * 1000 + 999).toString(QStringLiteral("HH:mm:ss")));
        QCOMPARE(logTime(QTime(23, 59, 59)), QStringLiteral("23:59:59"));
        QCOMPARE(logTime(QTime()), QTime().toString(QStringLiteral("HH:mm:ss")));
    }

    void ratesAsOverParsedMoments_data()
    {
        QTest::addColumn<std::vector<ContactRecord>>("log");
        QTest::addColumn<QDateTime>("now");
        // The 700 ms in this "now" checks that the counter drops milliseconds as the reference
        // does.
        const QDateTime evening(QDate(2026, 9, 12), QTime(19, 0, 0, 700), Qt::UTC);
        const QDateTime afterMidnight(QDate(2026, 9, 13), QTime(0, 10, 0), Qt::UTC);
        auto at = [](const char *time, const char *date = "2026/09/12") {
            return contact(QString::fromLatin1(date), QString::fromLatin1(time));
        };
        QTest::newRow("empty log") << std::vector<ContactRecord>{} << evening;
        // The ages are 3600, 3599, 1200, 1199, 1 and 0 s; walking back, the last three count in
        // both windows and the next two in the hour only, and 18:00:00 stops the walk, giving
        // rates of 9 and 5.
        QTest::newRow("ages around 20 and 60 minutes")
            << std::vector<ContactRecord>{at("18:00:00"), at("18:00:01"), at("18:40:00"), at("18:40:01"),
                                          at("18:59:59"), at("19:00:00")}
            << evening;
        QTest::newRow("later than now") << std::vector<ContactRecord>{at("18:50:00"), at("19:30:00")} << evening;
        QTest::newRow("an old contact stops the walk")
            << std::vector<ContactRecord>{at("18:50:00"), at("10:00", "2026/09/11"), at("18:55:00")} << evening;
        QTest::newRow("across midnight")
            << std::vector<ContactRecord>{at("23:05:00"), at("23:30:00"), at("23:55"), at("0:01:00", "2026/09/13"),
                                          at("00:09:59", "2026/09/13")}
            << afterMidnight;
        QTest::newRow("across the end of the year")
            << std::vector<ContactRecord>{at("23:50:00", "2026/12/31"), at("00:05:00", "2027/01/01")}
            << QDateTime(QDate(2027, 1, 1), QTime(0, 10, 0), Qt::UTC);
        // An unpadded month and a time with spaces around it and no seconds are still read, as the
        // general parsers read them.
        QTest::newRow("written by hand") << std::vector<ContactRecord>{at("18:45:00", "2026/9/12"), at(" 18:50 ")}
                                         << evening;
        QTest::newRow("unreadable within the hour")
            << std::vector<ContactRecord>{at("18:50:00"), at("later"), at("18:55:00")} << evening;
        // Walking back, 18:55 counts and 17:00 is two hours old and stops the walk, so "later" is
        // never read and rates are still given.
        QTest::newRow("unreadable before the hour")
            << std::vector<ContactRecord>{at("later"), at("17:00:00"), at("18:55:00")} << evening;
        QTest::newRow("an invalid date") << std::vector<ContactRecord>{at("18:55:00", "2026/02/30")} << evening;
    }
    void ratesAsOverParsedMoments()
    {
        QFETCH(std::vector<ContactRecord>, log);
        QFETCH(QDateTime, now);
        const auto expected = referenceRates(log, now);
        RateCounter counter;
        // Both counts on the same counter are taken before the loop, so the second call checks
        // that a counter reused on an unchanged log answers as the first did.
        for (const auto &rates : {counter.count(log, now), counter.count(log, now)}) {
            QCOMPARE(rates.has_value(), expected.has_value());
            if (expected) {
                QCOMPARE(rates->perHour20, expected->perHour20);
                QCOMPARE(rates->perHour60, expected->perHour60);
            }
        }
    }

    // The counter kept by the window reads each contact once, yet follows
    // every change of the log: a commit, a time edited in place, a delete,
    // the log loaded anew.
    void aKeptCounterFollowsTheLog()
    {
        const QDateTime now(QDate(2026, 9, 12), QTime(19, 0, 0), Qt::UTC);
        std::vector<ContactRecord> log{contact(QStringLiteral("2026/09/12"), QStringLiteral("18:10:00")),
                                       contact(QStringLiteral("2026/09/12"), QStringLiteral("18:30:00"))};
        RateCounter counter;
        auto same = [&](const char *step) {
            const auto kept = counter.count(log, now);
            // Each step compares the kept counter with a new counter that has never seen the log.
            const auto fresh = RateCounter().count(log, now);
            QVERIFY2(kept.has_value() == fresh.has_value(), step);
            if (fresh) {
                QVERIFY2(kept->perHour20 == fresh->perHour20 && kept->perHour60 == fresh->perHour60, step);
            }
        };
        same("first count");
        log.push_back(contact(QStringLiteral("2026/09/12"), QStringLiteral("18:45:00")));
        same("a commit");
        // The hour's second digit is written through the record's own text, with no setter called,
        // turning 18:30:00 into 17:30:00.
        log[1].LogTime()[1] = u'7'; // 17:30, an hour and a half ago
        same("a time edited in place");
        // The unreadable date is on the oldest record: walking back, 18:45 counts and 17:30 stops
        // the walk, so rates are still given.
        log[0].setLogDate(QStringLiteral("later"));
        same("a date edited to no date");
        // With 17:30 gone nothing stops the walk before the unreadable date, so now no rates are
        // given.
        log.erase(log.begin() + 1);
        same("a delete");
        log = {contact(QStringLiteral("2026/09/12"), QStringLiteral("18:59:00")),
               contact(QStringLiteral("2026/09/12"), QStringLiteral("18:59:30"))};
        same("loaded anew");
        log.clear();
        same("emptied");
    }
};

QTEST_GUILESS_MAIN(TestContactMoment)
#include "tst_contact_moment.moc"
