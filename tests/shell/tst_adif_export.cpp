/*
 * Tests the ADIF export. formatAdif turns contact records, options and an AdifCountryTable into
 * the exact bytes of a .adi file, and ExportAdif drives the same work through a session's dialogs
 * and disk. Row-driven cases pin each field's text and byte length. Whole-log tests compare
 * against FixtureRecords, which an outside Node reader also parses. Further tests cover a
 * cancelled save, bad country tables, an unwritable target, a full disk and the folders where the
 * table is looked for.
 */
#include "shell/adif_export.h"

#include "session_fixture.h"
#include "support/disk_faults.h"
#include "support/npm_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// The header written before any record, with its date line given as T; exportsFixtureLog swaps T
// for the clock's local time.
const QByteArray Header = "Exported from Varnholt's Pallistor Logging Program 2.0\r\n"
                          "Log exported on: T\r\n"
                          "\r\n"
                          "<EOH>\r\n"
                          "\r\n";

// Titles of the first two prompts ExportAdif shows, always in this order: power, then comment.
const char *PowerPrompt = "Please enter your transmitter output power.";
const char *CommentPrompt = "Please enter a comment.";

// The fixture log of the whole-file test: every kind of location the two
// windows log, a post-contest contact and a call whose country is unknown.
std::vector<ContactRecord> fixtureLog()
{
    // K2QQ has a time without seconds and no frequency, and ZZ9ZZ's place matches no country, so
    // both test fields being left out.
    return {
        contact("K8ABC", "", "Ashbury", "2026/09/12", "19:00:05", "PH", "40", "7.225", "59", "59"),
        contact("W1XYZ", "OH", "", "2026/09/12", "19:01:10", "CW", "20", "14.025", "599", "599"),
        contact("VE3ABC", "ON", "", "2026/09/12", "19:02:00", "PH", "15", "21.3", "59", "59"),
        contact("KH6AB", "HI", "", "2026/09/12", "19:03:00", "CW", "10", "28.03", "599", "599"),
        contact("JA1ABC", "Japan", "", "2026/09/12", "19:04:00", "CW", "20", "14.01", "599", "599"),
        contact("N0KM/M", "KM", "Birch Hollow", "2026/09/12", "19:05:00", "PH", "80", "3.825", "59", "59"),
        contact("K2QQ", "NY", "", "2026/09/13", "9:05", "CW", "40", "", "599", "599"),
        contact("ZZ9ZZ", "Not Found", "", "2026/09/13", "09:06", "CW", "20", "14.001", "599", "599"),
    };
}

