/*
 * Tests the Cabrillo submission code: FormatSubmission builds the file's bytes, WriteCabrilloFile
 * asks the scripted file dialog for a path, writes the file, reports the result and remembers the
 * address, and CountQsos, ComputeScore, FillBonusBoxes and NormalizeBonusBox handle scoring. Each
 * test builds its own SubmissionFixture, which holds a session, a temporary tree and scripted
 * dialogs. A test that expects a write first pushes a path onto f.dialogs.fileNames; with nothing
 * queued the dialog yields no path and the write is cancelled. Contact lines are checked three
 * ways: against referenceLine, which is built column by column; against golden files; and through
 * an outside Node reader.
 */
#include "submission_fixture.h"

#include "contest/bands.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "support/disk_faults.h"
#include "support/npm_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace pal;
using namespace pal::test;

// Registers GoldenCase with Qt's meta-type system so it can be a QTest column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(pal::test::GoldenCase)

namespace {
// Reads a file from the source tree's tests/records/data folder. A missing file aborts the whole
// run through qFatal rather than failing one row, so every name a GoldenCase gives must exist
// there.
QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(PAL_SOURCE_DIR "/tests/records/data/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(name));
    return f.readAll();
}

// Splits on CR LF only, the file's line ending. A file ending in CR LF gives an empty last
// element, and a lone LF or CR stays inside its line.
QStringList linesOf(const QByteArray &file) { return QString::fromUtf8(file).split(QStringLiteral("\r\n")); }

// The line that starts with `prefix`, or an empty text.
QString lineStarting(const QByteArray &file, const QString &prefix)
{
    // Returns the first match in file order, so for a repeated prefix such as "QSO:" only the
    // first contact line is seen. Callers compare the no-match case with QString().
    for (const QString &l : linesOf(file)) {
        if (l.startsWith(prefix))
            return l;
    }
    return QString();
}

// The contact line written field by field from the contact's texts, the
// reference the file's own writer is held to. A field starts in its column
// (counted from 1); a line that already reaches the column gets one blank.
void putField(QString &line, int column, const QString &field)
{
    // Worked example: on "QSO:" (size 4) next is 5, so column 6 gets 6 - 5 = 1 blank. With an
    // empty band, "QSO: " (size 5) gets 6 blanks before column 12, giving the "QSO:       CW" of
    // the band-outside-the-table row.
    const qsizetype next = line.size() + 1;
    // A field that overruns its column still gets one blank, and the next field starts late. With
    // report "59999" at column 41 the line reaches 45, so ASH lands at 47, and the padding that
    // follows shrinks to 4 to keep N0XYZ at 54.
    line += QString(next < column ? column - next : 1, QLatin1Char(' '));
    line += field;
}

std::optional<QString> abbreviationOf(const CountyTable &counties, const QString &countyName)
{
    // Case-insensitive match where the first matching row wins. std::nullopt tells the caller to
    // keep the text as typed, which is what happens to "Elsewhere" in qsoLine.
    for (const CountyRow &row : counties.rows) {
        if (row.CountyName.compare(countyName, Qt::CaseInsensitive) == 0)
            return row.CountyAbbrev;
    }
    return std::nullopt;
}

QString bandKhz(const QString &band)
{
    // Exact match that is case- and blank-sensitive, so " 20", "20 " and "30" get an empty
    // frequency. The table's text is used as it stands, so any padding in it shows in the line, as
    // the 6 m row's "QSO:    50" does.
    for (const ContestBand &b : ContestBands) {
        if (band == QLatin1String(b.band))
            return QLatin1String(b.cabrilloKhz);
    }
    return QString();
}

// Everything comes from the record, except the own state (used only out of state) and the county
// table (used only when abbreviate is set).
QString referenceLine(const ContactRecord &r, const QString &ownCall, bool inState, const QString &ownSpc,
                      const CountyTable &counties, bool abbreviate)
{
    // Out of state the sent exchange is the station's own state text (CT in qsoLine), never a
    // county, and no abbreviation is looked up for it.
    QString sent = inState ? r.LogCountySent() : ownSpc;
    if (inState && abbreviate) {
        if (const auto abbrev = abbreviationOf(counties, r.LogCountySent()))
            sent = *abbrev;
    }
    // Cut to 8 before trimming, so "Twelve Chars" becomes "Twelve C" and "Elsewhere" becomes
    // "Elsewher".
    sent = sent.left(8).trimmed();
    // Any state text longer than two characters is received as DX, so "Germany" and "Deutschland"
    // give DX. "oh" stays "oh", with no upper-casing.
    const QString base = r.LogSpc().size() > 2 ? QStringLiteral("DX") : r.LogSpc();
    // The received exchange is the county when there is one, otherwise the state or DX. It is
    // trimmed but never cut, so "Birch Hollow" and long county names keep their full length.
    QString received = r.LogCounty().isEmpty() ? base.trimmed() : r.LogCounty().trimmed();
    if (abbreviate) {
        // The lookup uses the untrimmed county, so " Nowhere " matches no row. It runs in and out
        // of state alike, which is why the out-of-state row still receives BIRC.
        if (const auto abbrev = abbreviationOf(counties, r.LogCounty()))
            received = abbrev->trimmed();
    }
    QString line = QStringLiteral("QSO:");
    // Fields start at columns 6, 12, 15, 26, 31, 41, 45, 54, 64 and 68, counted from 1.
    putField(line, 6, bandKhz(r.LogBand()));
    putField(line, 12, r.LogMode());
    putField(line, 15, CabrilloDate(r.LogDate()));
    // Keeps characters 0-1 and 3-4, so "14:05:33" gives 1405 and "23:59" gives 2359. Seconds are
    // dropped, and the text's shape is not checked.
    putField(line, 26, r.LogTime().left(2) + r.LogTime().mid(3, 2));
    // Own call and worked call are each cut to 9, so "VE3ABCDEFGH/M" becomes "VE3ABCDEF" and
    // "K1ABCDEFGHIJ" becomes "K1ABCDEFG".
    putField(line, 31, ownCall.left(9));
    putField(line, 41, r.LogRstSent());
    putField(line, 45, sent);
    putField(line, 54, r.LogCall().left(9));
    putField(line, 64, r.LogRstRcvd());
    putField(line, 68, received);
    return line;
}
} // namespace

