/*
 * Tests the loaders of the country, state and county tables and the two key filters. The first
 * tests write small files into a temporary tree, and the later tests load the real data files from
 * PAL_DATA_DIR. The country loader is given three folders, and the tests show which folder's file
 * is used. The state and county loaders take one folder, and the county loader also takes a state
 * code that selects rows. Each loader returns a TableResult that tests false on failure and whose
 * message names the damaged file.
 */
#include "contest/spc_table.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/tables.h"
#include "support/fakes.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Folder of the shipped data files, set at build time by the PAL_DATA_DIR macro; every shipped*
// test reads the real files from it.
const QString Data = QStringLiteral(PAL_DATA_DIR);
}

class TestTables : public QObject {
    Q_OBJECT
private slots:
    void countryTableSearchOrder()
    {
        TempTree t;
        // Tail shared by every fixture row after prefix and name: continent, then 93.5 and 42,
        // which are read below as longitude and latitude, then three more numbers and CRLF.
        const QByteArray row = ",\"NA\",93.5,42,4,7,6\r\n";
        t.write("shared/arrlpre2.txt", "\"K\",\"Shared\"" + row);
        t.write("user/ARRLPRE2.TXT", "\"K\",\"User\"" + row);
        // The work copy alone holds a second prefix, so a count of 1 shows that the work file was
        // not read while the shared file exists.
        t.write("work/arrlpre2.txt", "\"K\",\"Work\"" + row + "\"VE\",\"Canada\"" + row);
        // Folders are given as work, user, shared. Shared is used while it exists. Once it is
        // removed, the user file is found despite its upper-case name.
        Folders f{t.work(), t.root + "/user", t.root + "/shared"};
        CountryTable c;
        QVERIFY(c.LoadCountryTable(f));
        QCOMPARE(c.CountryCount(), 1);
        QCOMPARE(c.rows[0].CountryName, QString("Shared"));
        QCOMPARE(c.rows[0].CountryLongitude, 93.5f);
        QCOMPARE(c.rows[0].CountryLatitude, 42.0f);

        // A second load replaces the rows.
        QVERIFY(c.LoadCountryTable(f));
        QCOMPARE(c.CountryCount(), 1);

        QFile::remove(t.root + "/shared/arrlpre2.txt");
        CountryTable user;
        QVERIFY(user.LoadCountryTable(f));
        QCOMPARE(user.rows[0].CountryName, QString("User"));

        CountryTable none;
        // Folders without any table file: the load still succeeds and leaves zero rows, so a
        // missing country table is not a failure.
        QVERIFY(none.LoadCountryTable({t.root + "/empty", t.root + "/empty", t.root + "/empty"}));
        QCOMPARE(none.CountryCount(), 0);
    }

