// RigCntrl.txt byte for byte, its checks as a whole, and the radio presets.

#include "rig/rig_settings.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::rig;
using namespace pal::test;

namespace {

RigSettingsRecord kenwood()
{
    RigSettingsRecord r;
    r.BaudText = "4800";
    r.ParityLetter = "N";
    r.DataBitsText = "8";
    r.StopBitsText = "2";
    r.ModePollText = "MD;";
    r.FreqPollText = "FA;";
    r.PortSettings = "4800,N,8,2";
    r.CommPortNumber = 1;
    r.PortPower = "N";
    r.PollRate = "M";
    r.RigType = "Kenwood";
    r.ConvertToHex = 0;
    r.UseFrequency = 1;
    r.ModeBy = 1;
    return r;
}

const QByteArray KenwoodFile = "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n\"4800,N,8,2\"\r\n1\r\n"
                               "\"N\"\r\n\"M\"\r\n\"Kenwood\"\r\n0\r\n1\r\n1\r\n";

} // namespace

class TestRigSettings : public QObject {
    Q_OBJECT
private slots:
    void fileIsByteExact()
    {
        QCOMPARE(formatRigSettings(kenwood()), KenwoodFile);
        RigSettingsRecord r;
        QCOMPARE(parseRigSettings(KenwoodFile, r).outcome, RigSettingsLoad::Read);
        QCOMPARE(r, kenwood());
        QCOMPARE(kenwood().buildPortSettings(), QStringLiteral("4800,N,8,2"));
    }

    void writtenAndReadBackInTheWorkingFolder()
    {
        TempTree t;
        RigSettingsRecord r = kenwood();
        r.RigType = "Yaesu 757 GX II";
        applyPreset(RadioType::Yaesu757GXII, r);
        r.BaudText = "14400";
        r.CommPortNumber = 10;
        QVERIFY(WriteRigSettings(t.work(), r));
        RigSettingsRecord back;
        QCOMPARE(ReadRigSettings(t.work(), back).outcome, RigSettingsLoad::Read);
        QCOMPARE(back, r);
        QCOMPARE(back.ConvertToHex, qint16(1));
        QVERIFY(t.read("work/RigCntrl.txt").startsWith("\"14400\"\r\n"));
    }

    void fileNameMatchesAnyCase()
    {
        TempTree t;
        t.write("work/rigcntrl.TXT", KenwoodFile);
        RigSettingsRecord r;
        QCOMPARE(ReadRigSettings(t.work(), r).outcome, RigSettingsLoad::Read);
        QCOMPARE(r.RigType, QStringLiteral("Kenwood"));
    }

    void missingFileChangesNothing()
    {
        TempTree t;
        RigSettingsRecord r;
        QCOMPARE(ReadRigSettings(t.work(), r).outcome, RigSettingsLoad::Missing);
        QCOMPARE(r, RigSettingsRecord());
        // The window's defaults.
        QCOMPARE(r.BaudText, QStringLiteral("56000"));
        QCOMPARE(r.PollRate, QStringLiteral("M"));
        QCOMPARE(r.UseFrequency, qint16(1));
    }

