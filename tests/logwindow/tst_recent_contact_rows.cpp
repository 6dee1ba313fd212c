// The recent-contacts list after each thing that relists it: the rows kept
// from the last listing and extended by the new contacts must equal the rows
// of a listing made afresh, whatever happened to the log or the list before.

#include "fixture.h"
#include "logwindow/recent_contact_rows.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// The list made afresh: the newest contact first, the last 20 or all.
std::vector<QStringList> freshRows(const LogWindowCore &c, bool all)
{
    const LogStore &log = c.session.log;
    const RecentContactRows::Columns columns{c.inState(), c.session.prefs.IsRover == 1};
    const int n = log.count();
    const int first = all || n < 20 ? 1 : n - 19;
    std::vector<QStringList> rows;
    for (int i = n; i >= first; --i)
        rows.push_back(RecentContactRows::row(log, i, columns));
    return rows;
}

std::vector<Qso> earlierContacts(int n)
{
    static const char *const calls[] = {"W1AA", "W2BB", "W3CC", "W4DD", "W5EE", "W6FF", "W7GG", "W8HH", "W9II",
                                        "K1JJ", "K2KK", "K3LL", "K4MM", "K5NN", "K6OO", "K7PP", "K8QQ", "K9RR",
                                        "N1SS", "N2TT", "N3UU", "N4VV", "N5WW", "N6XX", "N7YY", "N8ZZ"};
    std::vector<Qso> log;
    for (int i = 0; i < n; ++i)
        log.push_back({calls[i], "OH", "", "CW", "40", "2026/09/12", i % 2 ? "18:05:33" : "18:59"});
    return log;
}

// One step of the operator or the program; the list is compared after each
// step that relists it.
struct Steps : OnAirStation {
    int next = 0;
    bool all = false;

    explicit Steps(bool inState, int earlier) : OnAirStation(inState, earlierContacts(earlier))
    {
        session->station().CurrentMode = QStringLiteral("CW");
        session->station().CurrentBand = QStringLiteral("40");
    }

    void commit(const QString &call)
    {
        LogWindowCore &c = *core;
        if (c.inState())
            fill(c, {call, "59", "KM", "Ashbury", "59"});
        else
            fill(c, {call, "59", "", "Ashbury", "59"});
        c.Mains();
    }

    // Runs step `s`; false when the list now shows something other than
    // the recent contacts by design (sorted, the earlier contacts of a call).
    bool run(QChar s)
    {
        LogWindowCore &c = *core;
        LogStore &log = session->log;
        switch (s.unicode()) {
        case 'c': // a new contact
            commit(QStringLiteral("KC%1X").arg(++next));
            return true;
        case 'd': // a dupe of the last contact: nothing added
            commit(log.record(log.count()).LogCall());
            return true;
        case 'a': // all contacts or the last 20
            c.cmdList_Click();
            all = !all;
            return true;
        case 's': // sorted by the record number's text
            c.ListView1_ColumnClick(0);
            return false;
        case 'p': // the earlier contacts of the last call listed
            if (!c.view.listPreviousChecked)
                c.mnuListPrevious_Click();
            c.setText(EntryField::txtCall, log.record(log.count()).LogCall());
            c.DupCheck2();
            c.ClearEntry();
            c.mnuListPrevious_Click();
            return false;
        case 'e': // the contact editor changes the newest contact, then the log is written and reloaded
            log.record(log.count()).setLogCall(QStringLiteral("KE%1D").arg(++next));
            c.afterContactEdit();
            return true;
        case 'm': // a contact changed in memory only (no reload follows)
            log.record(std::max(1, log.count() - 3)).setLogCounty(QStringLiteral("Brannock"));
            return true;
        case 'v': // a cell of the shown list changed by hand
            if (c.view.contactRows.size() > 2)
                c.view.contactRows[2][0] = QStringLiteral("99");
            return false;
        case 'x': // the newest contact deleted
            c.ListView1_Click(log.count());
            dialogs.answers.push_back(Dialogs::Answer::Yes);
            c.cmdDelete_Click();
            return true;
        case 'r': // the rover's County Sent column switched
            session->prefs.IsRover = session->prefs.IsRover == 1 ? 0 : 1;
            return true;
        case 'l': // the log reloaded from log.txt
            c.ReloadAndRecount();
            return true;
        case 'f': // a commit refused by a check: nothing added
            fill(c, {QStringLiteral("KF1X"), QString(), QString(), QString(), QString()});
            c.Mains();
            c.ClearEntry();
            return true;
        }
        return true;
    }
};

} // namespace

class TestRecentContactRows : public QObject {
    Q_OBJECT
private slots:
    void extendedAsListedAfresh_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<int>("earlier");
        QTest::addColumn<QString>("steps");
        // c commit, d dupe, f refused commit, a all/last 20, s sort, p earlier
        // contacts of a call, e edit + reload, m change in memory, v a shown
        // cell changed, x delete + reload, r rover column, l reload
        QTest::newRow("empty log, past 20") << true << 0 << QStringLiteral("ccccccccccccccccccccccc");
        QTest::newRow("19 earlier, the 20th and 21st") << false << 19 << QStringLiteral("ccc");
        QTest::newRow("all contacts listed") << true << 18 << QStringLiteral("acccacc");
        QTest::newRow("dupes and refused commits add nothing") << true << 20 << QStringLiteral("cdcfcdd");
        QTest::newRow("sorted, then a contact") << true << 22 << QStringLiteral("scsacc");
        QTest::newRow("earlier contacts of a call, then a contact") << false << 21 << QStringLiteral("pccpc");
        QTest::newRow("edited and reloaded") << true << 20 << QStringLiteral("cecec");
        QTest::newRow("changed in memory, then a contact") << true << 20 << QStringLiteral("cmcmc");
        QTest::newRow("a shown cell changed, then a contact") << false << 20 << QStringLiteral("cvcacvc");
        QTest::newRow("deleted") << false << 21 << QStringLiteral("cxcxxc");
        QTest::newRow("rover column on and off") << true << 20 << QStringLiteral("crcrc");
        QTest::newRow("reloaded") << true << 5 << QStringLiteral("clcclc");
        QTest::newRow("everything") << true << 19 << QStringLiteral("cacsxcpcemcrcdlfcvcac");
    }
    void extendedAsListedAfresh()
    {
        QFETCH(bool, inState);
        QFETCH(int, earlier);
        QFETCH(QString, steps);
        Steps s(inState, earlier);
        QCOMPARE(s.core->view.contactRows, freshRows(*s.core, false));
        for (int i = 0; i < steps.size(); ++i) {
            const QChar step = steps.at(i);
            const bool listsRecent = s.run(step);
            // A step that changed only the log or the columns shows on the
            // next listing; the commit after it lists.
            if (!listsRecent || step == u'm' || step == u'r')
                continue;
            if (s.core->view.contactRows != freshRows(*s.core, s.all))
                QFAIL(qPrintable(QStringLiteral("after step %1 (%2)").arg(i + 1).arg(step)));
        }
        QVERIFY(s.session->log.count() > 0);
    }

    void rowsUntouchedWhenOnlyAppended()
    {
        // With 20 listed, a contact formats one row: the others are the
        // very rows listed before.
        Steps s(true, 20);
        const QStringList oldNewest = s.core->view.contactRows.front();
        s.run(u'c');
        QCOMPARE(s.core->view.contactRows.size(), size_t(20));
        QVERIFY(s.core->view.contactRows.at(1).constFirst().isSharedWith(oldNewest.constFirst()));
    }
};

QTEST_GUILESS_MAIN(TestRecentContactRows)
#include "tst_recent_contact_rows.moc"