// Each private slot is one Qt Test function, and each _data slot supplies the rows its namesake
// reads with QFETCH.
class TestSubmission : public QObject {
    Q_OBJECT
private slots:
    void goldenFiles_data()
    {
        QTest::addColumn<GoldenCase>("g");
        // Each case carries the station, log, multipliers, claimed score, expected reader fields
        // and golden file name that the tests below read from it.
        QTest::newRow("out of state") << outOfStateCase();
        QTest::newRow("in-state rover") << inStateRoverCase();
    }
    void goldenFiles()
    {
        QFETCH(GoldenCase, g);
        SubmissionFixture f;
        // installCase loads the case into the fixture and returns the sheet the case's file is
        // written from.
        SummarySheet sheet = installCase(f, g);
        const QString path = f.tree.root + "/out/" + g.goldenFile;
        // The out folder is created before the write because the queued path lies inside it.
        QDir().mkpath(f.tree.root + "/out");
        // Queues the answer the scripted file dialog gives. Without it WriteCabrilloFile reports
        // Cancelled, as cancelWritesAndStoresNothing shows.
        f.dialogs.fileNames.push_back(path);
        const SubmissionResult r = WriteCabrilloFile(f.session, sheet, g.mults);
        QCOMPARE(r.status, SubmissionResult::Status::Written);
        QCOMPARE(r.path, path);
        // Byte-for-byte comparison, so line endings, trailing blanks and padding must all match
        // the golden file.
        QCOMPARE(f.tree.read("out/" + g.goldenFile), golden(g.goldenFile));
    }

    // A Cabrillo reader written by others reads every contact line with the
    // right frequency, mode, date, time, calls, reports and exchanges.
    void independentReader_data() { goldenFiles_data(); }
    // Reads the written file with the cabrillo npm package installed under the build tree's npm
    // folder, via read_cabrillo.js. The reader's JSON output carries a header object and a qsos
    // array.
    void independentReader()
    {
        QFETCH(GoldenCase, g);
        const QString modules = QStringLiteral(PAL_BINARY_DIR "/npm");
        PAL_REQUIRE_NPM_READER(modules, QStringLiteral("cabrillo"));
        SubmissionFixture f;
        SummarySheet sheet = installCase(f, g);
        const QString path = f.tree.root + "/" + g.goldenFile;
        f.dialogs.fileNames.push_back(path);
        QCOMPARE(WriteCabrilloFile(f.session, sheet, g.mults).status, SubmissionResult::Status::Written);

        QByteArray output;
        // runNodeReader gets the script, the modules folder and the file path. It returns an empty
        // text on success or the failure reason, and fills output with the reader's JSON.
        const QString failure =
            runNodeReader(QStringLiteral(PAL_SOURCE_DIR "/tests/records/read_cabrillo.js"), {modules, path}, output);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QJsonObject out = QJsonDocument::fromJson(output).object();

        const QJsonObject header = out["header"].toObject();
        QCOMPARE(header["CALLSIGN"].toString(), g.station.OwnCall);
        QCOMPARE(header["CONTEST"].toString(), QString("State QSO Party - KM"));
        QCOMPARE(header["CATEGORY"].toString(), sheet.categoryText());
        // CLAIMED-SCORE is compared as a whole number, which suits the golden cases' whole-number
        // scores.
        QCOMPARE(header["CLAIMED-SCORE"].toString().toLongLong(), g.claimedScore);
        QCOMPARE(header["NAME"].toString(), sheet.name);

        // Only these five bands are mapped, and at() throws for any other, so the golden logs keep
        // to them.
        const std::map<QString, QString> bandKhz = {{"80", "3500"}, {"40", "7000"}, {"20", "14000"},
                                                    {"15", "21000"}, {"10", "28000"}};
        const QJsonArray qsos = out["qsos"].toArray();
        // Counts must match, and contact i of the reader's output is checked against log entry i;
        // where names the contact counted from 1.
        QCOMPARE(size_t(qsos.size()), g.log.size());
        for (qsizetype i = 0; i < qsos.size(); ++i) {
            const QJsonObject q = qsos[i].toObject();
            const ContactRecord &r = g.log[size_t(i)];
            const QString where = QStringLiteral("contact %1").arg(i + 1);
            QVERIFY2(q["freq"].toString() == bandKhz.at(r.LogBand()), qPrintable(where));
            QVERIFY2(q["mode"].toString() == r.LogMode(), qPrintable(where));
            // Only '/' is replaced, so the log's dates must already be zero-padded. Time drops its
            // colons and keeps four digits, so "14:05:33" becomes 1405.
            QVERIFY2(q["date"].toString() == QString(r.LogDate()).replace('/', '-'), qPrintable(where));
            QVERIFY2(q["time"].toString() == QString(r.LogTime()).remove(':').left(4), qPrintable(where));
            QStringList fields;
            for (const QJsonValue &v : q["fields"].toArray())
                fields << v.toString();
            // The exchange fields the reader splits out are compared, as a whole list, with those
            // the case lists for that contact.
            QCOMPARE(fields, g.fields[size_t(i)]);
        }
    }

