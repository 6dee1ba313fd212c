// The contact commit without a window: a draft is tested for a dupe and
// written to the log store, and the outcome tells what happened.

#include "fixture.h"
#include "contest/contest_desk.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
ContactDraft draft(const QString &call, const QString &county, const QString &countySent = QStringLiteral("Ashbury"))
{
    ContactDraft d;
    d.call = call;
    d.rstSent = QStringLiteral("59");
    d.rstRcvd = QStringLiteral("57");
    d.spc = QStringLiteral("KM");
    d.county = county;
    d.countySent = countySent;
    d.date = QStringLiteral("2026/09/12");
    d.time = QStringLiteral("18:00:00");
    d.mode = QStringLiteral("CW");
    d.band = QStringLiteral("40");
    d.freq = QStringLiteral("7.035");
    return d;
}
} // namespace

class TestContactDraft : public QObject {
    Q_OBJECT
private slots:
    void writesAndFindsDupes()
    {
        Station s(LogWindowVariant::InState);
        s.writeLog({{"K1AA", "KM", "Bellhaven", "CW", "40", "2026/09/12", "17:00:00", "Ashbury"}});
        QVERIFY(s.session->log.LoadLog());
        ContestDesk commit(*s.session, StationKind::InState);

        // The same call, slot and county: a dupe of record 1, nothing written.
        CommitOutcome out = commit.commit(draft(QStringLiteral("k1aa"), QStringLiteral("BELLHAVEN")));
        QCOMPARE(out.kind, CommitOutcome::Dupe);
        QCOMPARE(out.record, 1);
        QCOMPARE(s.session->log.LogCount(), 1);

        // Another county sent: written as record 2, in memory and on disk.
        out = commit.commit(draft(QStringLiteral("K1AA"), QStringLiteral("Bellhaven"), QStringLiteral("Brannock")));
        QVERIFY(out);
        QCOMPARE(out.record, 2);
        QCOMPARE(s.session->log.record(2).LogCountySent(), QStringLiteral("Brannock"));
        QVERIFY(s.tree.read(QStringLiteral("work/log.txt")).contains("\"Brannock\""));
        // The index follows: the same again is a dupe of record 2.
        out = commit.commit(draft(QStringLiteral("K1AA"), QStringLiteral("Bellhaven"), QStringLiteral("Brannock")));
        QCOMPARE(out.kind, CommitOutcome::Dupe);
        QCOMPARE(out.record, 2);
    }

    void recordOfCleansAndFollowsTheKind()
    {
        Station s(LogWindowVariant::OutOfState);
        ContestDesk out(*s.session, StationKind::OutOfState);
        ContactDraft d = draft(QStringLiteral("K1\"AB\t"), QStringLiteral("Ash\"bury"));
        const ContactRecord r = out.recordOf(d);
        QCOMPARE(r.LogCall(), QStringLiteral("K1AB"));
        QCOMPARE(r.LogCounty(), QStringLiteral("Ashbury"));
        // Outside Kestmark no state and no county sent are logged.
        QVERIFY(r.LogSpc().isEmpty() && r.LogCountySent().isEmpty());
        QCOMPARE(r.LogFreq(), QStringLiteral("7.035"));

        ContestDesk in(*s.session, StationKind::InState);
        const ContactRecord r2 = in.recordOf(d);
        QCOMPARE(r2.LogSpc(), QStringLiteral("KM"));
        QCOMPARE(r2.LogCountySent(), QStringLiteral("Ashbury"));
    }

    void fullLogIsRefused()
    {
        Station s(LogWindowVariant::OutOfState);
        LogStore &log = s.session->log;
        while (log.count() < LogStore::MaxRecords)
            log.addRecord(toRecord({"N0NE", "", "Ashbury", "PH", "20"}));
        ContestDesk commit(*s.session, StationKind::OutOfState);
        const CommitOutcome out = commit.commit(draft(QStringLiteral("K1AB"), QStringLiteral("Ashbury")));
        QCOMPARE(out.kind, CommitOutcome::WriteFailed);
        QVERIFY(out.message.endsWith(QStringLiteral(" - the contact was not logged!")));
        QCOMPARE(log.count(), LogStore::MaxRecords);
    }
};

QTEST_GUILESS_MAIN(TestContactDraft)
#include "tst_contact_draft.moc"
