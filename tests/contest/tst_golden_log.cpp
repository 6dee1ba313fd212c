// Golden logs: a log.txt of each kind of station replayed through the
// scoreboard gives the points, multipliers and score worked out by hand, and
// the submission file's summary reports the same from the log alone, with no
// logging window.

#include "contest/scoreboard.h"
#include "records/submission.h"
#include "shell/session.h"
#include "support/fakes.h"
#include "support/golden_station.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

struct GoldenStation {
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    Session session;

    GoldenStation(const QString &name, bool inState, bool rover)
        : session(Folders{tree.work(), tree.documents() + QStringLiteral("/Varnholt Software/Kestmark"),
                          tree.documents() + QStringLiteral("/Varnholt Software/Shared")},
                  dialogs, clock)
    {
        QDir().mkpath(session.folders.UserDataDir);
        tree.installData(QStringLiteral("county2.txt"));
        tree.write(QStringLiteral("work/log.txt"), goldenLogBytes(name));
        setUpGoldenStation(session, inState, rover);
        session.counties.LoadCountyTable(tree.work(), QStringLiteral("KM"));
    }
};

// The log with every contact made anew field by field, as contacts typed in
// during a session are made (a loaded log makes each contact at once).
std::vector<ContactRecord> retyped(const std::vector<ContactRecord> &log)
{
    std::vector<ContactRecord> out;
    for (const ContactRecord &r : log) {
        ContactRecord t;
        for (int f = ContactRecord::TextFields - 1; f >= 0; --f)
            t.setText(LogField(f), r.text(LogField(f)));
        t.setLogSpare16(r.LogSpare16());
        out.push_back(t);
    }
    return out;
}

QByteArray line(const QByteArray &file, const QByteArray &start)
{
    for (const QByteArray &l : file.split('\n')) {
        if (l.startsWith(start))
            return l.trimmed();
    }
    return {};
}

} // namespace

class TestGoldenLog : public QObject {
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inState");
        QTest::addColumn<bool>("rover");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<double>("points");
        QTest::addColumn<QList<double>>("modeCounts"); // PH, CW, DG
        QTest::addColumn<int>("counties");
        QTest::addColumn<int>("multipliers");
        QTest::addColumn<QStringList>("dxAll");
        QTest::addColumn<double>("claimed");

