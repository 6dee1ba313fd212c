// The country lookup from a call's prefix, the heading and distance from
// the own station, and what the in-state window shows while a call is typed.

#include "fixture.h"
#include "shell/prefix_lookup.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Arguments come latitude first, but lon is placed ahead of lat in the brace list, so the row's
// fourth member receives the longitude. Longitudes here are positive west: London at 0.13, Tokyo
// at -139.69.
CountryRow row(const char *prefix, const char *name, const char *continent, float lat, float lon)
{
    return {QString::fromLatin1(prefix), QString::fromLatin1(name), QString::fromLatin1(continent), lon, lat};
}

// A few prefixes in the table's order, positions at a main city of each.
std::vector<CountryRow> smallTable()
{
    // Sorted by prefix, digits before letters, as the walk expects. USA has two blocks, K and W,
    // and Canada two rows, VE and VO1.
    return {
        row("2E", "England", "EU", 51.51f, 0.13f),
        row("3B8", "Mauritius", "AF", -20.16f, -57.5f),
        row("DL", "Germany", "EU", 52.52f, -13.4f),
        row("G", "England", "EU", 51.51f, 0.13f),
        row("GM", "Scotland", "EU", 55.95f, 3.19f),
        row("JA", "Japan", "AS", 35.68f, -139.69f),
        row("K", "USA", "NA", 37.6f, 91.87f),
        row("KG4", "Guantanamo Bay", "NA", 20, 75),
        row("KH6", "Hawaii", "OC", 21.31f, 157.86f),
        row("KL7", "Alaska", "NA", 61.22f, 149.9f),
        row("VE", "Canada", "NA", 45.42f, 75.7f),
        row("VO1", "Canada", "NA", 45.42f, 75.7f),
        row("W", "USA", "NA", 37.6f, 91.87f),
    };
}

// The table walk as written out step by step, row after row: the index
// must pick the same row for any table and call.
int scanBestRow(const std::vector<CountryRow> &rows, const QString &lookupCall)
{
    // n is a signed 64-bit number, so start can drop below 1 and be compared with the 1-based row
    // numbers without unsigned wraparound.
    const long long n = static_cast<long long>(rows.size());
    // Rows are numbered from 1. Any number outside 1..n gives an empty prefix, which never matches
    // a call and whose head sorts before every letter.
    auto prefix = [&](long long i) { return i >= 1 && i <= n ? rows[size_t(i - 1)].CountryPrefix.toUpper() : QString(); };
    auto head = [](const QString &s) { return QStringView(s).left(1); };
    const QString call = lookupCall.toUpper();
    const QStringView first = head(call);
    // The call needs at least one character, since at(0) reads it. Characters below 'A', digits
    // included, count as 'A', so "3B8XY" starts where "A" calls would.
    int c = call.at(0).unicode();
    if (c < 65)
        c = 65;
    // The start row is the first character's share of the alphabet times the table size. "G4ABC"
    // in the 13-row table gives floor(7/26 * 13) = 3, the "DL" row. 'A' can give row 0, and
    // characters past 'Z' give rows past n.
    long long start = static_cast<long long>(std::floor((double(c - 64) / 26.0) * double(n)));
    // If the start row is already inside the block of the call's first letter, the walk steps back
    // 5 rows at a time, never below row 1. It stops once it is outside the block or at row 1.
    do {
        if (head(prefix(start)) != first)
            break;
        start -= 5;
        if (start < 1)
            start = 1;
    } while (start > 1);
    int step = 1;
    long long last = n;
    // A start row whose first letter sorts after the call's means the block lies above, so the
    // walk goes down toward row 1. Otherwise it goes up toward row n.
    if (head(prefix(start)) > first) {
        step = -1;
        last = 1;
    }
    int best = 0;
    qsizetype bestLength = 0;
    // "G4ABC" walks up from row 3. "DL" misses, "G" at row 4 matches with length 1 and "GM"
    // misses. "JA" starts with a later letter and ends the walk, giving row 4. A start past n ends
    // the loop at once with 0, the not-found answer.
    for (long long i = start; step > 0 ? i <= last : i >= last; i += step) {
        const QString p = prefix(i);
        // Only a strictly longer match replaces the best, so of two equal prefixes the one met
        // first wins.
        if (!p.isEmpty() && QStringView(call).left(p.size()) == p && p.size() > bestLength) {
            best = int(i);
            bestLength = p.size();
        }
        // The walk stops once it has passed the call's block in its direction; the row that stops
        // it was still checked.
        if (step > 0 && head(p) > first)
            break;
        if (step < 0 && head(p) < first)
            break;
    }
    return best;
}