    void looseValuesThatStillRead_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("baud");
        QTest::newRow("baud without its blank") << QByteArray("\"4800 \"") << QByteArray("\"4800\"") << "4800";
        QTest::newRow("14400") << QByteArray("\"4800 \"") << QByteArray("\"14400\"") << "14400";
        QTest::newRow("baud cut to five") << QByteArray("\"4800 \"") << QByteArray("\"192000\"") << "19200";
    }

    void looseValuesThatStillRead()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, baud);
        RigSettingsRecord r;
        QCOMPARE(parseRigSettings(QByteArray(KenwoodFile).replace(from, to), r).outcome, RigSettingsLoad::Read);
        QCOMPARE(r.BaudText, baud);
    }

    void aBadFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        auto edit = [](const char *from, const char *to) { return QByteArray(KenwoodFile).replace(from, to); };
        QTest::newRow("baud 300") << edit("\"4800 \"", "\"300\"");
        QTest::newRow("parity X") << edit("\"N\"\r\n\"8\"", "\"X\"\r\n\"8\"");
        QTest::newRow("data bits 9") << edit("\"8\"\r\n\"2\"", "\"9\"\r\n\"2\"");
        QTest::newRow("port 0") << edit("\r\n1\r\n\"N\"", "\r\n0\r\n\"N\"");
        QTest::newRow("port 11") << edit("\r\n1\r\n\"N\"", "\r\n11\r\n\"N\"");
        QTest::newRow("port not a number") << edit("\r\n1\r\n\"N\"", "\r\n\"one\"\r\n\"N\"");
        QTest::newRow("power X") << edit("\"N\"\r\n\"M\"", "\"X\"\r\n\"M\"");
        QTest::newRow("rate X") << edit("\"M\"\r\n\"Kenwood\"", "\"X\"\r\n\"Kenwood\"");
        QTest::newRow("type in lower case") << edit("\"Kenwood\"", "\"kenwood\"");
        QTest::newRow("hex box 2") << edit("\"Kenwood\"\r\n0", "\"Kenwood\"\r\n2");
        QTest::newRow("mode by 4") << edit("0\r\n1\r\n1\r\n", "0\r\n1\r\n4\r\n");
        QTest::newRow("ends after item 10") << KenwoodFile.left(KenwoodFile.indexOf("\"Kenwood\""));
        QTest::newRow("empty") << QByteArray();
    }

    void aBadFileChangesNothing()
    {
        QFETCH(QByteArray, data);
        RigSettingsRecord r;
        r.RigType = "Icom";
        const RigSettingsRecord before = r;
        const RigSettingsLoad load = parseRigSettings(data, r);
        QCOMPARE(load.outcome, RigSettingsLoad::Invalid);
        QVERIFY(load.message.startsWith("RigCntrl.txt, line "));
        QCOMPARE(r, before);
    }

    void presets_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("hex");
        // Start from the Icom preset (1.2, 8, 1) with port 3, power DTR, rate F.
        QTest::newRow("FTdx9000 keeps Icom's bits") << "Yaesu FTdx9000" << "4800" << "8" << "1" << "FA;" << "MD0;" << 0;
        QTest::newRow("Other keeps all, empties strings") << "Other" << "1200" << "8" << "1" << "" << "" << 0;
        QTest::newRow("Kenwood 2") << "Kenwood 2" << "4800" << "8" << "2" << "IF;" << "" << 0;
        QTest::newRow("Omni VI") << "Ten Tec Omni VI" << "1200" << "8" << "1" << "FE FE 04 E0 03 FD" << "FE FE 04 E0 04 FD" << 1;
        QTest::newRow("Orion") << "Ten Tec Orion" << "56000" << "8" << "1" << "?AF" << "?RMM" << 0;
        QTest::newRow("Fnt Pnl") << "Ten Tec Fnt Pnl" << "56000" << "8" << "1" << "3F 41 0D" << "3F 4D 0D" << 1;
        QTest::newRow("Yaesu") << "Yaesu" << "4800" << "8" << "2" << "00 00 00 00 03" << "" << 1;
        QTest::newRow("Yaesu 990") << "Yaesu 990" << "4800" << "8" << "2" << "00 00 00 02 10" << "" << 1;
        QTest::newRow("None") << "None" << "1200" << "8" << "1" << "" << "" << 0;
        QTest::newRow("Pegasus") << "Ten Tec Pegasus" << "1200" << "8" << "1" << "" << "" << 0;
    }

    void presets()
    {
        QFETCH(QString, type);
        RigSettingsRecord r;
        r.CommPortNumber = 3;
        r.PortPower = "D";
        r.PollRate = "F";
        applyPreset(RadioType::Icom, r);
        QCOMPARE(r.FreqPollText, QStringLiteral("FE FE 64 E0 03 FD"));
        QVERIFY(rigPreset(RadioType::Icom).icomNote);
        QVERIFY(!rigPreset(RadioType::TenTecOmniVI).icomNote);
        applyPreset(*radioTypeFromName(type), r);
        QTEST(r.BaudText, "baud");
        QTEST(r.DataBitsText, "data");
        QTEST(r.StopBitsText, "stop");
        QCOMPARE(r.ParityLetter, QStringLiteral("N"));
        QTEST(r.FreqPollText, "freq");
        QTEST(r.ModePollText, "mode");
        QTEST(int(r.ConvertToHex), "hex");
        QCOMPARE(r.CommPortNumber, quint8(3));
        QCOMPARE(r.PortPower, QStringLiteral("D"));
        QCOMPARE(r.PollRate, QStringLiteral("F"));
    }

    void frequencyCaption_data()
    {
        QTest::addColumn<float>("mhz");
        QTest::addColumn<QString>("text");
        QTest::newRow("14.025") << 14.025f << "14.02500";
        QTest::newRow("below 1 MHz") << 0.5f << ".50000";
        QTest::newRow("1296.1") << 1296.1f << "1296.10000";
        QTest::newRow("28.475") << 28.475f << "28.47500";
    }

    void frequencyCaption()
    {
        QFETCH(float, mhz);
        QFETCH(QString, text);
        QCOMPARE(formatRigFrequency(mhz), text);
    }

    void pollRates()
    {
        QCOMPARE(pollIntervalMs("F"), std::optional<int>(50));
        QCOMPARE(pollIntervalMs("M"), std::optional<int>(250));
        QCOMPARE(pollIntervalMs("S"), std::optional<int>(1000));
        QCOMPARE(pollIntervalMs("R"), std::optional<int>(5000));
        QVERIFY(!pollIntervalMs("f"));
    }
};

QTEST_GUILESS_MAIN(TestRigSettings)
#include "tst_rig_settings.moc"
