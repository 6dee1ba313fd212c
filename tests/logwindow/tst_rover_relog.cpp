// A rover on a county line: one contact typed is logged once for each county
// of the rover's list, the records differing only in the county sent; the
// county sent is put back afterwards, a county already logged is passed over,
// and a refused commit logs nothing further.

#include "fixture.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// The line of log.txt the contact K1AA (KM, Ashbury, reports 57 and 59) gets
// with the given county sent, date and time on 40 m CW at 7.035 MHz.
QByteArray k1aaLine(const char *countySent, const char *date = "2026/09/12", const char *time = "19:00:00")
{
    return QByteArray("\"K1AA\",\"59\",\"57\",\"KM\",\"Ashbury\",\"\",\"") + countySent
           + "\",\"\",\"\",\"\",\"\",\"" + date + "\",\"" + time + "\",\"CW\",\"40\",0,\"\",\"\",\"7.035\"\r\n";
}

// An in-state rover with one earlier contact, the given counties on its
// line and the given county sent.
struct Rover : OnAirStation {
    Rover(const QStringList &line, const QString &countySent)
        : OnAirStation(true, {{"W8XX", "OH", "", "CW", "40", "2026/09/12", "18:00:00", "Brannock"}})
    {
        session->prefs.IsRover = 1;
        session->station().CurrentMode = QStringLiteral("CW");
        session->station().CurrentBand = QStringLiteral("40");
        session->station().OwnCounty = countySent;
        core->view.Label25 = countySent;
        for (const QString &county : line)
            services.rover.add(county);
    }

    // Types K1AA and presses Enter in the county field.
    void typeK1aa()
    {
        LogWindowCore &c = *core;
        fill(c, {"K1AA", "57", "KM", "Ashbury", "59"});
        c.setPendingFreq(QStringLiteral("7.035"));
        c.moveFocus(EntryField::txtSec);
        c.keyPress(EntryField::txtSec, 13);
    }

    QStringList countiesSent() const
    {
        QStringList sent;
        for (int i = 2; i <= session->log.LogCount(); ++i)
            sent << session->log.record(i).LogCountySent();
        return sent;
    }
};
} // namespace

class TestRoverRelog : public QObject {
    Q_OBJECT
private slots:
    void contactLoggedForEachCountyOfTheLine_data()
    {
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QString>("countySent");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("two counties")
            << QStringList{"Birch Hollow", "Ashbury"} << "Ashbury" << QStringList{"Ashbury", "Birch Hollow"};
        QTest::newRow("three counties")
            << QStringList{"Blackwater", "Bellhaven", "Ashbury"} << "Ashbury"
            << QStringList{"Ashbury", "Bellhaven", "Blackwater"};
        // The county sent was changed by hand after the list was made: the
        // contact goes out with it and with the further counties of the list,
        // and the county chosen stays the county sent.
        QTest::newRow("county sent not the first of the list")
            << QStringList{"Ashbury", "Bellhaven"} << "Brannock" << QStringList{"Brannock", "Bellhaven"};
    }
    void contactLoggedForEachCountyOfTheLine()
    {
        QFETCH(QStringList, line);
        QFETCH(QString, countySent);
        QFETCH(QStringList, logged);
        Rover r(line, countySent);
        const QByteArray before = r.logFile();
        r.typeK1aa();

        QByteArray lines;
        for (const QString &county : logged)
            lines += k1aaLine(county.toLatin1().constData());
        QCOMPARE(r.logFile(), before + lines);
        QCOMPARE(r.countiesSent(), logged);
        for (int i = 2; i <= r.session->log.LogCount(); ++i)
            QCOMPARE(LogStore::formatRecord(r.session->log.record(i)), k1aaLine(logged.at(i - 2).toLatin1().constData()));

        LogWindowCore &c = *r.core;
        QCOMPARE(r.session->station().OwnCounty, countySent);
        QCOMPARE(c.view.Label25, countySent);
        QCOMPARE(c.roverRelogIndex(), 0);
        QVERIFY(lineEmpty(c));
        QCOMPARE(c.focus(), EntryField::txtCall);
        QVERIFY(c.pendingFreq().isEmpty());
        QCOMPARE(c.scoreboard().score.QsoPoints, 2.0 * (1 + logged.size()));
        QCOMPARE(r.dialogs.beeps, 0);
        QCOMPARE(r.services.rover.count(), line.size());

        // The next contact is a dupe for the first county: nothing is relogged.
        r.typeK1aa();
        QCOMPARE(r.session->log.LogCount(), 1 + logged.size());
        QVERIFY(c.view.dialogDupe);
        QCOMPARE(r.session->station().OwnCounty, countySent);
    }