// The bytes written for fixtureLog with power "100 " and that comment; Comment is 14 long because
// ü and ß each take two UTF-8 bytes in its 12 characters. JA1ABC and ZZ9ZZ carry no State or Cont,
// K2QQ has no Freq, and ZZ9ZZ has no DXCC.
const QByteArray FixtureRecords =
    "<Call:5>K8ABC <Qso_Date:8:d>20260912 <Band:3>40M <Mode:3>SSB\r\n"
    "<Tx_Pwr:3>100 <Time_On:4>1900 <Freq:5>7.225 <DXCC:3>291 <State:2>KM <Cnty:10>KM,Ashbury <Cont:2>NA "
    "<RST_Rcvd:2>59 <RST_Sent:2>59 <Comment:14>Grüße aus KM\r\n"
    "<eor>\r\n\r\n"
    "<Call:5>W1XYZ <Qso_Date:8:d>20260912 <Band:3>20M <Mode:2>CW\r\n"
    "<Tx_Pwr:3>100 <Time_On:4>1901 <Freq:6>14.025 <DXCC:3>291 <State:2>OH <Cont:2>NA "
    "<RST_Rcvd:3>599 <RST_Sent:3>599 <Comment:14>Grüße aus KM\r\n"
    "<eor>\r\n\r\n"
    "<Call:6>VE3ABC <Qso_Date:8:d>20260912 <Band:3>15M <Mode:3>SSB\r\n"
    "<Tx_Pwr:3>100 <Time_On:4>1902 <Freq:4>21.3 <DXCC:1>1 <State:2>ON <Cont:2>NA "
    "<RST_Rcvd:2>59 <RST_Sent:2>59 <Comment:14>Grüße aus KM\r\n"
    "<eor>\r\n\r\n"
    "<Call:5>KH6AB <Qso_Date:8:d>20260912 <Band:3>10M <Mode:2>CW\r\n"
    "<Tx_Pwr:3>100 <Time_On:4>1903 <Freq:5>28.03 <DXCC:3>110 <State:2>HI <Cont:2>NA "
    "<RST_Rcvd:3>599 <RST_Sent:3>599 <Comment:14>Grüße aus KM\r\n"
    "<eor>\r\n\r\n"
    "<Call:6>JA1ABC <Qso_Date:8:d>20260912 <Band:3>20M <Mode:2>CW\r\n"
    "<Tx_Pwr:3>100 <Time_On:4>1904 <Freq:5>14.01 <DXCC:3>339 "
    "<RST_Rcvd:3>599 <RST_Sent:3>599 <Comment:14>Grüße aus KM\r\n"
    "<eor>\r\n\r\n"
    "<Call:6>N0KM/M <Qso_Date:8:d>20260912 <Band:3>80M <Mode:3>SSB\r\n"
    "<Tx_Pwr:3>100 <Time_On:4>1905 <Freq:5>3.825 <DXCC:3>291 <State:2>KM <Cnty:15>KM,Birch Hollow <Cont:2>NA "
    "<RST_Rcvd:2>59 <RST_Sent:2>59 <Comment:14>Grüße aus KM\r\n"
    "<eor>\r\n\r\n"
    "<Call:4>K2QQ <Qso_Date:8:d>20260913 <Band:3>40M <Mode:2>CW\r\n"
    "<Tx_Pwr:3>100 <Time_On:4>0905 <DXCC:3>291 <State:2>NY <Cont:2>NA "
    "<RST_Rcvd:3>599 <RST_Sent:3>599 <Comment:14>Grüße aus KM\r\n"
    "<eor>\r\n\r\n"
    "<Call:5>ZZ9ZZ <Qso_Date:8:d>20260913 <Band:3>20M <Mode:2>CW\r\n"
    "<Tx_Pwr:3>100 <Time_On:4>0906 <Freq:6>14.001 "
    "<RST_Rcvd:3>599 <RST_Sent:3>599 <Comment:14>Grüße aus KM\r\n"
    "<eor>\r\n\r\n";

// What an ADIF reader must find in the fixture export, field by field.
QJsonArray fixtureAsRead()
{
    // Each record gets the fixed fields, and the five optional ones are added only when their text
    // is non-empty, so an absent field must also be absent from what the reader reports.
    auto rec = [](const char *call, const char *date, const char *band, const char *mode, const char *time,
                  const char *freq, const char *dxcc, const char *state, const char *cnty, const char *cont,
                  const char *rst) {
        QJsonObject o{{"CALL", call},     {"QSO_DATE", date}, {"BAND", band},     {"MODE", mode},
                      {"TX_PWR", "100"},  {"TIME_ON", time},  {"RST_RCVD", rst},  {"RST_SENT", rst},
                      {"COMMENT", QString::fromUtf8("Grüße aus KM")}};
        const std::pair<const char *, const char *> optional[] = {
            {"FREQ", freq}, {"DXCC", dxcc}, {"STATE", state}, {"CNTY", cnty}, {"CONT", cont}};
        for (const auto &[key, value] : optional) {
            // Testing the first character leaves the key out for an empty C string.
            if (*value)
                o.insert(QLatin1String(key), QString::fromUtf8(value));
        }
        return o;
    };
    return {
        rec("K8ABC", "20260912", "40M", "SSB", "1900", "7.225", "291", "KM", "KM,Ashbury", "NA", "59"),
        rec("W1XYZ", "20260912", "20M", "CW", "1901", "14.025", "291", "OH", "", "NA", "599"),
        rec("VE3ABC", "20260912", "15M", "SSB", "1902", "21.3", "1", "ON", "", "NA", "59"),
        rec("KH6AB", "20260912", "10M", "CW", "1903", "28.03", "110", "HI", "", "NA", "599"),
        rec("JA1ABC", "20260912", "20M", "CW", "1904", "14.01", "339", "", "", "", "599"),
        rec("N0KM/M", "20260912", "80M", "SSB", "1905", "3.825", "291", "KM", "KM,Birch Hollow", "NA", "59"),
        rec("K2QQ", "20260913", "40M", "CW", "0905", "", "291", "NY", "", "NA", "599"),
        rec("ZZ9ZZ", "20260913", "20M", "CW", "0906", "14.001", "", "", "", "", "599"),
    };
}

// Both paths come from directory macros given at build time; the reader script sits beside this
// test.
const QString NpmFolder = QStringLiteral(PAL_BINARY_DIR "/npm");
const QString AdifReader = QStringLiteral(PAL_SOURCE_DIR "/tests/shell/read_adif.js");

} // namespace

