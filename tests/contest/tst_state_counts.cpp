// The log counted by state or province: the states worked in one mode (the
// in-state grid's "Crnt Mode" view) and the contacts with one state (the
// grid's mouse-over line).

#include "contest/spc_table.h"
#include "contest/state_counts.h"

#include <QtTest>

using namespace pal;

namespace {
ContactRecord contact(const char *spc, const char *mode)
{
    ContactRecord r;
    r.setLogCall(QStringLiteral("K1AB"));
    r.setLogSpc(QString::fromUtf8(spc));
    r.setLogMode(QString::fromUtf8(mode));
    return r;
}

const std::vector<ContactRecord> Log = {
    contact("OH", "PH"), contact("oh", "CW"), contact("ON", "ph"), contact("Germany", "PH"),
    contact("TX", "DG"), contact("", "PH"),   contact("OHX", "PH"),
};
} // namespace

class TestStateCounts : public QObject {
    Q_OBJECT
private slots:
    void workedInMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("worked");
        // Letter case plays no part; countries and texts that are no state are left out.
        QTest::newRow("phone") << "PH" << QStringList{"OH", "ON"};
        QTest::newRow("CW, lower-case state") << "CW" << QStringList{"OH"};
        QTest::newRow("digital") << "DG" << QStringList{"TX"};
        QTest::newRow("no contact in the mode") << "RY" << QStringList{};
    }
    void workedInMode()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, worked);
        const std::vector<bool> rows = statesWorkedInMode(Log, mode);
        QCOMPARE(rows.size(), size_t(SpcCount + 1));
        QVERIFY(!rows[0]);
        QStringList got;
        for (int r = 1; r <= SpcCount; ++r) {
            if (rows[size_t(r)])
                got << SpcAbbrev(r);
        }
        got.sort();
        worked.sort();
        QCOMPARE(got, worked);
    }

    void withSpc_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("count");
        QTest::newRow("any letter case, every mode") << "OH" << 2;
        QTest::newRow("a longer text is another") << "OHX" << 1;
        QTest::newRow("none") << "KM" << 0;
    }
    void withSpc()
    {
        QFETCH(QString, code);
        QFETCH(int, count);
        QCOMPARE(contactsWithSpc(Log, code), count);
    }
};

QTEST_APPLESS_MAIN(TestStateCounts)
#include "tst_state_counts.moc"
