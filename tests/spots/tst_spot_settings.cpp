// PackSpot.txt: its bytes, reading it back, and what a damaged file leaves.

#include "spots/spot_settings.h"
#include "support/fakes.h"

#include <QFile>
#include <QTest>

using namespace pal;

class TstSpotSettings : public QObject {
    Q_OBJECT
private slots:
    void freshTncDoneBytes();
    void roundTrip();
    void readBack_data();
    void readBack();
    void shortFileKeepsWhatWasRead();
    void missingFile();
    void valuesOutsideTheirSets_data();
    void valuesOutsideTheirSets();
    void aDamagedLineStopsTheReading();
};

namespace {
// Writes PackSpot.txt byte for byte, so a test can feed damaged or unusual files to the loader.
void write(const QString &dir, const QByteArray &bytes)
{
    QFile f(dir + QStringLiteral("/PackSpot.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// The file has 14 CR LF lines: strings quoted, numbers bare, flags as #TRUE# or #FALSE#.
// collectSerialSettings gathers the serial choices before formatting, which is why the first four
// lines hold 9600, N, 8, 1.
void TstSpotSettings::freshTncDoneBytes()
{
    // Choosing TNC on a fresh window and pressing Done.
    SpotSourceSettings s;
    s.SpotSource = QStringLiteral("TNC");
    s.serial.baud = QStringLiteral("9600");
    s.serial.handshaking = 3;
    s.hexChar = QStringLiteral("03");
    s.collectSerialSettings();
    QCOMPARE(formatSpotSettings(s), QByteArray("\"9600\"\r\n\"N\"\r\n\"8\"\r\n\"1\"\r\n1\r\n\"N\"\r\n\"TNC\"\r\n0\r\n3\r\n0\r\n"
                                               "#FALSE#\r\n\"03\"\r\n\"\"\r\n\"\"\r\n"));
}

// Fourteen values are read back. The source, host, port, list option, serial port and handshaking
// all survive the round trip.
void TstSpotSettings::roundTrip()
{
    test::TempTree tree;
    SpotSourceSettings s;
    s.SpotSource = QStringLiteral("Telnet");
    s.telnetHost = QStringLiteral("dx.example.net");
    s.telnetPort = QStringLiteral("7300");
    s.optList = true;
    s.listDxOnly = true;
    s.SpotPort = 3;
    s.SpotHandshaking = 2;
    QVERIFY(SaveSpotSettings(tree.work(), s));
    SpotSourceSettings r;
    const SpotSettingsLoad load = LoadSpotSettings(tree.work(), r);
    QVERIFY2(load.ok, qPrintable(load.message));
    QCOMPARE(load.valuesRead, 14);
    QCOMPARE(r.SpotSource, s.SpotSource);
    QCOMPARE(r.telnetHost, s.telnetHost);
    QCOMPARE(r.telnetPort, s.telnetPort);
    QCOMPARE(r.optList, true);
    QCOMPARE(r.listDxOnly, false); // line 10 is not read back
    QCOMPARE(r.serial.port, 3);
    QCOMPARE(r.serial.handshaking, 2);
}

// The baud read from the file picks the matching option, and an unoffered value such as "38400 "
// falls back to 19200. commSettings joins baud, parity, data bits and stop bits with commas, so
// four empty values give ",,,". Parity keeps the case it was read in, as "e" shows.
void TstSpotSettings::readBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("baudTicked");
    QTest::addColumn<QString>("comm");
    QTest::newRow("known baud")
        << QByteArray("\"4800\"\r\n\"e\"\r\n\"7\"\r\n\"2\"\r\n2\r\n\"r\"\r\n\"TNC\"\r\n1\r\n4\r\n1\r\n#TRUE#\r\n\"1B\"\r\n\"\"\r\n\"\"\r\n")
        << "4800" << "4800,e,7,2";
    QTest::newRow("a baud not offered takes the design 19.2k")
        << QByteArray("\"38400 \"\r\n\"N\"\r\n\"8\"\r\n\"1\"\r\n1\r\n\"N\"\r\n\"TNC\"\r\n0\r\n1\r\n0\r\n#FALSE#\r\n\"03\"\r\n\"\"\r\n\"\"\r\n")
        << "19200" << "19200,N,8,1";
    QTest::newRow("nothing collected yet ticks none")
        << QByteArray("\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n\"\"\r\n\"Telnet\"\r\n0\r\n0\r\n0\r\n#FALSE#\r\n\"\"\r\n\"23\"\r\n\"dx\"\r\n")
        << "" << ",,,";
}

void TstSpotSettings::readBack()
{
    QFETCH(QByteArray, file);
    test::TempTree tree;
    write(tree.work(), file);
    SpotSourceSettings s;
    QVERIFY(LoadSpotSettings(tree.work(), s).ok);
    QTEST(s.serial.baud, "baudTicked");
    QTEST(s.commSettings(), "comm");
}

void TstSpotSettings::shortFileKeepsWhatWasRead()
{
    test::TempTree tree;
    write(tree.work(), "\"9600\"\r\n\"N\"\r\n\"8\"\r\n\"1\"\r\n1\r\n\"N\"\r\n\"Telnet\"\r\n");
    SpotSourceSettings s;
    s.telnetHost = QStringLiteral("kept");
    const SpotSettingsLoad load = LoadSpotSettings(tree.work(), s);
    QVERIFY(!load.ok);
    QCOMPARE(load.valuesRead, 7);
    QCOMPARE(s.SpotSource, QStringLiteral("Telnet"));
    QCOMPARE(s.telnetHost, QStringLiteral("kept")); // controls untouched
}

// With no file the load fails and the defaults stand: no source, 19200 baud and the list option
// off.
void TstSpotSettings::missingFile()
{
    test::TempTree tree;
    SpotSourceSettings s;
    QVERIFY(!LoadSpotSettings(tree.work(), s).ok);
    QVERIFY(s.SpotSource.isEmpty());
    QCOMPARE(s.serial.baud, QStringLiteral("19200"));
    QCOMPARE(s.optList, false);
}

namespace {
// The fourteen values of a valid file, one per line in file order. Each test row replaces one of
// them.
const QList<QByteArray> WellFormed = {"\"4800\"", "\"E\"", "\"7\"", "\"2\"", "2", "\"R\"", "\"TNC\"",
                                      "1", "4", "0", "#TRUE#", "\"1B\"", "\"7300\"", "\"dx.example.org\""};
// Joins the lines with CR LF and ends with CR LF, matching what formatSpotSettings writes.
QByteArray fileOf(const QList<QByteArray> &lines) { return lines.join("\r\n") + "\r\n"; }
} // namespace

// Each value outside its set takes the window's design value; the others
// are read from their lines, and a well-formed file is written back as it was.
void TstSpotSettings::valuesOutsideTheirSets_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<QByteArray>("taken");
    QTest::newRow("well formed") << 0 << QByteArray() << QByteArray();
    QTest::newRow("baud 300") << 1 << QByteArray("\"300\"") << QByteArray("\"19200\"");
    QTest::newRow("parity X") << 2 << QByteArray("\"X\"") << QByteArray("\"N\"");
    QTest::newRow("data bits 9") << 3 << QByteArray("\"9\"") << QByteArray("\"8\"");
    QTest::newRow("stop bits 3") << 4 << QByteArray("\"3\"") << QByteArray("\"1\"");
    QTest::newRow("port 11") << 5 << QByteArray("11") << QByteArray("1");
    QTest::newRow("port not a number") << 5 << QByteArray("\"one\"") << QByteArray("1");
    QTest::newRow("power Z") << 6 << QByteArray("\"Z\"") << QByteArray("\"N\"");
    QTest::newRow("source not in the list") << 7 << QByteArray("\"Pigeon\"") << QByteArray("\"\"");
    QTest::newRow("hex box 2") << 8 << QByteArray("2") << QByteArray("0");
    QTest::newRow("handshaking 5") << 9 << QByteArray("5") << QByteArray("1");
    QTest::newRow("command character not hex") << 12 << QByteArray("\"XYZ\"") << QByteArray("\"\"");
    // A single hex digit is kept as is, while three digits or non-hex text clear the command
    // character.
    QTest::newRow("command character of one digit") << 12 << QByteArray("\"d\"") << QByteArray("\"d\"");
    QTest::newRow("command character of three digits") << 12 << QByteArray("\"003\"") << QByteArray("\"\"");
    QTest::newRow("command character none") << 12 << QByteArray("\"\"") << QByteArray("\"\"");
    QTest::newRow("Telnet port not a number") << 13 << QByteArray("\"port\"") << QByteArray("\"\"");
}

void TstSpotSettings::valuesOutsideTheirSets()
{
    QFETCH(int, line);
    QFETCH(QByteArray, bad);
    QFETCH(QByteArray, taken);
    QList<QByteArray> lines = WellFormed;
    // Row line numbers are 1-based, while the list is 0-based.
    if (line > 0)
        lines[line - 1] = bad;
    test::TempTree tree;
    write(tree.work(), fileOf(lines));
    SpotSourceSettings s;
    const SpotSettingsLoad load = LoadSpotSettings(tree.work(), s);
    QVERIFY2(load.ok, qPrintable(load.message));
    QList<QByteArray> expected = WellFormed;
    if (line > 0)
        expected[line - 1] = taken;
    // Formatting the loaded settings checks every field at once: the replaced line must hold the
    // value taken, and every other line must come back unchanged.
    QCOMPARE(formatSpotSettings(s), fileOf(expected));
}

void TstSpotSettings::aDamagedLineStopsTheReading()
{
    QList<QByteArray> lines = WellFormed;
    lines[2] = "\"7";
    test::TempTree tree;
    write(tree.work(), fileOf(lines));
    SpotSourceSettings s;
    s.telnetHost = QStringLiteral("kept");
    const SpotSettingsLoad load = LoadSpotSettings(tree.work(), s);
    QVERIFY(!load.ok);
    QCOMPARE(load.valuesRead, 2);
    QVERIFY2(load.message.endsWith(QStringLiteral("PackSpot.txt, line 3: the line is damaged (a quoted value is not "
                                                  "closed on its line).")),
             qPrintable(load.message));
    QCOMPARE(s.SpotBaud, QStringLiteral("4800"));
    QCOMPARE(s.SpotParity, QStringLiteral("E"));
    QVERIFY(s.SpotDataBits.isEmpty());
    QVERIFY(s.SpotSource.isEmpty());
    QCOMPARE(s.telnetHost, QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(TstSpotSettings)
#include "tst_spot_settings.moc"