        // Counties Ashbury (twice, in two letter cases), Bellhaven, Birch
        // Hollow, Brannock; two mobiles; one contact without a county.
        QTest::newRow("out of state") << "out_of_state" << false << false << 6 << 11.0 << QList<double>{3, 2, 1}
                                      << 4 << 4 << QStringList() << 44.0;
        // KM, OH (twice), ON; counties Ashbury and Bellhaven; England and
        // Germany (twice); a "/M" outside Kestmark is no mobile.
        QTest::newRow("in state") << "in_state" << true << false << 9 << 16.0 << QList<double>{3, 6, 0} << 2 << 7
                                  << QStringList{"England", "Germany"} << 112.0;
        // Fifteen contacts from Ashbury (one with the bonus station), two
        // from Brannock; OH and KM, counties Bellhaven, Blackwater, Birch
        // Hollow.
        QTest::newRow("rover") << "rover" << true << true << 17 << 24.0 << QList<double>{11, 6, 0} << 3 << 5
                               << QStringList() << 120.0;
    }
    void replay()
    {
        QFETCH(QString, name);
        QFETCH(bool, inState);
        QFETCH(bool, rover);
        QFETCH(int, contacts);
        QFETCH(double, points);
        QFETCH(QList<double>, modeCounts);
        QFETCH(int, counties);
        QFETCH(int, multipliers);
        QFETCH(QStringList, dxAll);
        QFETCH(double, claimed);

        GoldenStation g(name, inState, rover);
        QVERIFY(g.session.log.LoadLog());
        const std::vector<ContactRecord> &log = g.session.log.records();
        QCOMPARE(int(log.size()), contacts);
        const StationKind kind = inState ? StationKind::InState : StationKind::OutOfState;

        // Built from the whole log, and updated contact by contact: the same.
        const Scoreboard whole = Scoreboard::fromLog(log, g.session.counties, kind);
        Scoreboard replayed(kind);
        replayed.setCountyTable(g.session.counties);
        replayed.build({}, g.session.counties);
        for (const ContactRecord &r : log)
            replayed.addContact(r);
        // Made field by field, the contacts are the same contacts.
        QVERIFY(retyped(log) == log);
        const Scoreboard separate = Scoreboard::fromLog(retyped(log), g.session.counties, kind);

        for (const Scoreboard *b : std::initializer_list<const Scoreboard *>{&whole, &replayed, &separate}) {
            QCOMPARE(b->score.QsoPoints, points);
            QCOMPARE(b->score.PhQsoCount, modeCounts[0]);
            QCOMPARE(b->score.CwQsoCount, modeCounts[1]);
            QCOMPARE(b->score.DgQsoCount, modeCounts[2]);
            QCOMPARE(b->countiesWorked(), counties);
            QCOMPARE(b->multipliers(), multipliers);
            QCOMPARE(b->score.dxAll.items(), dxAll);
            QCOMPARE(b->claimedScore(), claimed);
            QCOMPARE(b->dupes.size(), contacts);
        }
        for (const Scoreboard *b : std::initializer_list<const Scoreboard *>{&replayed, &separate}) {
            QCOMPARE(b->countyLists.worked.items(), whole.countyLists.worked.items());
            QCOMPARE(b->countyLists.remaining.items(), whole.countyLists.remaining.items());
            QCOMPARE(b->score.worked.states, whole.score.worked.states);
            QCOMPARE(b->score.worked.counties, whole.score.worked.counties);
            for (int band = 0; band < int(DxCountryLists::Bands.size()); ++band)
                QCOMPARE(b->score.dxByBand.list(band), whole.score.dxByBand.list(band));
        }

        // The submission file counts the same from the log.
        const MultiplierCounts mults = LogMultipliers(g.session);
        QCOMPARE(mults.countiesWorked, qint64(counties));
        QCOMPARE(mults.multiplierTotal, qint64(multipliers));
        SummarySheet sheet;
        FillBonusBoxes(log, rover, sheet);
        const QByteArray file = FormatSubmission(g.session, sheet, mults);
        const float bonus = BonusPoints(sheet);
        const QByteArray finalScore = QByteArray::number(qint64(claimed + double(bonus)));
        QCOMPARE(line(file, "CLAIMED-SCORE:"), "CLAIMED-SCORE:  " + finalScore);
        QCOMPARE(line(file, "SCORE-SUMMARY:          TOTAL QSO POINTS ="),
                 "SCORE-SUMMARY:          TOTAL QSO POINTS =  " + QByteArray::number(qint64(points)));
        QCOMPARE(line(file, "SCORE-SUMMARY: TOTAL NUMBER OF KM COUNTIES WORKED"),
                 "SCORE-SUMMARY: TOTAL NUMBER OF KM COUNTIES WORKED  " + QByteArray::number(counties));
        QCOMPARE(line(file, "SCORE-SUMMARY: TOTAL NUMBER OF STATE/PROVINCES/COUNTRIES WORKED"),
                 inState ? "SCORE-SUMMARY: TOTAL NUMBER OF STATE/PROVINCES/COUNTRIES WORKED  "
                               + QByteArray::number(multipliers - counties)
                         : QByteArray());
        QCOMPARE(line(file, "SCORE-SUMMARY:          TOTAL MULTIPLIERS ="),
                 "SCORE-SUMMARY:          TOTAL MULTIPLIERS =  " + QByteArray::number(multipliers));
        QCOMPARE(line(file, "SCORE-SUMMARY: TOTAL QSO POINTS "),
                 "SCORE-SUMMARY: TOTAL QSO POINTS " + QByteArray::number(qint64(points)) + " X TOTAL MULTIPLIERS "
                     + QByteArray::number(multipliers) + " + BONUS POINTS " + QByteArray::number(qint64(bonus))
                     + " = " + finalScore);
        if (rover) {
            // The bonus station once, and Ashbury activated with fifteen contacts.
            QCOMPARE(sheet.stationBonus, QStringLiteral("100"));
            QCOMPARE(sheet.countyBonus, QStringLiteral("100"));
        }
    }

    // The dupe index answers as a scan of the whole log does.
    void dupeIndexAgreesWithTheRules()
    {
        GoldenStation g(QStringLiteral("rover"), true, true);
        QVERIFY(g.session.log.LoadLog());
        const std::vector<ContactRecord> &log = g.session.log.records();
        const Scoreboard b = Scoreboard::fromLog(log, g.session.counties, StationKind::InState);

        DupeKey key{QStringLiteral("k1ak"), QStringLiteral("20"), QStringLiteral("cw"), QStringLiteral("BELLHAVEN"),
                    QStringLiteral("Brannock")};
        QCOMPARE(b.dupes.findDupe(log, key, StationKind::InState), 16);
        key.countySent = QStringLiteral("Ashbury");
        QCOMPARE(b.dupes.findDupe(log, key, StationKind::InState), 11);
        key.countySent = QStringLiteral("Blackwater");
        QCOMPARE(b.dupes.findDupe(log, key, StationKind::InState), 0);
        // Out of state the county sent plays no part.
        QCOMPARE(b.dupes.findDupe(log, key, StationKind::OutOfState), 11);
        key.band = QStringLiteral("40");
        QCOMPARE(b.dupes.findDupe(log, key, StationKind::OutOfState), 0);
        QCOMPARE(b.dupes.withCall(log, QStringLiteral("K1AK")), (std::vector<int>{11, 16}));

        // The partial-call line, the latest first.
        QCOMPARE(b.dupes.partialCalls(log, QStringLiteral("K1A"), QStringLiteral("20"), QStringLiteral("CW"),
                                      QStringLiteral("Ashbury"), StationKind::InState),
                 QStringLiteral("K1AN K1AM K1AL K1AK "));
        QCOMPARE(b.dupes.partialCalls(log, QStringLiteral("k1a"), QStringLiteral("20"), QStringLiteral("cw"),
                                      QStringLiteral("Brannock"), StationKind::InState),
                 QStringLiteral("K1AK "));
        QCOMPARE(b.dupes.partialCalls(log, QStringLiteral("K1A"), QStringLiteral("20"), QStringLiteral("CW"),
                                      QString(), StationKind::OutOfState),
                 QStringLiteral("K1AK K1AN K1AM K1AL K1AK "));
        // A band asked for before any contact was made on it is found once one is.
        Scoreboard growing = b;
        key = DupeKey{QStringLiteral("K1AK"), QStringLiteral("6"), QStringLiteral("CW"), QStringLiteral("Bellhaven"),
                      QStringLiteral("Ashbury")};
        QCOMPARE(growing.dupes.findDupe(log, key, StationKind::InState), 0);
        std::vector<ContactRecord> longer = log;
        ContactRecord six = log[10];
        six.setLogBand(QStringLiteral("6"));
        six.setLogCounty(QStringLiteral("Bellhaven"));
        six.setLogCountySent(QStringLiteral("Ashbury"));
        longer.push_back(six);
        growing.addContact(six);
        QCOMPARE(growing.dupes.findDupe(longer, key, StationKind::InState), int(longer.size()));

        // The line stops once it is longer than the limit.
        QCOMPARE(b.dupes.partialCalls(log, QStringLiteral("W8A"), QStringLiteral("40"), QStringLiteral("PH"),
                                      QStringLiteral("Ashbury"), StationKind::InState, 10),
                 QStringLiteral("W8AC W8AB W8AA "));
    }
};

QTEST_GUILESS_MAIN(TestGoldenLog)
#include "tst_golden_log.moc"