// m_countries is loaded once in initTestCase and shared by the row-driven formatAdif tests.
class TestAdifExport : public QObject {
    Q_OBJECT
    AdifCountryTable m_countries;

private slots:
    void initTestCase()
    {
        // The shipped table must load and map USA to 291, the number the US records below expect.
        QVERIFY(m_countries.load(QStringLiteral(PAL_DATA_DIR "/ADIFCnt.txt")));
        QCOMPARE(m_countries.number(QStringLiteral("USA")), 291);
    }

    void emptyLogWritesHeaderOnly()
    {
        // An empty log gives the header only. The options are power, comment, party state and the
        // text put on the date line, as in record().
        QCOMPARE(formatAdif({}, {QString(), QString(), QStringLiteral("KM"), QStringLiteral("T")}, m_countries),
                 Header);
    }

    void record_data()
    {
        QTest::addColumn<QStringList>("fields"); // call, spc, county, date, time, mode, band, freq, rcvd, sent
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QByteArray>("expected");

        // Base row: place empty and county Ashbury, so State and Cnty take the party state KM.
        const QStringList county{"K8ABC", "", "Ashbury", "2026/09/12", "19:00:05", "PH", "40", "7.225", "59", "59"};
        const QByteArray countyLine1 = "<Call:5>K8ABC <Qso_Date:8:d>20260912 <Band:3>40M <Mode:3>SSB\r\n";
        // The second line starts with the 14 bytes "<Tx_Pwr:3>100 ", which mid(14) drops for the
        // row without power.
        const QByteArray countyLine2 = "<Tx_Pwr:3>100 <Time_On:4>1900 <Freq:5>7.225 <DXCC:3>291 <State:2>KM "
                                       "<Cnty:10>KM,Ashbury <Cont:2>NA <RST_Rcvd:2>59 <RST_Sent:2>59 ";
        // Returns a copy with field i replaced, so rows derive from a base list without changing
        // it.
        auto with = [](QStringList f, int i, const char *v) {
            f[i] = QString::fromUtf8(v);
            return f;
        };

        // The power "100 " is trimmed to three bytes, and the comment closes the second line
        // before <eor>.
        QTest::newRow("county contact; power without trailing blank")
            << county << "100 " << "73" << countyLine1 + countyLine2 + "<Comment:2>73\r\n<eor>\r\n\r\n";
        QTest::newRow("no power, no comment: eor ends the second line")
            << county << "" << "" << countyLine1 + countyLine2.mid(14) + "<eor>\r\n\r\n";
        // Without a mode, the CRLF after Mode goes too, so Tx_Pwr follows Band on the same line.
        QTest::newRow("no mode: the first line runs on")
            << with(county, 5, "") << "100" << ""
            << "<Call:5>K8ABC <Qso_Date:8:d>20260912 <Band:3>40M " + countyLine2 + "<eor>\r\n\r\n";
        QTest::newRow("lengths count UTF-8 bytes")
            << county << "100" << QString::fromUtf8("Grüße aus KM")
            << countyLine1 + countyLine2 + "<Comment:14>Grüße aus KM\r\n<eor>\r\n\r\n";
        // Blanks around the frequency and reports are trimmed, so the bytes match the plain county
        // row.
        QTest::newRow("blanks around frequency and reports")
            << QStringList{"K8ABC", "", "Ashbury", "2026/09/12", "19:00:05", "PH", "40", " 7.225 ", "59 ", "59 "}
            << "100" << "" << countyLine1 + countyLine2 + "<eor>\r\n\r\n";

        // Expected bytes for a 20 m CW record without power or comment; place holds the DXCC,
        // State, Cnty and Cont run. The call length is the QString size, which equals its UTF-8
        // bytes only for ASCII calls.
        auto oneRecord = [](const QStringList &f, const QByteArray &place) {
            return "<Call:" + QByteArray::number(f[0].size()) + ">" + f[0].toUtf8()
                   + " <Qso_Date:8:d>20260912 <Band:3>20M <Mode:2>CW\r\n<Time_On:4>1901 <Freq:6>14.025 " + place
                   + "<RST_Rcvd:3>599 <RST_Sent:3>599 <eor>\r\n\r\n";
        };
        const QStringList us{"W1XYZ", "OH", "", "2026/09/12", "19:01:10", "CW", "20", "14.025", "599", "599"};
        QTest::newRow("US state") << us << "" << "" << oneRecord(us, "<DXCC:3>291 <State:2>OH <Cont:2>NA ");
        const QStringList ca = with(with(us, 0, "VE3ABC"), 1, "ON");
        QTest::newRow("Canadian province kept with its continent")
            << ca << "" << "" << oneRecord(ca, "<DXCC:1>1 <State:2>ON <Cont:2>NA ");
        const QStringList hi = with(with(us, 0, "KH6AB"), 1, "HI");
        QTest::newRow("Hawaii") << hi << "" << "" << oneRecord(hi, "<DXCC:3>110 <State:2>HI <Cont:2>NA ");
        const QStringList ak = with(with(us, 0, "KL7AB"), 1, "AK");
        QTest::newRow("Alaska") << ak << "" << "" << oneRecord(ak, "<DXCC:1>6 <State:2>AK <Cont:2>NA ");
        const QStringList dx = with(with(us, 0, "JA1ABC"), 1, "Japan");
        // A DX country writes only its DXCC number, with no State, Cnty or Cont.
        QTest::newRow("DX country") << dx << "" << "" << oneRecord(dx, "<DXCC:3>339 ");
        // Lookup is case-sensitive: japan finds no row, so nothing is written between Freq and the
        // reports.
        QTest::newRow("DX name differing in case has no number")
            << with(dx, 1, "japan") << "" << "" << oneRecord(dx, "");
        const QStringList km = with(with(with(us, 0, "N0KM/M"), 1, "KM"), 2, "Birch Hollow");
        // Place equal to the party state writes Cnty as state, comma, county; "KM,Birch Hollow" is
        // 15 bytes.
        QTest::newRow("in-state county contact")
            << km << "" << "" << oneRecord(km, "<DXCC:3>291 <State:2>KM <Cnty:15>KM,Birch Hollow <Cont:2>NA ");

        // Time_On is hours and minutes as four digits without seconds: 9:05 gives 0905, an empty
        // time 0000, and " 23:59:59 " gives 2359.
        auto timeCase = [](const char *adifTime) {
            return "<Call:5>W1XYZ <Qso_Date:8:d>20260912 <Band:3>20M <Mode:2>CW\r\n<Time_On:4>" + QByteArray(adifTime)
                   + " <Freq:6>14.025 <DXCC:3>291 <State:2>OH <Cont:2>NA <RST_Rcvd:3>599 <RST_Sent:3>599 "
                     "<eor>\r\n\r\n";
        };
        QTest::newRow("post-contest hours and minutes") << with(us, 4, "9:05") << "" << "" << timeCase("0905");
        QTest::newRow("empty time") << with(us, 4, "") << "" << "" << timeCase("0000");
        QTest::newRow("time with blanks") << with(us, 4, " 23:59:59 ") << "" << "" << timeCase("2359");

        // A date that is not a real yyyy/mm/dd date drops Qso_Date but keeps the rest of the
        // record.
        const QByteArray noDate = "<Call:5>W1XYZ <Band:3>20M <Mode:2>CW\r\n<Time_On:4>1901 <Freq:6>14.025 <DXCC:3>291 "
                                  "<State:2>OH <Cont:2>NA <RST_Rcvd:3>599 <RST_Sent:3>599 <eor>\r\n\r\n";
        QTest::newRow("impossible date") << with(us, 3, "2026/13/01") << "" << "" << noDate;
        QTest::newRow("locale form is not the log's form") << with(us, 3, "09/12/2026") << "" << "" << noDate;
        QTest::newRow("empty date") << with(us, 3, "") << "" << "" << noDate;

        const QByteArray digital = "<Call:5>W1XYZ <Qso_Date:8:d>20260912 <Band:3>20M <Mode:2>DG\r\n<Time_On:4>1901 "
                                   "<DXCC:3>291 <State:2>OH <Cont:2>NA <RST_Rcvd:3>599 <RST_Sent:3>599 <eor>\r\n\r\n";
        // Mode DG is written as DG, and the empty frequency drops Freq.
        QTest::newRow("digital, no frequency") << with(with(us, 5, "DG"), 7, "") << "" << "" << digital;

        // Texts the windows do not type but a hand-edited log may hold.
        const QByteArray usRecord = oneRecord(us, "<DXCC:3>291 <State:2>OH <Cont:2>NA ");
        // Copies the US record and swaps one piece of text, so each row states only what differs.
        auto usWith = [&](const QByteArray &from, const QByteArray &to) { return QByteArray(usRecord).replace(from, to); };
        QTest::newRow("non-ASCII call counted in bytes")
            << with(us, 0, "W1XÄ") << "" << "" << usWith("<Call:5>W1XYZ", "<Call:5>W1XÄ");
        // Only upper-case PH is written as SSB; ph is upper-cased to PH and kept. Likewise ß grows
        // to SS and é becomes É, each two bytes.
        QTest::newRow("lower-case phone mode is not SSB")
            << with(us, 5, "ph") << "" << "" << usWith("<Mode:2>CW", "<Mode:2>PH");
        QTest::newRow("mode growing in capitals")
            << with(us, 5, "ß") << "" << "" << usWith("<Mode:2>CW", "<Mode:2>SS");
        QTest::newRow("non-ASCII mode") << with(us, 5, "é") << "" << "" << usWith("<Mode:2>CW", "<Mode:2>É");
        // Band is the text followed by M; the two Arabic-Indic digits take two bytes each, so
        // Band:5.
        QTest::newRow("non-ASCII band") << with(us, 6, "٢٠") << "" << "" << usWith("<Band:3>20M", "<Band:5>٢٠M");
        // "KM,Küste" is eight characters, but ü takes two bytes, giving Cnty:9.
        QTest::newRow("non-ASCII county counted in bytes")
            << with(with(us, 1, "KM"), 2, "Küste") << "" << ""
            << usWith("<State:2>OH", "<State:2>KM <Cnty:9>KM,Küste");
        QTest::newRow("DX country with a county")
            << with(with(us, 1, "Japan"), 2, "Ashbury") << "" << ""
            << usWith("<State:2>OH ", "<Cnty:8>,Ashbury ");
        // A one-letter place writes only State with the party state KM, with no DXCC or Cont.
        QTest::newRow("one-letter place takes the party state")
            << with(us, 1, "K") << "" << "" << usWith("<DXCC:3>291 <State:2>OH <Cont:2>NA", "<State:2>KM");
        // With an empty call, Call is left out and the two-letter place OH is given DXCC 1, while
        // State OH and Cont NA stay.
        QTest::newRow("two-letter place without a call is Canadian")
            << with(us, 0, "") << "" << "" << usWith("<Call:5>W1XYZ ", "").replace("<DXCC:3>291", "<DXCC:1>1");
        // A no-break space and a tab are trimmed as well, so Japan is found (339) and Freq stays
        // 14.025.
        QTest::newRow("Unicode blanks around country and frequency")
            << with(with(us, 1, "\u00a0Japan\t"), 7, "\u00a014.025\t") << "" << ""
            << usWith("<DXCC:3>291 <State:2>OH <Cont:2>NA", "<DXCC:3>339");
        // The expected bytes keep the leading blank of " 5 9 " and the tab after 599, both four
        // bytes long, while the trailing space is gone.
        QTest::newRow("blanks inside a report are kept")
            << with(with(us, 8, " 5 9 "), 9, "599\t") << "" << ""
            << usWith("<RST_Rcvd:3>599 <RST_Sent:3>599", "<RST_Rcvd:4> 5 9 <RST_Sent:4>599\t");
        // Month and day are zero-padded: 2026/9/2 gives 20260902.
        QTest::newRow("date without leading zeros")
            << with(us, 3, "2026/9/2") << "" << "" << usWith("20260912", "20260902");
        QTest::newRow("date with blanks") << with(us, 3, " 2026/09/12 ") << "" << "" << usRecord;
        // Year 0000 is not taken as a date, so Qso_Date is dropped.
        QTest::newRow("year zero") << with(us, 3, "0000/01/01") << "" << "" << usWith("<Qso_Date:8:d>20260912 ", "");
        // 2026 is a common year, so 02/29 is refused; the next row's 2028 is a leap year and is
        // written.
        QTest::newRow("February 29th of a common year")
            << with(us, 3, "2026/02/29") << "" << "" << usWith("<Qso_Date:8:d>20260912 ", "");
        QTest::newRow("February 29th of a leap year")
            << with(us, 3, "2028/02/29") << "" << "" << usWith("20260912", "20280229");
        // A negative time drops Time_On altogether, unlike the empty time, which writes 0000.
        QTest::newRow("time below zeros is left out")
            << with(us, 4, "-1:00") << "" << "" << usWith("<Time_On:4>1901 ", "");
        // The joined digits 12345 are cut to four, giving 1234.
        QTest::newRow("three-digit hours") << with(us, 4, "123:45") << "" << "" << usWith("1901", "1234");
        // A time without a colon is padded on the left to four digits: 7 gives 0007.
        QTest::newRow("time without colon") << with(us, 4, "7") << "" << "" << usWith("1901", "0007");
        // The Arabic-Indic digits pass through with the colon removed, and four two-byte digits
        // make Time_On:8.
        QTest::newRow("non-ASCII time digits counted in bytes")
            << with(us, 4, "١٩:٠١") << "" << "" << usWith("<Time_On:4>1901", "<Time_On:8>١٩٠١");
    }