    void postContestContactsKeepTheTypedTime()
    {
        Rover r({"Ashbury", "Bellhaven", "Birch Hollow"}, "Ashbury");
        LogWindowCore &c = *r.core;
        c.mnuPostContest_Click();
        c.setText(EntryField::txtPostConDate, QStringLiteral("2026/09/13"));
        c.setText(EntryField::txtPostConTime, QStringLiteral("930"));
        r.typeK1aa();
        QCOMPARE(r.logFile().mid(r.logFile().indexOf("\"K1AA\"")),
                 k1aaLine("Ashbury", "2026/09/13", "09:30") + k1aaLine("Bellhaven", "2026/09/13", "09:30")
                     + k1aaLine("Birch Hollow", "2026/09/13", "09:30"));
        QCOMPARE(c.text(EntryField::txtPostConTime), QStringLiteral("09:30"));
    }

    void noRelogging_data()
    {
        QTest::addColumn<int>("isRover");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QString>("rstr"); // empty: the commit is refused
        QTest::newRow("not a rover") << 0 << QStringList{"Ashbury", "Bellhaven"} << "57";
        QTest::newRow("one county") << 1 << QStringList{"Ashbury"} << "57";
        QTest::newRow("empty list") << 1 << QStringList{} << "57";
        QTest::newRow("refused commit") << 1 << QStringList{"Ashbury", "Bellhaven"} << "";
    }
    void noRelogging()
    {
        QFETCH(int, isRover);
        QFETCH(QStringList, line);
        QFETCH(QString, rstr);
        Rover r(line, "Ashbury");
        r.session->prefs.IsRover = quint8(isRover);
        LogWindowCore &c = *r.core;
        fill(c, {"K1AA", rstr, "KM", "Ashbury", "59"});
        c.Mains();
        const int logged = rstr.isEmpty() ? 0 : 1;
        QCOMPARE(r.session->log.LogCount(), 1 + logged);
        if (logged)
            QCOMPARE(r.countiesSent(), QStringList{"Ashbury"});
        else
            QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("K1AA")); // kept for correction, not replaced
        QCOMPARE(r.session->station().OwnCounty, QStringLiteral("Ashbury"));
        QCOMPARE(c.roverRelogIndex(), 0);
    }

    void countyAlreadyLoggedIsPassedOver()
    {
        // K1AA was worked earlier from Bellhaven alone.
        Rover r({"Ashbury", "Bellhaven", "Blackwater"}, "Ashbury");
        LogWindowCore &c = *r.core;
        r.session->prefs.IsRover = 0;
        r.session->station().OwnCounty = QStringLiteral("Bellhaven");
        fill(c, {"K1AA", "57", "KM", "Ashbury", "59"});
        c.setPendingFreq(QStringLiteral("7.035"));
        c.Mains();
        QCOMPARE(r.countiesSent(), QStringList{"Bellhaven"});
        r.session->prefs.IsRover = 1;
        r.session->station().OwnCounty = QStringLiteral("Ashbury");

        r.typeK1aa();
        QCOMPARE(r.countiesSent(), QStringList({"Bellhaven", "Ashbury", "Blackwater"}));
        QCOMPARE(r.session->station().OwnCounty, QStringLiteral("Ashbury"));
        QCOMPARE(c.view.Label25, QStringLiteral("Ashbury"));
        QCOMPARE(c.roverRelogIndex(), 0);
        QVERIFY(lineEmpty(c));
        // The last commit's clear message follows the dupe's.
        QVERIFY(c.view.lblDialog.isEmpty());
    }

    void refusedCommitEndsTheRelogging()
    {
        // Room for one more contact only: the first further county does not
        // fit and the relogging ends there, with one warning.
        Rover r({"Ashbury", "Bellhaven", "Blackwater"}, "Ashbury");
        LogStore &log = r.session->log;
        while (log.count() < LogStore::MaxRecords - 1)
            log.addRecord(toRecord({"N0NE", "OH", "", "PH", "20"}));
        r.typeK1aa();
        QCOMPARE(log.LogCount(), LogStore::MaxRecords);
        QCOMPARE(log.record(log.count()).LogCountySent(), QStringLiteral("Ashbury"));
        QCOMPARE(r.dialogs.beeps, 1);
        QVERIFY(r.core->view.lblDialog.contains(QStringLiteral("not logged")));
        QCOMPARE(r.session->station().OwnCounty, QStringLiteral("Ashbury"));
        QCOMPARE(r.core->view.Label25, QStringLiteral("Ashbury"));
        QCOMPARE(r.core->roverRelogIndex(), 0);
    }
};

QTEST_MAIN(TestRoverRelog)
#include "tst_rover_relog.moc"