    void qsoLine_data()
    {
        QTest::addColumn<ContactRecord>("r");
        QTest::addColumn<bool>("inState");
        QTest::addColumn<bool>("abbreviations");
        QTest::addColumn<QString>("line");
        // With the fixture's county table, Ashbury abbreviates to ASH and Birch Hollow to BIRC, as
        // the expected lines show. The argument order is call, reports sent and received, state,
        // county received, county sent, date, time, mode, band.
        const ContactRecord example =
            qso("N0XYZ", "599", "599", "KM", "Birch Hollow", "Ashbury", "2013/09/21", "14:05:33", "CW", "20");
        QTest::newRow("abbreviations") << example << true << true
                                       << "QSO: 14000 CW 2013-09-21 1405 K1ABC     599 ASH      N0XYZ     599 BIRC";
        QTest::newRow("names") << example << true << false
                               << "QSO: 14000 CW 2013-09-21 1405 K1ABC     599 Ashbury  N0XYZ     599 Birch Hollow";
        // Each variant starts from a fresh copy of the example and changes only what its row name
        // says. The "dx" row keeps the empty county set for the "state" row.
        ContactRecord r = example;
        r.setLogBand("30");
        QTest::newRow("band outside the table")
            << r << true << true << "QSO:       CW 2013-09-21 1405 K1ABC     599 ASH      N0XYZ     599 BIRC";
        r = example;
        // "59999" overruns the sent column by one character, which shows the one-blank rule
        // pushing the sent exchange right.
        r.setLogRstSent("59999");
        QTest::newRow("long report pushes right")
            << r << true << true << "QSO: 14000 CW 2013-09-21 1405 K1ABC     59999 ASH    N0XYZ     599 BIRC";
        r = example;
        r.setLogRstRcvd("5999");
        // "5999" fills columns 64-67, so next equals the exchange column 68. putField still adds
        // its one blank, and BIRC starts at 69.
        QTest::newRow("report filling its column keeps a blank")
            << r << true << true << "QSO: 14000 CW 2013-09-21 1405 K1ABC     599 ASH      N0XYZ     5999 BIRC";
        r = example;
        r.setLogCountySent("Twelve Chars");
        QTest::newRow("exchange sent cut to 8")
            << r << true << false << "QSO: 14000 CW 2013-09-21 1405 K1ABC     599 Twelve C N0XYZ     599 Birch Hollow";
        r = example;
        r.setLogCounty("");
        r.setLogSpc("oh");
        QTest::newRow("state") << r << true << true
                               << "QSO: 14000 CW 2013-09-21 1405 K1ABC     599 ASH      N0XYZ     599 oh";
        r.setLogSpc("Germany");
        QTest::newRow("dx") << r << true << true
                            << "QSO: 14000 CW 2013-09-21 1405 K1ABC     599 ASH      N0XYZ     599 DX";
        r = example;
        r.setLogCounty(" Nowhere ");
        r.setLogCountySent("Elsewhere");
        QTest::newRow("counties not in the table")
            << r << true << true << "QSO: 14000 CW 2013-09-21 1405 K1ABC     599 Elsewher N0XYZ     599 Nowhere";
        r = example;
        r.setLogCall("VE3ABCDEFGH/M");
        r.setLogTime("23:59");
        r.setLogDate("2013/9/1");
        r.setLogMode("PH");
        r.setLogBand("6");
        // The unpadded date "2013/9/1" comes out as 2013-09-01, and band "6" takes its frequency
        // text from the table.
        QTest::newRow("long call, late contact, 6 m")
            << r << true << true << "QSO:    50 PH 2013-09-01 2359 K1ABC     599 ASH      VE3ABCDEF 599 BIRC";
        // Out of state, the sent exchange is the station's state CT instead of the county; the
        // received county is still abbreviated.
        QTest::newRow("out of state sends its state")
            << example << false << true
            << "QSO: 14000 CW 2013-09-21 1405 K1ABC     599 CT       N0XYZ     599 BIRC";
    }
    void qsoLine()
    {
        QFETCH(ContactRecord, r);
        QFETCH(bool, inState);
        QFETCH(bool, abbreviations);
        QFETCH(QString, line);
        SubmissionFixture f;
        f.session.station().OwnCall = "K1ABC";
        f.session.station().OwnSpc = "CT";
        // OutOfState is stored inverted: 0 means operating in the state, 1 out of it.
        f.session.prefs.OutOfState = inState ? 0 : 1;
        f.addLog({r});
        SummarySheet sheet;
        sheet.useAbbreviations = abbreviations;
        // The same line is checked against the real file and against referenceLine, so each
        // expected text pins both builders. With a one-contact log the first "QSO:" line is the
        // only one.
        QCOMPARE(lineStarting(FormatSubmission(f.session, sheet, {}), "QSO:"), line);
        QCOMPARE(referenceLine(r, "K1ABC", inState, "CT", f.session.counties, abbreviations), line);
    }

    void header()
    {
        SubmissionFixture f;
        f.session.station().OwnCall = "N0XYZ/P";
        f.session.station().OwnArrlSection = "KM";
        SummarySheet sheet;
        QByteArray file = FormatSubmission(f.session, sheet, {});
        // The operator list is the station's own call. CLUB-NAME is left out when no club is
        // entered, while NAME is written even when empty, with its trailing blank.
        QCOMPARE(lineStarting(file, "OPERATORS:"), QString("OPERATORS: N0XYZ/P"));
        QCOMPARE(lineStarting(file, "CLUB-NAME:"), QString());
        QCOMPARE(lineStarting(file, "NAME:"), QString("NAME: "));
        // The default sheet's category, power and mode give SINGLE-OP LOW MIXED.
        QCOMPARE(lineStarting(file, "CATEGORY:"), QString("CATEGORY: SINGLE-OP LOW MIXED"));
        // With no contacts, the score block ends in a bare SCORE-SUMMARY: line followed at once by
        // END-OF-LOG, each ending in CR LF.
        QVERIFY(file.endsWith("SCORE-SUMMARY:\r\nEND-OF-LOG:\r\n"));

        sheet.category = SummarySheet::Category::MultiMulti;
        sheet.power = SummarySheet::Power::Qrp;
        sheet.mode = SummarySheet::Mode::Ssb;
        sheet.club = " Club ";
        file = FormatSubmission(f.session, sheet, {});
        QCOMPARE(lineStarting(file, "CATEGORY:"), QString("CATEGORY: MULTI-MULTI QRP SSB"));
        // The club text goes untrimmed after "CLUB-NAME: ", so " Club " gives two blanks before
        // Club and one after.
        QCOMPARE(lineStarting(file, "CLUB-NAME:"), QString("CLUB-NAME:  Club "));
        sheet.category = SummarySheet::Category::MultiOp;
        sheet.mode = SummarySheet::Mode::Cw;
        QCOMPARE(lineStarting(FormatSubmission(f.session, sheet, {}), "CATEGORY:"),
                 QString("CATEGORY: MULTI-OP QRP CW"));
    }

