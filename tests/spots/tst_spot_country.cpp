// The country of a spotted call, on a small table whose K block holds K,
// KG4 and KH6.

#include "spots/spot_country.h"

#include <QTest>

using namespace pal;

namespace {

// Nine rows sorted by prefix. The K block's K, KG4 and KH6 are named N1 to N3, so each test can
// tell which of the three a call matched.
std::vector<CountryRow> fixture()
{
    std::vector<CountryRow> rows;
    auto add = [&rows](const char *prefix, const char *name) {
        CountryRow r;
        r.CountryPrefix = QString::fromLatin1(prefix);
        r.CountryName = QString::fromLatin1(name);
        rows.push_back(r);
    };
    add("3A", "Monaco");
    add("9A", "Croatia");
    add("DL", "Germany");
    add("JA", "Japan");
    add("K", "N1");
    add("KG4", "N2");
    add("KH6", "N3");
    add("MM", "Scotland");
    add("W", "USA");
    return rows;
}

} // namespace

class TstSpotCountry : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void tableReloadRebuildsIndex();
};

void TstSpotCountry::lookup_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("country");
    QTest::newRow("K call") << "K1ABC" << "N1";
    QTest::newRow("longer prefix wins") << "KH6ABC" << "N3";
    // KG4 counts only for a five-character call. KG4ABC is expected to give USA from the W row,
    // not even N1 from K.
    QTest::newRow("KG4 of five") << "KG4AB" << "N2";
    QTest::newRow("KG4 of six is USA") << "KG4ABC" << "USA";
    // Either side of a slash may carry the prefix. A one-character suffix keeps the call's own
    // prefix, while a two-character one such as MM is looked up on its own.
    QTest::newRow("location after slash") << "W1AW/KH6" << "N3";
    QTest::newRow("prefix before slash") << "KH6/W1AW" << "N3";
    QTest::newRow("one-character suffix keeps the call") << "K1ABC/4" << "N1";
    QTest::newRow("two characters after slash") << "W1AW/MM" << "Scotland";
    QTest::newRow("digit first") << "9A1A" << "Croatia";
    // A call with no matching row gives an empty name, as does an empty call. The single character
    // K still matches the K row.
    QTest::newRow("no prefix") << "ZZ9ZZ" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one character") << "K" << "N1";
}

void TstSpotCountry::lookup()
{
    QFETCH(QString, call);
    const std::vector<CountryRow> rows = fixture();
    // The index is built over the same rows that are then passed to the lookup with it.
    const PrefixIndex index(rows);
    QTEST(LookupSpotCountry(index, rows, call), "country");
}

void TstSpotCountry::tableReloadRebuildsIndex()
{
    CountryTable table;
    table.rows = fixture();
    // The JA row is erased after the first lookup, and the second lookup must miss it. So the
    // lookup is expected to see the table's current rows rather than an index built once.
    SpotCountryLookup lookup(table);
    QCOMPARE(lookup(QStringLiteral("JA1XYZ")), QStringLiteral("Japan"));
    table.rows.erase(table.rows.begin() + 3); // JA gone
    QCOMPARE(lookup(QStringLiteral("JA1XYZ")), QString());
}

QTEST_GUILESS_MAIN(TstSpotCountry)
#include "tst_spot_country.moc"