    // Formats one record with party state KM and date text T, checks the header prefix, then
    // compares the rest byte for byte.
    void record()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, power);
        QFETCH(QString, comment);
        QFETCH(QByteArray, expected);
        const ContactRecord r = contact(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6],
                                        fields[7], fields[8], fields[9]);
        const QByteArray out = formatAdif({r}, {power, comment, QStringLiteral("KM"), QStringLiteral("T")}, m_countries);
        QVERIFY(out.startsWith(Header));
        QCOMPARE(out.mid(Header.size()), expected);
    }

    // The whole path through ExportAdif: two prompts, a save dialog, the written file, and the log
    // left untouched.
    void exportsFixtureLog()
    {
        SessionFixture f;
        f.installAdifCountries();
        f.setLog(fixtureLog());
        const QByteArray logBefore = f.tree.read(QStringLiteral("work/log.txt"));
        const QString target = f.folders.UserDataDir + QStringLiteral("/KM.adi");
        // Answers for the power and comment prompts, in order; the power's trailing blank is
        // dropped to Tx_Pwr:3.
        f.dialogs.inputs = {QStringLiteral("100 "), QString::fromUtf8("Grüße aus KM")};
        f.dialogs.fileNames = {target};

        const AdifExportResult result = ExportAdif(*f.session);

        QCOMPARE(result.outcome, AdifExportResult::Outcome::Written);
        QCOMPARE(result.path, target);
        QCOMPARE(f.dialogs.lastFileDir, target); // proposed: KM.adi in the user folder
        QCOMPARE(f.dialogs.lastFileFilter, QStringLiteral("ADIF Files (*.adi)"));
        // The untitled third entry sits between the comment prompt and the success message.
        QCOMPARE(f.dialogs.titles(),
                 QStringList({PowerPrompt, CommentPrompt, QString(), "File Written Successfully."}));
        QCOMPARE(f.dialogs.shown.back().text,
                 "The file was successfully written to the directory:\r\n\r\n" + target + ".");

        QByteArray expected = Header;
        // The date line holds the fake clock's local time in the system locale's short form, so
        // the expectation is built the same way.
        expected.replace("T\r\n", QLocale::system().toString(f.clock.localNow(), QLocale::ShortFormat).toUtf8() + "\r\n");
        expected += FixtureRecords;
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
        // Exporting must change neither log.txt nor the records in memory.
        QCOMPARE(f.tree.read(QStringLiteral("work/log.txt")), logBefore);
        QCOMPARE(f.session->log.records(), fixtureLog());
    }

    // An ADIF parser written by others reads every record and every field
    // with the value we meant: a length that counted characters instead of
    // bytes would cut a value short or run into the next field.
    void readerAcceptsEveryRecordAndField()
    {
        PAL_REQUIRE_NPM_READER(NpmFolder, QStringLiteral("adif-parser-ts"));
        TempTree tree;
        const QString adi = tree.write(QStringLiteral("fixture.adi"), Header + FixtureRecords);
        QByteArray output;
        // An empty failure text means the reader ran; its output is then parsed as JSON.
        const QString failure = runNodeReader(AdifReader, {NpmFolder, adi}, output);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(output, &err);
        QVERIFY2(err.error == QJsonParseError::NoError, qPrintable(err.errorString()));

        // The header text is everything before <EOH>, without the blank line that ends it.
        QCOMPARE(doc["header"].toObject()["TEXT"].toString(),
                 QStringLiteral("Exported from Varnholt's Pallistor Logging Program 2.0\r\nLog exported on: T"));
        const QJsonArray read = doc["records"].toArray();
        const QJsonArray expected = fixtureAsRead();
        QCOMPARE(read.size(), expected.size());
        // Compact JSON of a QJsonObject lists keys sorted, so only the set of fields and their
        // values must match, not their order in the file.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(QJsonDocument(read.at(i).toObject()).toJson(QJsonDocument::Compact),
                     QJsonDocument(expected.at(i).toObject()).toJson(QJsonDocument::Compact));
        }
    }

    // No file name is scripted for the save dialog here, and the export must end as Cancelled
    // after that dialog, with no beep and no .adi file.
    void cancelledSaveWritesNothing()
    {
        SessionFixture f;
        f.installAdifCountries();
        f.setLog(fixtureLog());
        const AdifExportResult result = ExportAdif(*f.session);
        QCOMPARE(result.outcome, AdifExportResult::Outcome::Cancelled);
        QCOMPARE(f.dialogs.titles(), QStringList({PowerPrompt, CommentPrompt, QString()}));
        QCOMPARE(f.dialogs.beeps, 0);
        QVERIFY(QDir(f.folders.UserDataDir).entryList({QStringLiteral("*.adi")}).isEmpty());
    }

    void countryTableFailures_data()
    {
        QTest::addColumn<QByteArray>("table"); // empty: no ADIFCnt.txt anywhere
        QTest::addColumn<QString>("mentions");
        QByteArray tooMany;
        for (int i = 1; i <= AdifCountryTable::MaxRows + 1; ++i)
            tooMany += "\"Country " + QByteArray::number(i) + "\"," + QByteArray::number(i) + "\r\n";
        QTest::newRow("missing") << QByteArray() << "File not found";
        QTest::newRow("more than 1000 rows") << tooMany << "line 1001";
        QTest::newRow("number not a number") << QByteArray("\"USA\",291\r\n\"Canada\",one\r\n") << "line 2";
        // 40000 is above 32767, the largest signed 16-bit number, and the largest value the
        // five-digit case accepts.
        QTest::newRow("number beyond 16 bits") << QByteArray("\"USA\",40000\r\n") << "line 1";
        QTest::newRow("row cut short") << QByteArray("\"USA\",291\r\n\"Canada\"\r\n") << "line 2";
    }

    void countryTableFailures()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, mentions);
        // The table exists only if the row writes one, so each row sees either no file or its own
        // bad file.
        SessionFixture f;
        if (!table.isEmpty())
            f.tree.write(QStringLiteral("work/ADIFCnt.txt"), table);
        f.setLog(fixtureLog());
        f.dialogs.fileNames = {f.folders.UserDataDir + QStringLiteral("/KM.adi")};

        const AdifExportResult result = ExportAdif(*f.session);

        QCOMPARE(result.outcome, AdifExportResult::Outcome::Failed);
        QCOMPARE(f.dialogs.beeps, 1);
        // The titles hold no save-dialog entry, so the table is refused before a file is asked
        // for.
        QCOMPARE(f.dialogs.titles(), QStringList({PowerPrompt, CommentPrompt, "Unable to write file."}));
        QVERIFY2(f.dialogs.shown.back().text.contains(mentions), qPrintable(f.dialogs.shown.back().text));
        QVERIFY(!QFile::exists(f.folders.UserDataDir + QStringLiteral("/KM.adi")));
    }

    void unwritableTargetIsReported()
    {
        SessionFixture f;
        f.installAdifCountries();
        f.setLog(fixtureLog());
        // A target inside a folder that does not exist.
        f.dialogs.fileNames = {f.tree.root + QStringLiteral("/no such folder/KM.adi")};
        const AdifExportResult result = ExportAdif(*f.session);
        QCOMPARE(result.outcome, AdifExportResult::Outcome::Failed);
        QCOMPARE(f.dialogs.beeps, 1);
        QCOMPARE(f.dialogs.titles().back(), QStringLiteral("Unable to write file."));
    }

    // Country names with blanks around them are looked up by their text:
    // names of one length in turn each keep their own number.
    void blankedCountryNamesKeepTheirNumbers()
    {
        AdifCountryTable countries;
        QVERIFY(countries.load(QStringLiteral(PAL_DATA_DIR "/ADIFCnt.txt")));
        std::vector<ContactRecord> log;
        // All four names have five letters, seven with blanks. Three rounds of six make 18
        // records, and each must carry its own name's number.
        const char *names[] = {" Spain ", " Italy ", " Japan ", " Chile ", "Spain", "Italy"};
        const int numbers[] = {281, 248, 339, 112, 281, 248};
        for (int round = 0; round < 3; ++round) {
            for (const char *name : names) {
                ContactRecord r;
                r.setLogCall(QStringLiteral("EA1AA"));
                r.setLogSpc(QString::fromLatin1(name));
                log.push_back(r);
            }
        }
        const QByteArray file = formatAdif(log, AdifOptions(), countries);
        QList<QByteArray> found;
        // Each match is cut at the blank after it, e.g. "<DXCC:3>281".
        for (qsizetype at = file.indexOf("<DXCC:"); at >= 0; at = file.indexOf("<DXCC:", at + 1))
            found << file.mid(at, file.indexOf(' ', at) - at);
        QCOMPARE(found.size(), qsizetype(log.size()));
        for (qsizetype i = 0; i < found.size(); ++i)
            QCOMPARE(found[i], "<DXCC:3>" + QByteArray::number(numbers[i % 6]));
    }

    // The number written for a DX country from a table of the operator's own.
    void countryNumberFromTheTable_data()
    {
        QTest::addColumn<QByteArray>("expected");
        // The data tag itself is the place looked up in countryNumberFromTheTable, so each tag
        // must match a row of that table.
        QTest::newRow("first row of a name repeated") << QByteArray("<DXCC:2>12 ");
        QTest::newRow("four digits") << QByteArray("<DXCC:4>1234 ");
        QTest::newRow("five digits") << QByteArray("<DXCC:5>32767 ");
        QTest::newRow("zero writes no number") << QByteArray();
        QTest::newRow("below zero writes no number") << QByteArray();
    }

    void countryNumberFromTheTable()
    {
        QFETCH(QByteArray, expected);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        AdifCountryTable countries;
        // The rows are set directly: a repeated name whose first number must win, four- and
        // five-digit numbers, zero and a negative number.
        countries.rows = {{QStringLiteral("first row of a name repeated"), 12},
                          {QStringLiteral("first row of a name repeated"), 13},
                          {QStringLiteral("four digits"), 1234},
                          {QStringLiteral("five digits"), 32767},
                          {QStringLiteral("zero writes no number"), 0},
                          {QStringLiteral("below zero writes no number"), -5}};
        const ContactRecord r = contact("JA1ABC", name, "", "2026/09/12", "19:04:00", "CW", "20", "", "599", "599");
        const QByteArray out = formatAdif({r}, AdifOptions(), countries);
        // With no Freq and a DX place, the DXCC field, if any, directly follows the 16 bytes of
        // "<Time_On:4>1904 ". The check reads it plus the five bytes "<RST_" that must come next.
        QCOMPARE(out.mid(out.indexOf("<Time_On:4>1904 ") + 16, expected.size() + 5), expected + "<RST_");
    }

    void fullDiskIsReportedAndLeavesTheOldFile()
    {
        SessionFixture f;
        f.installAdifCountries();
        f.setLog(fixtureLog());
        const QString target = f.tree.write(QStringLiteral("old.adi"), "an earlier export");
        f.dialogs.fileNames = {target};
        AdifExportResult result;
        {
            DiskFaults disk;
            disk.fullAfter(500);
            result = ExportAdif(*f.session);
        }
        QCOMPARE(result.outcome, AdifExportResult::Outcome::Failed);
        QCOMPARE(f.dialogs.titles().back(), QStringLiteral("Unable to write file."));
        QVERIFY2(f.dialogs.shown.back().text.contains(QStringLiteral("No space left on device")),
                 qPrintable(f.dialogs.shown.back().text));
        // The earlier export at the target must keep its text after the failed write.
        QCOMPARE(f.tree.read(QStringLiteral("old.adi")), QByteArray("an earlier export"));
    }

    // Each copy added changes the result, so the shared folder is preferred over the user folder,
    // and that over the work folder. A work file differing in case is still found and returned
    // under its own name.
    void countryTableFolders()
    {
        SessionFixture f;
        QVERIFY(AdifCountryTable::locate(f.folders).isEmpty());
        f.tree.write(QStringLiteral("work/adifcnt.TXT"), "\"USA\",1\r\n");
        QCOMPARE(AdifCountryTable::locate(f.folders), f.folders.WorkDir + QStringLiteral("/adifcnt.TXT"));
        const QString user = f.folders.UserDataDir + QStringLiteral("/ADIFCnt.txt");
        QFile::copy(f.folders.WorkDir + QStringLiteral("/adifcnt.TXT"), user);
        QCOMPARE(AdifCountryTable::locate(f.folders), user);
        const QString shared = f.folders.SharedDir + QStringLiteral("/ADIFCnt.txt");
        QFile::copy(user, shared);
        QCOMPARE(AdifCountryTable::locate(f.folders), shared);
    }
};

QTEST_GUILESS_MAIN(TestAdifExport)
#include "tst_adif_export.moc"
