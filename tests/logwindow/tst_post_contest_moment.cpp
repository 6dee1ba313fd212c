// The post-contest date and time as typed, read into the forms the log
// stores, or refused with the message the window shows.

#include "logwindow/post_contest_moment.h"

#include <QtTest>

using namespace pal;

class TestPostContestMoment : public QObject {
    Q_OBJECT
private slots:
    // Dates may use '/', '-' or '.' between parts, year first or month first, and come back as
    // yyyy/MM/dd with surrounding blanks dropped. Times in h:m or h:m:s drop the seconds and come
    // back as hh:mm. Three or four bare digits split off the last two as minutes, so "930" gives
    // 09:30.
    void read_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("shownDate");
        QTest::addColumn<QString>("shownTime");
        QTest::addColumn<QString>("error");
        QTest::newRow("stored forms") << "2026/09/12" << "18:05" << "2026/09/12" << "18:05" << "";
        QTest::newRow("short date, seconds") << "2026/9/2" << "7:5:30" << "2026/09/02" << "07:05" << "";
        QTest::newRow("dashes and points") << "2026-09-12" << "18:05" << "2026/09/12" << "18:05" << "";
        QTest::newRow("points") << " 2026.9.12 " << "18:05" << "2026/09/12" << "18:05" << "";
        QTest::newRow("month first") << "9/12/2026" << "18:05" << "2026/09/12" << "18:05" << "";
        QTest::newRow("month first, dashes") << "9-12-2026" << "18:05" << "2026/09/12" << "18:05" << "";
        QTest::newRow("three digits") << "2026/09/12" << "930" << "2026/09/12" << "09:30" << "";
        QTest::newRow("four digits") << "2026/09/12" << "1405" << "2026/09/12" << "14:05" << "";
        // A bad date empties both shown fields. A bad time keeps the read date and the time as
        // typed. Digits are split before the range check, so "2575" shows 25:75 yet fails.
        QTest::newRow("no date") << "" << "1405" << "" << "" << "Invalid date format!";
        QTest::newRow("day 31 of September") << "2026/09/31" << "1405" << "" << "" << "Invalid date format!";
        QTest::newRow("digits past the hour") << "2026/09/12" << "2575" << "2026/09/12" << "25:75"
                                              << "Invalid time format!";
        QTest::newRow("five digits") << "2026/09/12" << "14055" << "2026/09/12" << "14055" << "Invalid time format!";
        QTest::newRow("letters") << "2026/09/12" << "noon" << "2026/09/12" << "noon" << "Invalid time format!";
        QTest::newRow("empty time") << "2026/09/12" << "" << "2026/09/12" << "" << "Invalid time format!";
    }
    void read()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, shownDate);
        QFETCH(QString, shownTime);
        QFETCH(QString, error);
        const PostContestMoment m = readPostContestMoment(date, time);
        QCOMPARE(m.date, shownDate);
        QCOMPARE(m.time, shownTime);
        QCOMPARE(m.error, error);
        // ok() is true exactly when no error text is set.
        QCOMPARE(m.ok(), error.isEmpty());
    }
};

QTEST_MAIN(TestPostContestMoment)
#include "tst_post_contest_moment.moc"