// The length is drawn from minLength..maxLength inclusive, since bounded's upper bound is
// exclusive. Each character is drawn from alphabet.
QString randomText(QRandomGenerator &rng, const QString &alphabet, int minLength, int maxLength)
{
    QString s;
    const int length = rng.bounded(minLength, maxLength + 1);
    for (int i = 0; i < length; ++i)
        s += alphabet.at(rng.bounded(int(alphabet.size())));
    return s;
}

// The in-state window at Columbus with the small country table.
struct InStateLookup : OnAirStation {
    // true builds the in-state window. The own station sits at Columbus, with its longitude
    // positive west like the table.
    InStateLookup() : OnAirStation(true)
    {
        session->station().OwnLatitude = 39.96f;
        session->station().OwnLongitude = 83.0f;
        session->countries.rows = smallTable();
    }
    // Each character goes through the call field's key handling, one key at a time as the operator
    // would type it.
    void type(const QString &keys)
    {
        for (QChar k : keys)
            core->keyPress(EntryField::txtCall, k.unicode());
    }
    // The country entry field's text and selection, as the view holds them.
    const EntryText &cntry() const { return core->view.field(EntryField::txtCntry); }
};

} // namespace

class TestPrefixLookup : public QObject {
    Q_OBJECT
private slots:
    // The part after a single slash is looked up when it has at least two characters and is no
    // longer than the part before it. Otherwise the whole call is used, as with "/M", a longer
    // part, a lone slash or a second slash.
    void lookupPart_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("part");
        QTest::newRow("no slash") << "DL1ABC" << "DL1ABC";
        QTest::newRow("prefix with area digit") << "W1AW/KH6" << "KH6";
        QTest::newRow("two characters") << "W1AW/G4" << "G4";
        QTest::newRow("parts equally long") << "W1AW/DL1A" << "DL1A";
        QTest::newRow("mobile mark") << "W1AW/M" << "W1AW/M";
        QTest::newRow("part after longer") << "VE3/W1AW" << "VE3/W1AW";
        QTest::newRow("only a slash") << "/" << "/";
        QTest::newRow("second slash counts in the part") << "W1AW/KH6/P" << "W1AW/KH6/P";
    }
    void lookupPart()
    {
        QFETCH(QString, call);
        QFETCH(QString, part);
        QCOMPARE(pal::lookupPart(call).toString(), part);
    }

    // Hawaii and Alaska fill the entry with HI and AK, not the row name. USA and Canada calls come
    // back as home calls with an empty entry and no row. A prefix longer than the call, like "3B8"
    // for "3B", never matches. KG4 calls of 3 or 5 characters are Guantanamo; calls of 4 or 6 fall
    // back to the first USA row with an empty entry, still as a country.
    void lookup_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rowPrefix"); // the row shown, empty for none
        const int country = PrefixLookup::Country, home = PrefixLookup::UsaOrCanada, none = PrefixLookup::NotFound;
        QTest::newRow("one letter") << "G4ABC" << country << "England" << "G";
        QTest::newRow("longest prefix wins") << "GM3ABC" << country << "Scotland" << "GM";
        QTest::newRow("prefix as long as the call") << "GM" << country << "Scotland" << "GM";
        QTest::newRow("digit first") << "3B8XY" << country << "Mauritius" << "3B8";
        QTest::newRow("digit first, two characters") << "2E0ABC" << country << "England" << "2E";
        QTest::newRow("last block of the table") << "JA1XYZ" << country << "Japan" << "JA";
        QTest::newRow("Hawaii") << "KH6XX" << country << "HI" << "KH6";
        QTest::newRow("Alaska") << "KL7XX" << country << "AK" << "KL7";
        QTest::newRow("USA") << "K1ABC" << home << "" << "";
        QTest::newRow("USA, second block") << "W8XYZ" << home << "" << "";
        QTest::newRow("Canada") << "VE3ABC" << home << "" << "";
        QTest::newRow("no prefix") << "QQ1ABC" << none << "Not Found" << "";
        QTest::newRow("prefix longer than the call") << "3B" << none << "Not Found" << "";
        QTest::newRow("located by the part after the slash") << "W1AW/KH6" << country << "HI" << "KH6";
        QTest::newRow("Canadian part after the slash") << "W1AW/VE3" << home << "" << "";
        QTest::newRow("mobile: the whole call") << "DL1AB/M" << country << "Germany" << "DL";
        QTest::newRow("long part after the slash: the whole call") << "VE3/W1AW" << home << "" << "";
        QTest::newRow("Guantanamo, 5 characters") << "KG4AB" << country << "Guantanamo Bay" << "KG4";
        QTest::newRow("Guantanamo, 4 characters") << "KG4A" << country << "" << "K";
        QTest::newRow("Guantanamo, 6 characters") << "KG4ABC" << country << "" << "K";
        QTest::newRow("KG4 of 3 characters") << "KG4" << country << "Guantanamo Bay" << "KG4";
        QTest::newRow("pasted in lower case") << "gm3abc" << country << "Scotland" << "GM";
        QTest::newRow("lower-case Guantanamo") << "kg4a" << country << "" << "K";
        QTest::newRow("first character after Z") << "[1AB" << none << "Not Found" << "";
        QTest::newRow("first character beyond ASCII") << QString(QChar(0xC4)) + QStringLiteral("1AB") << none << "Not Found" << "";
        QTest::newRow("no call") << "" << int(PrefixLookup::Empty) << "" << "";
    }
    void lookup()
    {
        QFETCH(QString, call);
        QFETCH(int, outcome);
        QFETCH(QString, field);
        QFETCH(QString, rowPrefix);
        const std::vector<CountryRow> rows = smallTable();
        const PrefixIndex index(rows);
        const PrefixLookup found = lookupPrefix(index, rows, call);
        QCOMPARE(int(found.outcome), outcome);
        QCOMPARE(found.field, field);
        // row counts from 1, and 0 means no row.
        QCOMPARE(found.row > 0 ? rows[size_t(found.row - 1)].CountryPrefix : QString(), rowPrefix);
    }

    void guantanamoWithoutUsaRow()
    {
        std::vector<CountryRow> rows = smallTable();
        std::erase_if(rows, [](const CountryRow &r) { return r.CountryName == QLatin1String("USA"); });
        const PrefixIndex index(rows);
        // Without USA rows firstUsaRow is 0, so a 6-character KG4 call keeps the country outcome
        // but shows no entry and no row.
        QCOMPARE(index.firstUsaRow(), 0);
        const PrefixLookup found = lookupPrefix(index, rows, QStringLiteral("KG4ABC"));
        QCOMPARE(found.outcome, PrefixLookup::Country);
        QCOMPARE(found.field, QString());
        QCOMPARE(found.row, 0);
    }

    void emptyTableFindsNothing()
    {
        const std::vector<CountryRow> rows;
        const PrefixIndex index(rows);
        // Includes "A", whose start row computes to 0, and a call starting with a digit. An empty
        // table answers NotFound for all of them, not Empty.
        for (const char *call : {"A", "DL1ABC", "1A0", "Z9"})
            QCOMPARE(lookupPrefix(index, rows, QString::fromLatin1(call)).outcome, PrefixLookup::NotFound);
    }

    // Rows of the shipped table: every prefix followed by a few characters,
    // and random calls, give the row of the step-by-step walk.
    void shippedTableAgreesWithTheWalk()
    {
        // The shipped table must hold over 7000 rows.
        const std::vector<CountryRow> &rows = shippedCountryRows();
        QVERIFY(rows.size() > 7000);
        const PrefixIndex index(rows);
        // A fixed seed, so every run checks the same calls.
        QRandomGenerator rng(7);
        const QString callChars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        QStringList calls;
        for (const CountryRow &r : rows)
            calls << r.CountryPrefix << r.CountryPrefix + randomText(rng, callChars, 1, 4);
        for (int i = 0; i < 20000; ++i)
            calls << randomText(rng, callChars, 1, 7);
        for (const QString &call : std::as_const(calls)) {
            const int expected = scanBestRow(rows, call);
            if (index.bestRow(call) != expected)
                QFAIL(qPrintable(QStringLiteral("%1: row %2, the walk gives %3").arg(call).arg(index.bestRow(call)).arg(expected)));
        }
        // Prefixes never repeat in the shipped table: every row is its own winner.
        for (int i = 1; i <= int(rows.size()); ++i)
            QCOMPARE(index.bestRow(rows[size_t(i - 1)].CountryPrefix), i);
    }

    // Tables out of order, with repeated prefixes, empty prefixes and prefixes
    // in lower case: which row wins then depends on where the walk starts and
    // which way it goes, and the index must still agree with it.
    void anyTableAgreesWithTheWalk()
    {
        // A fixed seed again. The lower-case 'g' checks that the walk and the index both compare
        // in upper case. Call characters include 'Z' and '[' to reach the top of the alphabet and
        // go past it.
        QRandomGenerator rng(11);
        const QString prefixChars = QStringLiteral("ABKW19g");
        const QString callChars = QStringLiteral("ABKW19GZ[");
        for (int table = 0; table < 300; ++table) {
            std::vector<CountryRow> rows;
            // 0 to 59 rows, with prefixes of 0 to 3 characters; each row's name is its 1-based
            // number.
            const int n = rng.bounded(0, 60);
            for (int i = 0; i < n; ++i)
                rows.push_back({randomText(rng, prefixChars, 0, 3), QString::number(i + 1), QString(), 0, 0});
            // About half the tables are sorted by upper-cased prefix; the rest stay in random
            // order.
            if (rng.bounded(2)) {
                std::sort(rows.begin(), rows.end(), [](const CountryRow &a, const CountryRow &b) {
                    return a.CountryPrefix.toUpper() < b.CountryPrefix.toUpper();
                });
            }
            const PrefixIndex index(rows);
            for (int k = 0; k < 60; ++k) {
                const QString call = randomText(rng, callChars, 1, 5);
                const int expected = scanBestRow(rows, call);
                if (index.bestRow(call) != expected)
                    QFAIL(qPrintable(QStringLiteral("table %1, %2: row %3, the walk gives %4")
                                         .arg(table).arg(call).arg(index.bestRow(call)).arg(expected)));
            }
        }
    }

    // Of two equal prefixes the walk meets first wins: the upper one when it
    // walks up, the lower one when it lands past the block and walks down.
    void equalPrefixesFollowTheWalk()
    {
        // 30 rows: "B" calls start at row 2, in the block, and walk up.
        std::vector<CountryRow> up;
        up.push_back(row("A", "a", "", 0, 0));
        up.push_back(row("B", "first", "", 0, 0));
        up.push_back(row("B", "second", "", 0, 0));
        while (up.size() < 30)
            up.push_back(row("Z", "z", "", 0, 0));
        // "B" gives a start of floor(2/26 * 30) = 2. Row 2 is in the "B" block, so the walk steps
        // back to row 1 ("A") and then walks up. Row 2 matches first, and row 3, equally long,
        // does not replace it.
        QCOMPARE(PrefixIndex(up).bestRow(u"B1"), 2);
        // 26 rows: "Y" calls start at row 25, past the "Y" rows, and walk down.
        std::vector<CountryRow> down;
        while (down.size() < 20)
            down.push_back(row("A", "a", "", 0, 0));
        down.push_back(row("Y", "first", "", 0, 0));
        down.push_back(row("Y", "second", "", 0, 0));
        while (down.size() < 26)
            down.push_back(row("Z", "z", "", 0, 0));
        // "Y" gives a start of floor(25/26 * 26) = 25, a "Z" row after the block, so the walk goes
        // down. Rows 25 to 23 miss, row 22 matches first, row 21 ties and row 20 ("A") ends the
        // walk.
        QCOMPARE(PrefixIndex(down).bestRow(u"Y1"), 22);
    }

    // Longitudes are positive west, so going from 10 to 0 on the equator is due east: 10 degrees
    // at 69.041 miles each is 690.41, shown as "690 ". A heading that rounds to 0 shows as 360.
    // For the same place and for the antipode no figures come back, and both captions stay empty.
    void distanceAndBearing_data()
    {
        QTest::addColumn<double>("ownLat");
        QTest::addColumn<double>("ownLon");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("bearing");
        QTest::addColumn<QString>("miles");
        // Worked out apart from the program (haversine distance at 69.041
        // miles a degree, atan2 heading).
        QTest::newRow("45N 100W to 51.5N 0") << 45.0 << 100.0 << 51.5 << 0.0 << "44 " << "4,247 ";
        QTest::newRow("due east on the equator") << 0.0 << 10.0 << 0.0 << 0.0 << "90 " << "690 ";
        QTest::newRow("due west on the equator") << 0.0 << 0.0 << 0.0 << 10.0 << "270 " << "690 ";
        QTest::newRow("Columbus to London") << 39.96 << 83.0 << 51.51 << 0.13 << "48 " << "3,853 ";
        QTest::newRow("Denver to Tokyo") << 39.74 << 104.99 << 35.68 << -139.69 << "312 " << "5,795 ";
        QTest::newRow("New York to Sydney") << 40.71 << 74.01 << -33.87 << -151.21 << "266 " << "9,927 ";
        QTest::newRow("Anchorage to Honolulu") << 61.22 << 149.9 << 21.31 << 157.86 << "192 " << "2,782 ";
        QTest::newRow("due north") << 45.0 << 100.0 << 46.0 << 100.0 << "360 " << "69 ";
        QTest::newRow("due south") << 45.0 << 100.0 << 44.0 << 100.0 << "180 " << "69 ";
        QTest::newRow("a hair east of north") << 45.0 << 100.0 << 46.0 << 99.999 << "360 " << "69 ";
        QTest::newRow("same place") << 39.96 << 83.0 << 39.96 << 83.0 << "" << "";
        QTest::newRow("antipode") << 30.0 << 80.0 << -30.0 << -100.0 << "" << "";
    }
    void distanceAndBearing()
    {
        QFETCH(double, ownLat);
        QFETCH(double, ownLon);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, bearing);
        QFETCH(QString, miles);
        // As the window passes them: single-precision positions.
        const auto figures = distanceBearing(float(ownLat), float(ownLon), float(lat), float(lon));
        QCOMPARE(figures ? bearingCaption(figures->bearing) : QString(), bearing);
        QCOMPARE(figures ? milesCaption(figures->miles) : QString(), miles);
    }

    // Rounding takes the cosines of a target straight north or south a hair
    // beyond 1 at some latitudes; the heading must still show.
    void northAndSouthAtEveryLatitude()
    {
        // Own latitudes run from -89.5 to 89.0 in half-degree steps. Each has a target one degree
        // north (up to 90) and the way back south, at four longitudes including one near 180.
        for (int tenth = -895; tenth <= 890; tenth += 5) {
            const float own = float(tenth) / 10.0f;
            for (float lon : {0.0f, 83.0f, -151.21f, 179.9f}) {
                const auto north = distanceBearing(own, lon, own + 1.0f, lon);
                QVERIFY2(north, qPrintable(QString::number(own)));
                QCOMPARE(bearingCaption(north->bearing), QStringLiteral("360 "));
                const auto south = distanceBearing(own + 1.0f, lon, own, lon);
                QVERIFY2(south, qPrintable(QString::number(own)));
                QCOMPARE(bearingCaption(south->bearing), QStringLiteral("180 "));
            }
        }
    }

    void captions_data()
    {
        // Captions round half up, not to even: 0.5 gives 1 and 44.5 gives 45. A bearing that
        // rounds to 0 shows as 360, and miles that round to 0 as a bare space. Miles get a
        // thousands comma and bearings none; each caption ends in a space.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("bearing");
        QTest::addColumn<QString>("miles");
        QTest::newRow("zero") << 0.0 << "360 " << " ";
        QTest::newRow("under a half") << 0.4 << "360 " << " ";
        QTest::newRow("a half rounds up") << 0.5 << "1 " << "1 ";
        QTest::newRow("44.5") << 44.5 << "45 " << "45 ";
        QTest::newRow("just under 360") << 359.6 << "360 " << "360 ";
        QTest::newRow("thousands") << 999.5 << "1000 " << "1,000 ";
        QTest::newRow("ten thousands") << 12427.2 << "12427 " << "12,427 ";
    }
    void captions()
    {
        QFETCH(double, value);
        QFETCH(QString, bearing);
        QFETCH(QString, miles);
        QCOMPARE(bearingCaption(value), bearing);
        QCOMPARE(milesCaption(value), miles);
    }

    // --- the in-state window while the operator types ---

    void typingACall_data()
    {
        QTest::addColumn<QString>("keys"); // typed into the empty call field
        QTest::addColumn<QStringList>("after"); // per key: field|continent|bearing|miles
        // G alone matches the "G" row, England. GM picks the longer Scotland row, and GM3 keeps
        // it.
        QTest::newRow("one letter, then two")
            << "GM3"
            << QStringList{"England|EU|48 |3,853 ", "Scotland|EU|44 |3,628 ", "Scotland|EU|44 |3,628 "};
        // K and KH are USA calls: continent NA but no entry, bearing or miles. KH6 reaches Hawaii.
        QTest::newRow("USA, then Hawaii")
            << "KH6" << QStringList{"|NA||", "|NA||", "HI|OC|278 |4,499 "};
        QTest::newRow("Alaska") << "KL7" << QStringList{"|NA||", "|NA||", "AK|NA|321 |3,104 "};
        // KG4 and KG4AB (3 and 5 characters) are Guantanamo. KG4A has 4 characters, so it falls
        // back to the first USA row: there is no entry, but the K row's position gives figures of
        // 254 and 504.
        QTest::newRow("Guantanamo, then a US station there")
            << "KG4AB"
            << QStringList{"|NA||", "|NA||", "Guantanamo Bay|NA|159 |1,457 ", "|NA|254 |504 ",
                           "Guantanamo Bay|NA|159 |1,457 "};
        // V and VO match no row, since VE and VO1 need more characters. VO1 reaches the Canada
        // row.
        QTest::newRow("Canada after two keys not found")
            << "VO1" << QStringList{"Not Found|||", "Not Found|||", "|NA||"};
        QTest::newRow("no prefix") << "Q1" << QStringList{"Not Found|||", "Not Found|||"};
        QTest::newRow("a country, then no prefix") << "D1" << QStringList{"Not Found|||", "Not Found|||"};
        // Backspace shortens the call: "D" is not found again, and the empty call blanks all four
        // captions.
        QTest::newRow("back to a country") << "DL\b\bG"
            << QStringList{"Not Found|||", "Germany|EU|43 |4,333 ", "Not Found|||", "|||",
                           "England|EU|48 |3,853 "};
    }
    void typingACall()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, after);
        InStateLookup s;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            s.type(keys.mid(i, 1));
            const LogWindowView &v = s.core->view;
            // The entry text, continent, bearing and miles, joined with '|' as in the data rows.
            const QString shown = QStringList{s.cntry().text, v.Label19, v.Label22, v.Label23}.join(u'|');
            QCOMPARE(shown, after.at(i));
            // The looked-up entry is selected, so typing there replaces it.
            if (!s.cntry().text.isEmpty()) {
                QCOMPARE(s.cntry().selStart, 0);
                QCOMPARE(s.cntry().selLength, int(s.cntry().text.size()));
            }
        }
    }

    // An entry the operator typed, "OH", survives a further key on a USA call. It is only
    // selected, and the figures stay blank.
    void usaCallLeavesTheTypedState()
    {
        InStateLookup s;
        s.core->setText(EntryField::txtCall, QStringLiteral("W8AB"));
        s.core->setText(EntryField::txtCntry, QStringLiteral("OH"));
        s.type(QStringLiteral("C"));
        QCOMPARE(s.cntry().text, QStringLiteral("OH"));
        QCOMPARE(s.cntry().selLength, 2);
        QCOMPARE(s.core->view.Label19, QStringLiteral("NA"));
        QCOMPARE(s.core->view.Label22, QString());
        QCOMPARE(s.core->view.Label23, QString());
    }

    void emptiedCallClearsNotFoundCaptions()
    {
        InStateLookup s;
        s.type(QStringLiteral("DL"));
        // The entry is set by hand to the not-found text while the captions still belong to
        // Germany.
        s.core->setText(EntryField::txtCntry, QStringLiteral("Not Found"));
        QCOMPARE(s.core->view.Label19, QStringLiteral("EU"));
        // An emptied call clears the captions only when the entry reads "Not Found"; the entry
        // text itself is kept.
        s.core->fieldEdited(EntryField::txtCall, QString(), 0, 0);
        QCOMPARE(s.cntry().text, QStringLiteral("Not Found"));
        QCOMPARE(s.core->view.Label19, QString());
        QCOMPARE(s.core->view.Label22, QString());
        QCOMPARE(s.core->view.Label23, QString());

        // Any other entry stays with its captions.
        s.type(QStringLiteral("DL"));
        s.core->fieldEdited(EntryField::txtCall, QString(), 0, 0);
        QCOMPARE(s.cntry().text, QStringLiteral("Germany"));
        QCOMPARE(s.core->view.Label19, QStringLiteral("EU"));
        QCOMPARE(s.core->view.Label22, QStringLiteral("43 "));
    }

    void pastedCallInLowerCase()
    {
        InStateLookup s;
        // A pasted lower-case call is upper-cased for the lookup, and its part after the slash,
        // KH6, finds Hawaii.
        s.core->fieldEdited(EntryField::txtCall, QStringLiteral("w1aw/kh6"), 8, 0);
        QCOMPARE(s.cntry().text, QStringLiteral("HI"));
        QCOMPARE(s.core->view.Label19, QStringLiteral("OC"));
    }

    void captionsAreAnnounced()
    {
        InStateLookup s;
        // viewChanged carries the parts of the view that changed; the loop looks for any emission
        // naming EntryCaptions.
        QSignalSpy spy(s.core.get(), &LogWindowCore::viewChanged);
        s.type(QStringLiteral("D"));
        s.type(QStringLiteral("L"));
        bool captions = false;
        for (const QList<QVariant> &args : std::as_const(spy))
            captions = captions || args.at(0).value<LogWindowCore::Parts>().testFlag(LogWindowCore::EntryCaptions);
        QVERIFY(captions);
        QCOMPARE(s.core->view.Label22, QStringLiteral("43 "));
    }

    void newTableIsUsed()
    {
        InStateLookup s;
        s.type(QStringLiteral("DL"));
        QCOMPARE(s.cntry().text, QStringLiteral("Germany"));
        std::vector<CountryRow> rows = smallTable();
        // Both rows are inserted in sorted place, so the table reads 2E, 3B8, D, DL, DL1, G and
        // "DL1" becomes the longest prefix of DL1.
        rows.insert(rows.begin() + 2, row("D", "Germany (D)", "EU", 52.52f, -13.4f));
        rows.insert(rows.begin() + 4, row("DL1", "Other", "EU", 52.52f, -13.4f));
        s.session->countries.rows = rows;
        // The next key reads the table just assigned, not the one in force when typing began.
        s.type(QStringLiteral("1"));
        QCOMPARE(s.cntry().text, QStringLiteral("Other"));
    }

    void outOfStateLooksNothingUp()
    {
        // false builds the out-of-state window. Keys still reach the call field, but no entry or
        // caption is filled.
        OnAirStation s(false);
        s.session->countries.rows = smallTable();
        for (QChar k : QStringLiteral("GM3AB"))
            s.core->keyPress(EntryField::txtCall, k.unicode());
        QCOMPARE(s.core->text(EntryField::txtCall), QStringLiteral("GM3AB"));
        QCOMPARE(s.core->text(EntryField::txtCntry), QString());
        QCOMPARE(s.core->view.Label19, QString());
        QCOMPARE(s.core->view.Label22, QString());
    }

    void showDistanceBearingFromTheStation()
    {
        InStateLookup s;
        // The target is 0.44 degrees north and 0.2 degrees east of Columbus, about 30 miles north
        // and 10.6 east. That gives 32 miles at a heading of 19: Label22 carries the bearing and
        // Label23 the miles.
        s.core->ShowDistanceBearing(40.4, 82.8); // central Ohio
        QCOMPARE(s.core->view.Label22, QStringLiteral("19 "));
        QCOMPARE(s.core->view.Label23, QStringLiteral("32 "));
        // The own position itself gives no figures and clears both captions.
        s.core->ShowDistanceBearing(39.96f, 83.0f);
        QCOMPARE(s.core->view.Label22, QString());
        QCOMPARE(s.core->view.Label23, QString());
    }
};

QTEST_GUILESS_MAIN(TestPrefixLookup)
#include "tst_prefix_lookup.moc"