    // Each row is one damaged file: a country row missing fields, a longitude given as quoted
    // text, a state row with too few values, and a county value with no abbreviation or line end.
    void badTablesFail_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("country row cut short") << "arrlpre2.txt" << QByteArray("\"K\",\"USA\",\"NA\",93\r\n");
        QTest::newRow("country longitude text") << "arrlpre2.txt" << QByteArray("\"K\",\"USA\",\"NA\",\"x\",1,2,3,4\r\n");
        QTest::newRow("states short") << "states.txt" << QByteArray("\"AK\",61,150\r\n");
        QTest::newRow("county cut short") << "county2.txt" << QByteArray("\"KMRed Oak\"");
    }
    void badTablesFail()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        TempTree t;
        t.write("work/" + file, content);
        TableResult r;
        // Picks the loader by the row's file name; the country loader gets the work folder for all
        // three places, so the damaged file is the one it finds.
        if (file == "arrlpre2.txt")
            r = CountryTable().LoadCountryTable({t.work(), t.work(), t.work()});
        else if (file == "states.txt")
            r = StateTable().LoadStateTable(t.work());
        else
            r = CountyTable().LoadCountyTable(t.work(), "KM");
        QVERIFY(!r);
        // The message is also printed on failure, so a wrong message shows what it said.
        QVERIFY2(r.message.contains(file), qPrintable(r.message));
    }

    void countyTableKeepsThePartyState()
    {
        TempTree t;
        // Three KM rows are kept. The lower-case "km" row is dropped, so the state code must match
        // in case. The IA row belongs to another state.
        t.write("work/County2.txt", "\"KMRed Oak\",\"RO\"\r\n\"kmLower\",\"LO\"\r\n\"IAStory\",\"ST\"\r\n"
                                    "\"KMX\",\"X\"\r\n\"KMAsh\",\"ash\"\r\n");
        CountyTable c;
        QVERIFY(c.LoadCountyTable(t.work(), "KM"));
        QCOMPARE(c.CountyCount(), 3);
        // The second kept row is the KMX line, so rows keep their file order after filtering.
        QCOMPARE(c.rows[1].CountyName, QString("X"));
        // A lower-case query finds the upper-case abbreviation RO.
        QCOMPARE(c.LookupCountyName("ro"), QString("Red Oak"));
        QCOMPARE(c.LookupCountyName("ASH"), QString()); // stored in lower case: never found
        // Lookup goes by abbreviation only; a county name gives an empty string, as does any
        // lookup in an unloaded table.
        QCOMPARE(c.LookupCountyName("Red Oak"), QString());
        QCOMPARE(CountyTable().LookupCountyName("RO"), QString());
    }

    // Each row gives the key code going in, the code after KeyToUpper, and the code after
    // KeyToDigits. KeyToUpper changes only lower-case letters. KeyToDigits keeps digits and
    // backspace (8) and turns every other key, tab included, into 0.
    void keyFilters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("digits");
        QTest::newRow("a") << int('a') << int('A') << 0;
        QTest::newRow("z") << int('z') << int('Z') << 0;
        QTest::newRow("Q") << int('Q') << int('Q') << 0;
        QTest::newRow("tab") << 9 << 9 << 0;
        QTest::newRow("backspace") << 8 << 8 << 8;
        QTest::newRow("0") << int('0') << int('0') << int('0');
        QTest::newRow("9") << int('9') << int('9') << int('9');
        QTest::newRow("minus") << int('-') << int('-') << 0;
        QTest::newRow("point") << int('.') << int('.') << 0;
        QTest::newRow("brace") << int('{') << int('{') << 0;
    }
    void keyFilters()
    {
        QFETCH(int, key);
        QFETCH(int, upper);
        QFETCH(int, digits);
        // Both filters change the key through a reference, so each starts from a fresh copy of the
        // input.
        int k = key;
        KeyToUpper(k);
        QCOMPARE(k, upper);
        k = key;
        KeyToDigits(k);
        QCOMPARE(k, digits);
    }

    // The files the program ships, read by the real loaders.
    void shippedCounties()
    {
        CountyTable c;
        const auto r = c.LoadCountyTable(Data, "KM");
        QVERIFY2(r, qPrintable(r.message));
        // The shipped file holds exactly 55 rows for the KM code.
        QCOMPARE(c.CountyCount(), 55);
        QSet<QString> names;
        QSet<QString> abbrevs;
        QString previous;
        for (const CountyRow &row : c.rows) {
            // Names are 1 to 20 characters and abbreviations 2 to 4 capital letters. Names
            // strictly ascend, so no name repeats.
            QVERIFY(!row.CountyName.isEmpty() && row.CountyName.size() <= 20);
            QVERIFY2(QRegularExpression("^[A-Z]{2,4}$").match(row.CountyAbbrev).hasMatch(), qPrintable(row.CountyAbbrev));
            QVERIFY(row.CountyName > previous);
            previous = row.CountyName;
            names << row.CountyName.toUpper();
            abbrevs << row.CountyAbbrev;
            // Each abbreviation, given in lower case, must find its own row.
            QCOMPARE(c.LookupCountyName(row.CountyAbbrev.toLower()), row.CountyName);
        }
        QCOMPARE(names.size(), 55);
        QCOMPARE(abbrevs.size(), 55);
        // Names are upper-cased before this check, so no county name may read the same as any
        // abbreviation.
        QVERIFY(!names.intersects(abbrevs));
        QVERIFY(names.contains("RED OAK"));
    }

    void shippedStates()
    {
        StateTable s;
        const auto r = s.LoadStateTable(Data);
        QVERIFY2(r, qPrintable(r.message));
        // Exactly 50 rows, each with a two-capital code, a latitude from 18 to 72 and a longitude
        // from 66 to 170.
        QCOMPARE(int(s.rows.size()), 50);
        QSet<QString> codes;
        for (const StateRow &row : s.rows) {
            QVERIFY(QRegularExpression("^[A-Z]{2}$").match(row.StateCode).hasMatch());
            QVERIFY(row.StateLatitude > 18 && row.StateLatitude < 72);
            QVERIFY(row.StateLongitude > 66 && row.StateLongitude < 170); // positive west
            codes << row.StateCode;
        }
        QCOMPARE(codes.size(), 50);
        QVERIFY(codes.contains("KM"));
        // The same 50 states as the in-state window's table of states and
        // provinces, with Kestmark in the same place.
        QSet<QString> spcStates;
        // SPC rows are numbered 1 to SpcCount. Rows with a callArea of zero or more are taken as
        // states, and their codes must equal the state table's codes.
        for (int r = 1; r <= SpcCount; ++r) {
            if (spcRow(r).callArea >= 0)
                spcStates << SpcAbbrev(r);
        }
        QCOMPARE(codes, spcStates);
    }

    void shippedCountries()
    {
        CountryTable c;
        // The same data folder is given for all three places, so the shipped file is found
        // whichever place is searched first.
        const auto r = c.LoadCountryTable({Data, Data, Data});
        QVERIFY2(r, qPrintable(r.message));
        // More than 1000 rows, but no more than the table's MaxRows.
        QVERIFY(c.CountryCount() > 1000 && c.CountryCount() <= CountryTable::MaxRows);
        QSet<QString> names;
        QString previous;
        for (const CountryRow &row : c.rows) {
            QVERIFY(!row.CountryPrefix.isEmpty());
            // Prefixes ascend strictly as QString compares them, so no prefix appears twice.
            QVERIFY2(row.CountryPrefix > previous, qPrintable(row.CountryPrefix));
            previous = row.CountryPrefix;
            QVERIFY(!row.CountryName.isEmpty() && row.CountryName.size() <= 30);
            // The continent must be one of the seven two-letter codes listed.
            QVERIFY(QStringList({"NA", "SA", "EU", "AF", "AS", "OC", "AN"}).contains(row.CountryContinent));
            QVERIFY(qAbs(row.CountryLatitude) <= 90 && qAbs(row.CountryLongitude) <= 180);
            names << row.CountryName;
        }
        for (const char *n : {"USA", "Canada", "Alaska", "Hawaii"})
            QVERIFY2(names.contains(n), n);
        // Longitudes are positive west: the USA lies west of Greenwich.
        for (const CountryRow &row : c.rows) {
            if (row.CountryPrefix == "K")
                QVERIFY(row.CountryLongitude > 60);
        }
    }

    void shippedFilesUseTheProgramsLineEnds()
    {
        for (const char *name : {"county2.txt", "states.txt", "arrlpre2.txt", "ADIFCnt.txt", "QSOpref.txt"}) {
            QFile f(Data + "/" + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray d = f.readAll();
            // Each LF must belong to a CRLF pair, and the file must end with one. For example,
            // "a\r\nb\n" has two LFs but one CRLF, so it fails.
            QVERIFY2(d.count('\n') == d.count("\r\n") && d.endsWith("\r\n"), name);
        }
    }
};

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