    // The worked example of the score rules, counted from the log.
    void scoreSummary()
    {
        SubmissionFixture f;
        std::vector<ContactRecord> log;
        // Points: 10 phone at 1 plus 5 CW at 2 plus 2 in-state phone mobiles at 2 plus K0N/m at 3
        // gives 27. K0N/m, with mode DG and state km, counts as a CW mobile.
        for (int i = 0; i < 10; ++i)
            log.push_back(qso("W1A", "59", "59", "OH", "", "Ashbury", "2026/09/12", "14:00:00", "PH", "20"));
        for (int i = 0; i < 5; ++i)
            log.push_back(qso("W1B", "599", "599", "OH", "", "Ashbury", "2026/09/12", "14:00:00", "CW", "20"));
        for (int i = 0; i < 2; ++i)
            log.push_back(qso("K0M/M", "59", "59", "KM", "Calder", "Ashbury", "2026/09/12", "14:00:00", "PH", "40"));
        log.push_back(qso("K0N/m", "599", "599", "km", "Calder", "Ashbury", "2026/09/12", "14:00:00", "DG", "40"));
        f.addLog(log);
        // MultiplierCounts {12, 20}: 12 counties and 20 multipliers in all. The
        // states/provinces/countries line shows 20 - 12 = 8, and the score is 27 x 20 + 0 = 540.
        const QByteArray file = FormatSubmission(f.session, SummarySheet(), {12, 20});
        const QStringList lines = linesOf(file);
        // The block is found by its first line and compared line by line, including blank pads
        // such as "=  27 " around numbers.
        const qsizetype at = lines.indexOf("SCORE-SUMMARY: QSO POINTS:");
        QVERIFY(at > 0);
        const QStringList expected = {
            "SCORE-SUMMARY: QSO POINTS:",
            "SCORE-SUMMARY: NUMBER OF PHONE QSOs 10 X 1 POINT = 10",
            "SCORE-SUMMARY: NUMBER OF CW QSOs 5 X 2 POINTS = 10",
            "SCORE-SUMMARY: NUMBER OF PHONE MOBILE QSOs 2 X 2 POINTS = 4",
            "SCORE-SUMMARY: NUMBER OF CW MOBILE QSOs 1 X 3 POINTS = 3",
            "SCORE-SUMMARY:          TOTAL QSO POINTS =  27 ",
            "SCORE-SUMMARY:   ",
            "SCORE-SUMMARY: MULTIPLIER POINTS:",
            "SCORE-SUMMARY: TOTAL NUMBER OF KM COUNTIES WORKED  12 ",
            "SCORE-SUMMARY: TOTAL NUMBER OF STATE/PROVINCES/COUNTRIES WORKED  8 ",
            "SCORE-SUMMARY:          TOTAL MULTIPLIERS =  20 ",
        };
        QCOMPARE(lines.mid(at, expected.size()), expected);
        // The final-score line and CLAIMED-SCORE are separate lines, and both must show 540.
        QCOMPARE(lineStarting(file, "SCORE-SUMMARY: TOTAL QSO POINTS "),
                 QString("SCORE-SUMMARY: TOTAL QSO POINTS 27 X TOTAL MULTIPLIERS 20 + BONUS POINTS 0 = 540"));
        QCOMPARE(lineStarting(file, "CLAIMED-SCORE:"), QString("CLAIMED-SCORE:  540 "));
    }

