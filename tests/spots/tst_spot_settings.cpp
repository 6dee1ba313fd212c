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
};

namespace {
void write(const QString &dir, const QByteArray &bytes)
{
    QFile f(dir + QStringLiteral("/PackSpot.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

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

void TstSpotSettings::readBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("baudTicked");
    QTest::addColumn<QString>("comm");
    QTest::newRow("known baud")
        << QByteArray("\"4800\"\r\n\"e\"\r\n\"7\"\r\n\"2\"\r\n2\r\n\"r\"\r\n\"TNC\"\r\n1\r\n4\r\n1\r\n#TRUE#\r\n\"1B\"\r\n\"\"\r\n\"\"\r\n")
        << "4800" << "4800,e,7,2";
    QTest::newRow("odd baud ticks none")
        << QByteArray("\"38400 \"\r\n\"N\"\r\n\"8\"\r\n\"1\"\r\n1\r\n\"N\"\r\n\"TNC\"\r\n0\r\n1\r\n0\r\n#FALSE#\r\n\"03\"\r\n\"\"\r\n\"\"\r\n")
        << "" << "38400,N,8,1";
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

void TstSpotSettings::missingFile()
{
    test::TempTree tree;
    SpotSourceSettings s;
    QVERIFY(!LoadSpotSettings(tree.work(), s).ok);
    QVERIFY(s.SpotSource.isEmpty());
    QCOMPARE(s.serial.baud, QStringLiteral("19200"));
    QCOMPARE(s.optList, false);
}

QTEST_GUILESS_MAIN(TstSpotSettings)
#include "tst_spot_settings.moc"
