/*
 * Tests the county helpers that need no window, on small hand-built tables and on the shipped one.
 * AbbreviateCounty and IsCountyName match a whole name regardless of letter case. CountyTypeAhead
 * turns the field's text, its selection and one key into the next text and selection.
 * RoverCountyList keeps a sorted list that allows duplicates.
 */
#include "records/county_tools.h"
#include "shell/tables.h"

#include <QtTest>

using namespace pal;

namespace {
// Builds a CountyTable directly from name and abbreviation pairs, in the given order, without
// reading any file.
CountyTable table(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    CountyTable t;
    for (const auto &[name, abbrev] : rows)
        t.rows.push_back({QString::fromLatin1(name), QString::fromLatin1(abbrev)});
    return t;
}
} // namespace

class TestCountyTools : public QObject {
    Q_OBJECT
private slots:
    void abbreviate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::newRow("exact") << "Alder" << "ALD";
        QTest::newRow("other letter case") << "aLDER" << "ALD";
        // When the abbreviation is empty or no shorter than the name, the input comes back as
        // given: "bo" stays "bo", not "BOO".
        QTest::newRow("abbreviation as long as the name") << "Ash" << "Ash";
        QTest::newRow("abbreviation longer than the name") << "bo" << "bo";
        QTest::newRow("empty abbreviation") << "Elm" << "Elm";
        // Input that matches no name is returned unchanged.
        QTest::newRow("not a county: an abbreviation") << "ALD" << "ALD";
        QTest::newRow("not a county: blanks around") << " Alder " << " Alder ";
        // With two Pine rows, the first row's PN wins.
        QTest::newRow("first of two equal names") << "Pine" << "PN";
        QTest::newRow("empty") << "" << "";
    }
    void abbreviate()
    {
        QFETCH(QString, name);
        QFETCH(QString, result);
        const CountyTable t =
            table({{"Alder", "ALD"}, {"Ash", "ASH"}, {"Bo", "BOO"}, {"Elm", ""}, {"Pine", "PN"}, {"Pine", "P"}});
        QCOMPARE(AbbreviateCounty(t, name), result);
    }

    void shippedTableAbbreviatesEveryCounty()
    {
        CountyTable t;
        QVERIFY(t.LoadCountyTable(QStringLiteral(PAL_DATA_DIR), QStringLiteral("KM")));
        // The shipped table has 55 rows. Every name abbreviates even when upper-cased, and no
        // abbreviation is itself a name.
        QCOMPARE(t.CountyCount(), 55);
        for (const CountyRow &r : t.rows) {
            QCOMPARE(AbbreviateCounty(t, r.CountyName.toUpper()), r.CountyAbbrev);
            QVERIFY(IsCountyName(t, r.CountyName.toLower()));
            QVERIFY(!IsCountyName(t, r.CountyAbbrev));
        }
        // Only whole names count: the empty name, a trailing blank and a prefix all fail.
        QVERIFY(!IsCountyName(t, QString()));
        QVERIFY(!IsCountyName(t, QStringLiteral("Ashbury ")));
        QVERIFY(!IsCountyName(t, QStringLiteral("Ashbur")));
    }

    void typeAhead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("newStart");
        // The selection is given as start and length, before and after the key.
        QTest::addColumn<int>("newLength");
        // Rows: Ash, Birch, Alder, Birch Hollow, Cedar, Dunmore, Alderton.
        QTest::newRow("first letter a capital, highest row wins") << "" << 0 << 0 << "a" << "Alderton" << 1 << 7;
        // In the row above, Alderton, the last name starting with A, beats Ash and Alder, and the
        // selection (1, 7) covers "lderton". Typing l then keeps the text and shrinks the
        // selection to (2, 6).
        QTest::newRow("second letter stays as typed") << "Alderton" << 1 << 7 << "l" << "Alderton" << 2 << 6;
        // A capital typed after the first letter is kept, giving ALderton.
        QTest::newRow("capital typed inside stays") << "Alderton" << 1 << 7 << "L" << "ALderton" << 2 << 6;
        // When no name matches, the key replaces the selection: "Al" plus x.
        QTest::newRow("no match replaces the selection") << "Alderton" << 2 << 6 << "x" << "Alx" << 3 << 0;
        QTest::newRow("no match in an empty field") << "" << 0 << 0 << "z" << "Z" << 1 << 0;
        // With the caret at 0, the whole text is replaced, so Cedar becomes Dunmore.
        QTest::newRow("typing at the start replaces all") << "Cedar" << 0 << 0 << "d" << "Dunmore" << 1 << 6;
        QTest::newRow("start with the text selected") << "Cedar" << 0 << 5 << "b" << "Birch Hollow" << 1 << 11;
        // A blank after Birch matches Birch Hollow, and "Hollow" is selected from position 6.
        QTest::newRow("blank at the end completes") << "Birch" << 5 << 0 << " " << "Birch Hollow" << 6 << 6;
        QTest::newRow("letter after a blank a capital") << "Birch Hollow" << 6 << 6 << "h" << "Birch Hollow" << 7 << 5;
        // No name continues as "Birch z", so the z stays lower case.
        QTest::newRow("letter after a blank at the end stays") << "Birch " << 6 << 0 << "z" << "Birch z" << 7 << 0;
        // With no match, the key is inserted at the caret and the text after it is kept.
        QTest::newRow("insert inside without match") << "Ash" << 1 << 0 << "q" << "Aqsh" << 2 << 0;
        // A completed name leaves nothing selected.
        QTest::newRow("last letter of a name") << "Dunmor" << 6 << 0 << "e" << "Dunmore" << 7 << 0;
    }
    void typeAhead()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, key);
        QFETCH(QString, newText);
        QFETCH(int, newStart);
        QFETCH(int, newLength);
        const CountyTable t = table({{"Ash", "ASH"},
                                     {"Birch", "BIR"},
                                     {"Alder", "ALD"},
                                     {"Birch Hollow", "BH"},
                                     {"Cedar", "CED"},
                                     {"Dunmore", "DUN"},
                                     {"Alderton", "ALT"}});
        const CountyEntry after = CountyTypeAhead(t, {text, selStart, selLength}, key.at(0));
        QCOMPARE(after.text, newText);
        QCOMPARE(after.selStart, newStart);
        QCOMPARE(after.selLength, newLength);
    }

    void roverListSortsAndKeepsDuplicates()
    {
        RoverCountyList list;
        // add returns the index the entry took. Letter case is ignored when ordering.
        QCOMPARE(list.add(QStringLiteral("Birch")), 0);
        QCOMPARE(list.add(QStringLiteral("alder")), 0);
        QCOMPARE(list.add(QStringLiteral("Cedar")), 2);
        // Alder equals alder when case is ignored, so it goes after it, at index 1.
        QCOMPARE(list.add(QStringLiteral("Alder")), 1); // after the equal entry
        QCOMPARE(list.add(QStringLiteral("Birch")), 3);
        QCOMPARE(list.entries(),
                 QStringList({"alder", "Alder", "Birch", "Birch", "Cedar"}));
        // removeAt drops index 0. Indices 9 and -1 are out of range and change nothing.
        list.removeAt(0);
        list.removeAt(9);
        list.removeAt(-1);
        QCOMPARE(list.entries(), QStringList({"Alder", "Birch", "Birch", "Cedar"}));
        QCOMPARE(list.at(0), QStringLiteral("Alder"));
    }
};

QTEST_GUILESS_MAIN(TestCountyTools)
#include "tst_county_tools.moc"