    void score_data()
    {
        QTest::addColumn<std::vector<ContactRecord>>("log");
        QTest::addColumn<bool>("inState");
        QTest::addColumn<MultiplierCounts>("mults");
        QTest::addColumn<QString>("stationBonus");
        QTest::addColumn<QString>("countyBonus");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("multipliers");
        QTest::addColumn<QString>("finalLine");
        QTest::addColumn<QString>("claimedLine");
        const ContactRecord ohMobile = qso("W8X/M", "59", "59", "OH", "", "Ashbury", "2026/09/12", "14:00", "PH", "20");
        // W8X/M works from OH. In state only mobiles from KM count as mobile, so it scores 1 phone
        // point. In state the multiplier total is the second count, here 1.
        QTest::newRow("other state's mobile is not mobile in-state")
            << std::vector<ContactRecord>{ohMobile} << true << MultiplierCounts{0, 1} << "0"
            << "0" << qint64(1) << qint64(1) << "TOTAL QSO POINTS 1 X TOTAL MULTIPLIERS 1 + BONUS POINTS 0 = 1"
            << "CLAIMED-SCORE:  1 ";
        // Out of state every /M call is mobile, so 2 points. The multiplier total is then the
        // first count, 3, and the 99 is ignored.
        QTest::newRow("every mobile counts out of state")
            << std::vector<ContactRecord>{ohMobile} << false << MultiplierCounts{3, 99} << "0" << "0"
            << qint64(2) << qint64(3) << "TOTAL QSO POINTS 2 X TOTAL MULTIPLIERS 3 + BONUS POINTS 0 = 6"
            << "CLAIMED-SCORE:  6 ";
        // The station and county bonuses add up, 200 + 100 = 300, and stand as the whole score
        // with no contacts.
        QTest::newRow("empty log: the bonus alone")
            << std::vector<ContactRecord>{} << true << MultiplierCounts{} << "200" << "100" << qint64(0)
            << qint64(0) << "TOTAL QSO POINTS 0 X TOTAL MULTIPLIERS 0 + BONUS POINTS 300 = 300"
            << "CLAIMED-SCORE:  300 ";
        // A fractional bonus is written without its leading zero, giving 1 x 2 + .5 = 2.5.
        QTest::newRow("typed fraction")
            << std::vector<ContactRecord>{ohMobile} << true << MultiplierCounts{0, 2} << "0.5" << "0" << qint64(1)
            << qint64(2) << "TOTAL QSO POINTS 1 X TOTAL MULTIPLIERS 2 + BONUS POINTS .5 = 2.5"
            << "CLAIMED-SCORE:  2.5 ";
        // The minus sign takes the place of the blank that precedes non-negative scores such as "
        // 300 ".
        QTest::newRow("negative bonus")
            << std::vector<ContactRecord>{} << true << MultiplierCounts{} << "-50" << "0" << qint64(0) << qint64(0)
            << "TOTAL QSO POINTS 0 X TOTAL MULTIPLIERS 0 + BONUS POINTS -50 = -50" << "CLAIMED-SCORE: -50 ";
    }
    void score()
    {
        QFETCH(std::vector<ContactRecord>, log);
        QFETCH(bool, inState);
        QFETCH(MultiplierCounts, mults);
        QFETCH(QString, stationBonus);
        QFETCH(QString, countyBonus);
        QFETCH(qint64, points);
        QFETCH(qint64, multipliers);
        QFETCH(QString, finalLine);
        QFETCH(QString, claimedLine);
        SubmissionFixture f;
        f.session.prefs.OutOfState = inState ? 0 : 1;
        f.addLog(log);
        SummarySheet sheet;
        sheet.stationBonus = stationBonus;
        sheet.countyBonus = countyBonus;
        // ComputeScore is checked directly, with the bonus BonusPoints reads from the sheet. The
        // same inputs then go through FormatSubmission.
        const ScoreSummary s = ComputeScore(log, inState, mults, BonusPoints(sheet));
        QCOMPARE(s.qsoPoints, points);
        QCOMPARE(s.multipliers, multipliers);
        const QByteArray file = FormatSubmission(f.session, sheet, mults);
        QCOMPARE(lineStarting(file, "SCORE-SUMMARY: TOTAL QSO POINTS "), "SCORE-SUMMARY: " + finalLine);
        QCOMPARE(lineStarting(file, "CLAIMED-SCORE:"), claimedLine);
        // The states/provinces/countries line appears only in state.
        QCOMPARE(file.contains("STATE/PROVINCES/COUNTRIES"), inState);
    }

    // Which of the four counts one contact goes to.
    void tally_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("spc");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("inState");
        QTest::addColumn<int>("which"); // 0 phone, 1 other, 2 phone mobile, 3 other mobile
        QTest::newRow("phone") << "K1AB" << "OH" << "PH" << true << 0;
        // Phone means the mode PH in any letter case. Anything else, including empty, PHX or a
        // non-ASCII first letter, counts as other.
        QTest::newRow("phone in any letter case") << "K1AB" << "OH" << "pH" << true << 0;
        QTest::newRow("CW") << "K1AB" << "OH" << "CW" << true << 1;
        QTest::newRow("no mode") << "K1AB" << "OH" << "" << true << 1;
        QTest::newRow("phone with more after it") << "K1AB" << "OH" << "PHX" << true << 1;
        QTest::newRow("non-ASCII mode") << "K1AB" << "OH" << "ФH" << true << 1;
        // Mobile means a call ending in /M in either case. In state the contact's state must also
        // be KM in any case; out of state any state will do.
        QTest::newRow("in-state mobile") << "K1AB/M" << "KM" << "PH" << true << 2;
        QTest::newRow("mobile in small letters") << "k1ab/m" << "km" << "CW" << true << 3;
        QTest::newRow("out-of-state mobile of any state") << "K1AB/M" << "OH" << "CW" << false << 3;
        QTest::newRow("other state's mobile in-state") << "K1AB/M" << "OH" << "CW" << true << 1;
        // Nothing is trimmed: a trailing blank, /MM or a non-ASCII accented M leaves the contact
        // non-mobile. /M alone is mobile, and an empty call is not.
        QTest::newRow("blank after the suffix") << "K1AB/M " << "KM" << "CW" << true << 1;
        QTest::newRow("other suffix") << "K1AB/MM" << "KM" << "CW" << true << 1;
        QTest::newRow("suffix alone") << "/M" << "KM" << "PH" << true << 2;
        QTest::newRow("non-ASCII letter at the end") << "K1AB/Ḿ" << "KM" << "PH" << true << 0;
        QTest::newRow("no call") << "" << "KM" << "PH" << false << 0;
    }
    void tally()
    {
        QFETCH(QString, call);
        QFETCH(QString, spc);
        QFETCH(QString, mode);
        QFETCH(bool, inState);
        QFETCH(int, which);
        const std::vector<ContactRecord> log = {qso(call, "59", "59", spc, "", "", "2026/09/12", "14:00", mode, "20")};
        const QsoTally t = CountQsos(log, inState);
        // Exactly the count named by which must be 1, and the other three 0.
        const qint64 counts[] = {t.phone, t.other, t.phoneMobile, t.otherMobile};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(counts[i], qint64(i == which ? 1 : 0));
    }

    void bonusBoxes_data()
    {
        QTest::addColumn<std::vector<ContactRecord>>("log");
        QTest::addColumn<bool>("rover");
        QTest::addColumn<QString>("stationBonus");
        QTest::addColumn<QString>("countyBonus");
        // Every contact is a KM county contact on phone; only the call and the county sent vary.
        auto contact = [](const QString &call, const QString &sent) {
            return qso(call, "59", "59", "KM", "Calder", sent, "2026/09/12", "14:00:00", "PH", "20");
        };
        std::vector<ContactRecord> q4;
        // The bonus station's call, in three letter cases and once with /M, gives a station bonus
        // of 300.
        for (const char *call : {"q4xrb", "Q4XRB", "q4xRB", "Q4XRB/M"})
            q4.push_back(contact(call, ""));
        QTest::newRow("bonus station in any case, no suffix") << q4 << false << "300" << "0";
        std::vector<ContactRecord> rover;
        for (int i = 0; i < 15; ++i)
            rover.push_back(contact("K0A", i % 2 ? "Alder" : "ALDER"));
        for (int i = 0; i < 14; ++i)
            rover.push_back(contact("K0B", "Birch"));
        rover.push_back(contact("K0C", ""));
        QTest::newRow("rover: 15 from one county, 14 from another") << rover << true << "0" << "100";
        QTest::newRow("not a rover") << rover << false << "0" << "0";
    }
    void bonusBoxes()
    {
        QFETCH(std::vector<ContactRecord>, log);
        QFETCH(bool, rover);
        QFETCH(QString, stationBonus);
        QFETCH(QString, countyBonus);
        SummarySheet sheet;
        FillBonusBoxes(log, rover, sheet);
        QCOMPARE(sheet.stationBonus, stationBonus);
        QCOMPARE(sheet.countyBonus, countyBonus);
    }

    void normalizeBonusBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // The text is changed in place. Anything not taken as a plain number becomes "0": letters,
        // empty, or a thousands comma. A number keeps its surrounding blanks.
        QTest::newRow("letters") << "abc" << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("number with blanks") << " 150 " << " 150 ";
        QTest::newRow("decimal") << "12.5" << "12.5";
        QTest::newRow("comma") << "1,000" << "0";
    }
    void normalizeBonusBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        NormalizeBonusBox(typed);
        QCOMPARE(typed, kept);
    }

    void writeTrimsCallAndRemembersAddress()
    {
        SubmissionFixture f;
        // The blanks around the own call let the test see the write trim it, both in the station
        // record and on the CALLSIGN line.
        f.session.station().OwnCall = " N0XYZ/P ";
        SummarySheet sheet;
        sheet.name = "  Ann Example ";
        sheet.addressLine1 = "12 Main Street";
        sheet.addressLine2 = "";
        sheet.email = "ann@example.org ";
        sheet.club = "Kestmark Contest Club";
        // The write normalizes "abc" to "0" on the caller's sheet.
        sheet.stationBonus = "abc";
        const QString path = f.session.folders.UserDataDir + "/N0XYZ.log";
        f.dialogs.fileNames.push_back(path);
        const SubmissionResult r = WriteCabrilloFile(f.session, sheet, {});
        QCOMPARE(r.status, SubmissionResult::Status::Written);

        // The dialog opens on the suggested file, which is the user data folder plus the call up
        // to its slash, N0XYZ.log here. The filter offers .log files.
        QCOMPARE(f.dialogs.lastFileDir, path);
        QCOMPARE(f.dialogs.lastFileFilter, QString("LOG Files (*.log)"));
        QCOMPARE(f.session.station().OwnCall, QString("N0XYZ/P"));
        QCOMPARE(sheet.stationBonus, QString("0"));
        QByteArray file;
        QVERIFY(readWholeFile(path, file));
        QCOMPARE(lineStarting(file, "CALLSIGN:"), QString("CALLSIGN: N0XYZ/P"));
        // The file keeps the name exactly as typed, blanks and all, while the stored copies below
        // are trimmed.
        QCOMPARE(lineStarting(file, "NAME:"), QString("NAME:   Ann Example "));
        // The file dialog shows with an empty title, then the success message; a successful write
        // does not beep.
        QCOMPARE(f.dialogs.titles(), QStringList({QString(), "File Written Successfully."}));
        QCOMPARE(f.dialogs.shown.back().text,
                 "The file was successfully written to the directory:\r\n\r\n" + path +
                     ".\r\n\r\nAttach this file to an e-mail addressed for contest submission.  If you wish to "
                     "print this file, you can open it with Notepad or Wordpad to print.");
        QCOMPARE(f.dialogs.beeps, 0);

        // Remembered trimmed, in the settings store and the shared preferences.
        const Registry fresh(f.tree.root + "/registry");
        // A new Registry over the tree's registry folder reads what the write stored, so the
        // values come from the store on disk.
        QCOMPARE(fresh.GetSetting(RegistryAppName, RegistrySection, "UserAddressName"), QString("Ann Example"));
        QCOMPARE(fresh.GetSetting(RegistryAppName, RegistrySection, "UserAddressLine1"), QString("12 Main Street"));
        // The default "x" would come back if the key were absent, so an empty result shows the
        // empty second line was stored.
        QCOMPARE(fresh.GetSetting(RegistryAppName, RegistrySection, "UserAddressLine2", "x"), QString());
        QCOMPARE(fresh.GetSetting(RegistryAppName, RegistrySection, "UserEMail"), QString("ann@example.org"));
        QCOMPARE(fresh.GetSetting(RegistryAppName, RegistrySection, "UserClubName"),
                 QString("Kestmark Contest Club"));
        QByteArray prefs;
        QVERIFY(readWholeFile(f.session.sharedPrefsPath(), prefs));
        // The shared preferences file holds exactly the XML declaration and these five trimmed
        // elements, each followed by CR LF.
        QCOMPARE(prefs, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                                   "<OWN_ADDRESS_NAME>Ann Example</OWN_ADDRESS_NAME>\r\n"
                                   "<OWN_ADDRESS_LINE1>12 Main Street</OWN_ADDRESS_LINE1>\r\n"
                                   "<OWN_ADDRESS_LINE2></OWN_ADDRESS_LINE2>\r\n"
                                   "<OWN_EMAIL>ann@example.org</OWN_EMAIL>\r\n"
                                   "<OWN_CLUB_NAME>Kestmark Contest Club</OWN_CLUB_NAME>\r\n"));

        // The remembered values come back for the next opening.
        SummarySheet next;
        // LoadRememberedAddress fills a fresh sheet from the session's registry, as the next
        // opening of the sheet would.
        LoadRememberedAddress(f.session.registry, next);
        QCOMPARE(next.name, QString("Ann Example"));
        QCOMPARE(next.club, QString("Kestmark Contest Club"));
    }

    void defaultFileName_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        QTest::newRow("mobile") << "K0XYZ/M" << "K0XYZ.log";
        // With no call, the suggestion falls back to YourCall.log; K0XYZ/M loses its suffix.
        QTest::newRow("empty") << "" << "YourCall.log";
    }
    void defaultFileName()
    {
        QFETCH(QString, call);
        QFETCH(QString, name);
        SubmissionFixture f;
        f.session.station().OwnCall = call;
        SummarySheet sheet;
        // Nothing is queued, so the dialog gives no path. Only the suggested path the dialog
        // opened with is checked.
        WriteCabrilloFile(f.session, sheet, {});
        QCOMPARE(f.dialogs.lastFileDir, f.session.folders.UserDataDir + "/" + name);
    }

    void cancelWritesAndStoresNothing()
    {
        SubmissionFixture f;
        f.session.station().OwnCall = "K1ABC";
        SummarySheet sheet;
        sheet.name = "Ann";
        const SubmissionResult r = WriteCabrilloFile(f.session, sheet, {});
        QCOMPARE(r.status, SubmissionResult::Status::Cancelled);
        QCOMPARE(f.dialogs.titles(), QStringList({QString()})); // the file dialog only
        QCOMPARE(f.dialogs.beeps, 0);
        // Cancelling leaves the user data folder empty and creates neither the settings store nor
        // the shared preferences file.
        QVERIFY(QDir(f.session.folders.UserDataDir).isEmpty());
        QVERIFY(!QFile::exists(f.session.registry.fileName(RegistryAppName)));
        QVERIFY(!QFile::exists(f.session.sharedPrefsPath()));
    }

    void failureReportsAndStoresNothing()
    {
        SubmissionFixture f;
        f.session.station().OwnCall = "K1ABC";
        f.addLog({qso("N0XYZ", "599", "599", "KM", "Calder", "Ashbury", "2026/09/12", "14:00:00", "CW", "20")});
        // A folder that cannot exist: its parent is a file.
        const QString blocker = f.tree.write("blocker", "x");
        // The chosen path lies inside blocker, which is a file, so the file cannot be created.
        f.dialogs.fileNames.push_back(blocker + "/K1ABC.log");
        SummarySheet sheet;
        sheet.name = "Ann";
        const SubmissionResult r = WriteCabrilloFile(f.session, sheet, {});
        QCOMPARE(r.status, SubmissionResult::Status::Failed);
        // A failure beeps once, shows "Unable to write file." with the path in its text, and
        // remembers no address.
        QCOMPARE(f.dialogs.beeps, 1);
        QCOMPARE(f.dialogs.titles().last(), QString("Unable to write file."));
        QVERIFY(f.dialogs.shown.back().text.contains(blocker + "/K1ABC.log"));
        QVERIFY(!QFile::exists(f.session.registry.fileName(RegistryAppName)));
        QVERIFY(!QFile::exists(f.session.sharedPrefsPath()));
    }

    // The file's contact lines are the reference's, whatever the records
    // hold: odd dates and times, texts beyond ASCII, counties in any letter
    // case, with and without abbreviations, in and out of state.
    void contactLinesAgreeWithTheReference_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<bool>("abbreviate");
        QTest::newRow("in state, abbreviated") << true << true;
        QTest::newRow("in state, names") << true << false;
        QTest::newRow("out of state, abbreviated") << false << true;
    }
    void contactLinesAgreeWithTheReference()
    {
        QFETCH(bool, inState);
        QFETCH(bool, abbreviate);
        SubmissionFixture f;
        // An own call longer than 9, plus records with unpadded or wrong dates, odd times, empty
        // fields, non-ASCII and emoji text, puts the writer's cutting and padding against the
        // reference's on each.
        f.session.station().OwnCall = "K1ABCDEFGHIJ";
        f.session.station().OwnSpc = "ON";
        f.session.prefs.OutOfState = inState ? 0 : 1;
        const std::vector<ContactRecord> log = {
            qso("N0XYZ", "599", "599", "KM", "Calder", "Ashbury", "2026/09/12", "14:00:00", "CW", "20"),
            qso("n0xyz/m", "59", "57", "KM", "calder", "ASHBURY", "2026/9/3", "9:05", "PH", "40"),
            qso("ZOË1ÄÖÜABCD", "5é9", "", "Deutschland", "", "Zoë's Hill", "2026/02/30", "", "DG", "160"),
            qso("W1AW", "", "", "", "", "", " 2026/09/12 ", "235959", "", "7"),
            qso("K2QQ", "599", "599", "ONT", "A very long county name", "  Birch Hollow  ", "12/09/2026", "1:2:3", "CW", "10"),
            qso("", "", "", "", "", "", "", "", "", ""),
            qso("K1ABCDEF😀", "5😀", "", "KM", "Dü😀", "Ashbury😀x", "2026/09/12", "1😀:00", "C😀", "20"),
        };
        f.addLog(log);
        SummarySheet sheet;
        sheet.useAbbreviations = abbreviate;
        const QByteArray file = FormatSubmission(f.session, sheet, {});
        QByteArray expected;
        // The reference lines, in log order and encoded as UTF-8, followed by END-OF-LOG must form
        // the file's tail. So the contact lines come last, right before END-OF-LOG.
        for (const ContactRecord &r : log) {
            expected += referenceLine(r, f.session.station().OwnCall, inState, "ON", f.session.counties, abbreviate)
                            .toUtf8()
                        + "\r\n";
        }
        expected += "END-OF-LOG:\r\n";
        QVERIFY(file.endsWith(expected));
        QVERIFY(file.contains("\r\nQSO:"));
    }

    // Every band of the contest's band table carries its frequency into the
    // file's contact lines, as the reference writes it; a text that is no
    // contest band (another band, other spacing) carries none.
    void everyContestBandHasItsFrequency()
    {
        SubmissionFixture f;
        f.session.station().OwnCall = "K1ABC";
        // In state and without abbreviations, so referenceLine ignores its empty own-state
        // argument and writes counties as names.
        f.session.prefs.OutOfState = 0;
        std::vector<ContactRecord> log;
        QStringList bands;
        for (const ContestBand &b : ContestBands)
            bands << QString::fromLatin1(b.band);
        // Seven texts outside the table, including blank-padded and empty ones. They must yield
        // exactly seven empty-frequency lines, so none of them may match a table band.
        bands << "30" << "1.25" << " 20" << "20 " << "1600" << "16" << "";
        for (const QString &band : bands)
            log.push_back(qso("N0XYZ", "599", "599", "KM", "Calder", "Ashbury", "2026/09/12", "14:00", "CW", band));
        f.addLog(log);
        SummarySheet sheet;
        sheet.useAbbreviations = false;
        const QByteArray file = FormatSubmission(f.session, sheet, {});
        QByteArray expected;
        for (const ContactRecord &r : log) {
            expected += referenceLine(r, "K1ABC", true, "", f.session.counties, false).toUtf8() + "\r\n";
        }
        // The whole block must appear in the file, and every table band's frequency must follow
        // "QSO: " in it.
        QVERIFY(file.contains(expected));
        for (const ContestBand &b : ContestBands)
            QVERIFY(expected.contains(QByteArray("QSO: ") + b.cabrilloKhz + " CW "));
        QCOMPARE(expected.count("QSO:       CW "), 7);
    }

    // A full disk: the earlier file stays, the operator hears why.
    void fullDiskKeepsTheEarlierFile()
    {
        SubmissionFixture f;
        f.session.station().OwnCall = "K1ABC";
        f.addLog({qso("N0XYZ", "599", "599", "KM", "Calder", "Ashbury", "2026/09/12", "14:00:00", "CW", "20")});
        const QString path = f.tree.write("K1ABC.log", "an earlier file");
        f.dialogs.fileNames.push_back(path);
        SummarySheet sheet;
        sheet.name = "Ann";
        SubmissionResult r;
        {
            test::DiskFaults disk;
            disk.fullAfter(200);
            // The write runs inside the block while disk exists; the checks after the block run
            // once it is gone.
            r = WriteCabrilloFile(f.session, sheet, {});
        }
        QCOMPARE(r.status, SubmissionResult::Status::Failed);
        QCOMPARE(f.dialogs.titles().last(), QString("Unable to write file."));
        QVERIFY2(f.dialogs.shown.back().text.contains("No space left on device"), qPrintable(f.dialogs.shown.back().text));
        // The earlier file's bytes are unchanged, so the failed write neither truncated nor
        // overwrote it.
        QCOMPARE(f.tree.read("K1ABC.log"), QByteArray("an earlier file"));
    }

    // An earlier, longer file of that name is replaced whole.
    void rewriteReplacesTheEarlierFile()
    {
        SubmissionFixture f;
        f.session.station().OwnCall = "K1ABC";
        // The earlier file is 20000 bytes, longer than the new output, so any tail left from it
        // would show.
        const QString path = f.tree.write("K1ABC.log", QByteArray(20000, 'x'));
        f.dialogs.fileNames.push_back(path);
        SummarySheet sheet;
        QCOMPARE(WriteCabrilloFile(f.session, sheet, {}).status, SubmissionResult::Status::Written);
        // The file must equal FormatSubmission's output for the same session and sheet, with
        // nothing left of the old content.
        QCOMPARE(f.tree.read("K1ABC.log"), FormatSubmission(f.session, sheet, {}));
    }

    // Every contact is one line, whatever its fields hold, and the claimed
    // score always equals the summary's final score.
    void oneLinePerContactAndAgreeingScores()
    {
        SubmissionFixture f;
        f.session.station().OwnCall = "K1ABCDEFGHIJ";
        // The first contact's fields are longer than their columns; the second has empty state,
        // county, date, time and band.
        f.addLog({qso("N0XYZ12345678", "5995995", "5995995", "KM", "A County Of Great Length", "Another Long One",
                      "2026/09/12", "14:00:00", "CW", "20"),
                  qso("W1AW", "59", "59", "", "", "", "", "", "PH", "")});
        SummarySheet sheet;
        sheet.useAbbreviations = false;
        sheet.countyBonus = "12.25";
        const QByteArray file = FormatSubmission(f.session, sheet, {1, 4});
        const QStringList lines = linesOf(file);
        QCOMPARE(lines.filter(QRegularExpression("^QSO:")).size(), 2);
        // The split gives an empty last element only when the file ends with CR LF.
        QCOMPARE(lines.last(), QString()); // the file ends with CR LF
        // Once every CR LF is removed, no bare LF or CR may remain, so no field broke a line.
        QVERIFY(!QString::fromUtf8(file).remove("\r\n").contains('\n'));
        QVERIFY(!QString::fromUtf8(file).remove("\r\n").contains('\r'));
        // mid(15) drops "CLAIMED-SCORE: ", and the trim removes the pad blanks around the number.
        // section(" = ", 1) takes what follows the equals sign on the final line.
        const QString claimed = lineStarting(file, "CLAIMED-SCORE:").mid(15).trimmed();
        const QString final = lineStarting(file, "SCORE-SUMMARY: TOTAL QSO POINTS ").section(" = ", 1);
        QCOMPARE(claimed, QString("24.25")); // (2 + 1) points x 4 multipliers + 12.25
        QCOMPARE(final, claimed);
    }
};

// Qt Test entry point without a GUI application; the moc include below supplies the meta-object
// code for this file's test class.
QTEST_GUILESS_MAIN(TestSubmission)
#include "tst_submission.moc"
