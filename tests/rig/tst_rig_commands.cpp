/*
 * Checks the pure command builders of the rig layer against fixed expectations: hex-digit
 * conversion, the mode and frequency commands each radio type is sent, the refusals for values a
 * command cannot carry, and the frequency route and delay list of each type. Every builder is fed
 * a CommandContext made by preset(), which fills in the poll strings the settings window would
 * hold for that type. Builders that copy prefixes or addresses from the poll strings therefore see
 * realistic input. Each data slot pairs a case table with one checking slot, and
 * frequencyCommandFollowsSettings edits the context to show that the builders follow the poll
 * strings rather than fixed values.
 */
#include "rig/rig_commands.h"

#include <QtTest>

using namespace pal;
using namespace pal::rig;

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so the spaced expectations below
// read as plain byte lists.
QByteArray bytes(const char *hex) { return QByteArray::fromHex(hex); }

// The preset poll strings of each radio type.
CommandContext preset(const QString &type)
{
    CommandContext ctx;
    ctx.rigType = type;
    if (type == u"Kenwood" || type == u"Elecraft") {
        ctx.freqPollText = "FA;";
        ctx.modePollText = "MD;";
    } else if (type == u"Kenwood 2") {
        ctx.freqPollText = "IF;";
    } else if (type == u"Icom" || type == u"Icom 735") {
        ctx.freqPollText = "FE FE 64 E0 03 FD";
        ctx.modePollText = "FE FE 64 E0 04 FD";
    } else if (type == u"Ten Tec Omni VI") {
        ctx.freqPollText = "FE FE 04 E0 03 FD";
        ctx.modePollText = "FE FE 04 E0 04 FD";
    } else if (type == u"Ten Tec Orion") {
        ctx.freqPollText = "?AF";
        ctx.modePollText = "?RMM";
    } else if (type == u"Ten Tec Fnt Pnl") {
        ctx.freqPollText = "3F 41 0D";
        ctx.modePollText = "3F 4D 0D";
    } else if (type == u"Yaesu") {
        ctx.freqPollText = "00 00 00 00 03";
    } else if (type == u"Yaesu 757 GX II") {
        ctx.freqPollText = "00 00 00 00 10";
    } else if (type.startsWith(u"Yaesu ") && type != u"Yaesu FTdx9000") {
        ctx.freqPollText = "00 00 00 02 10";
    } else if (type == u"Yaesu FTdx9000") {
        ctx.freqPollText = "FA;";
        ctx.modePollText = "MD0;";
    }
    return ctx;
}

// The type strings the tests treat as valid, walked by frequencyRoutesAndDelays to check the route
// of each one.
const QStringList AllTypes = {"None", "Elecraft", "Icom", "Icom 735", "Kenwood", "Kenwood 2", "Ten Tec Omni VI",
                              "Ten Tec Orion", "Ten Tec Fnt Pnl", "Ten Tec Pegasus", "Yaesu", "Yaesu 757 GX II",
                              "Yaesu 890", "Yaesu 920", "Yaesu 990", "Yaesu 1000 D", "Yaesu 1000",
                              "Yaesu FTdx9000", "Other"};
} // namespace

class TestRigCommands : public QObject {
    Q_OBJECT
private slots:
    // Malformed text of any kind, and empty text, yields an empty array rather than a partial
    // result; lower-case digits are accepted, and so is an odd digit count, the lone last digit
    // giving a byte of its own, so "0A0" gives two bytes.
    void hexDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("CI-V mode") << "FEFE64E00603FD" << bytes("FE FE 64 E0 06 03 FD");
        QTest::newRow("odd length") << "0A0" << bytes("0A 00");
        QTest::newRow("lower case") << "fe0a" << bytes("FE 0A");
        QTest::newRow("not hex") << "0G" << QByteArray();
        QTest::newRow("blank inside") << "0A 0B" << QByteArray();
        QTest::newRow("sign") << "+1" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }
    void hexDigits()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, result);
        QCOMPARE(HexDigitsToBytes(text), result);
    }

    // An expected empty command means the type has no command for that mode; modeCommands still
    // requires the result to be ok, so "no command" is a success, not a refusal.
    void modeCommands_data()
    {
        QTest::addColumn<QString>("rigType");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("command");
        // The three text-protocol types share one mode table, with RTTY and FSK sending the same
        // command and CW-R having none.
        for (const char *type : {"Kenwood", "Kenwood 2", "Elecraft"}) {
            const QByteArray t(type);
            QTest::newRow(t + " CW") << type << "CW" << QByteArray("MD3;");
            QTest::newRow(t + " LSB") << type << "LSB" << QByteArray("MD1;");
            QTest::newRow(t + " USB") << type << "USB" << QByteArray("MD2;");
            QTest::newRow(t + " AM") << type << "AM" << QByteArray("MD5;");
            QTest::newRow(t + " FM") << type << "FM" << QByteArray("MD4;");
            QTest::newRow(t + " RTTY") << type << "RTTY" << QByteArray("MD6;");
            QTest::newRow(t + " FSK") << type << "FSK" << QByteArray("MD6;");
            QTest::newRow(t + " CW-R none") << type << "CW-R" << QByteArray();
        }
        // The FTdx9000 commands carry a digit after "MD" that comes from the preset's mode poll
        // string "MD0;"; frequencyCommandFollowsSettings shows it changing with that string.
        QTest::newRow("FTdx9000 CW") << "Yaesu FTdx9000" << "CW" << QByteArray("MD03;");
        QTest::newRow("FTdx9000 CW-R") << "Yaesu FTdx9000" << "CW-R" << QByteArray("MD07;");
        QTest::newRow("FTdx9000 LSB") << "Yaesu FTdx9000" << "LSB" << QByteArray("MD01;");
        QTest::newRow("FTdx9000 RTTY") << "Yaesu FTdx9000" << "RTTY" << QByteArray("MD06;");
        QTest::newRow("FTdx9000 FSK none") << "Yaesu FTdx9000" << "FSK" << QByteArray();
        QTest::newRow("Yaesu CW") << "Yaesu" << "CW" << bytes("02 00 00 00 07");
        QTest::newRow("Yaesu USB") << "Yaesu" << "USB" << bytes("01 00 00 00 07");
        QTest::newRow("Yaesu FM") << "Yaesu" << "FM" << bytes("08 00 00 00 07");
        QTest::newRow("Yaesu DIG") << "Yaesu" << "DIG" << bytes("0A 00 00 00 07");
        QTest::newRow("Yaesu RTTY") << "Yaesu" << "RTTY" << bytes("0A 00 00 00 07");
        QTest::newRow("Yaesu PKT") << "Yaesu" << "PKT" << bytes("0C 00 00 00 07");
        QTest::newRow("Yaesu CW-R none") << "Yaesu" << "CW-R" << QByteArray();
        for (const char *type : {"Yaesu 757 GX II", "Yaesu 890", "Yaesu 920", "Yaesu 990", "Yaesu 1000",
                                 "Yaesu 1000 D"}) {
            const QByteArray t(type);
            QTest::newRow(t + " CW") << type << "CW" << bytes("00 00 00 02 0C");
            QTest::newRow(t + " CW-R") << type << "CW-R" << bytes("00 00 00 03 0C");
            QTest::newRow(t + " LSB") << type << "LSB" << bytes("00 00 00 00 0C");
            QTest::newRow(t + " FM") << type << "FM" << bytes("00 00 00 06 0C");
            QTest::newRow(t + " RTTY") << type << "RTTY" << bytes("00 00 00 08 0C");
            QTest::newRow(t + " PKT") << type << "PKT" << bytes("00 00 00 0A 0C");
            QTest::newRow(t + " DIG none") << type << "DIG" << QByteArray();
        }
        QTest::newRow("Icom CW") << "Icom" << "CW" << bytes("FE FE 64 E0 06 03 FD");
        QTest::newRow("Icom AM") << "Icom" << "AM" << bytes("FE FE 64 E0 06 02 FD");
        QTest::newRow("Icom RTTY-R") << "Icom" << "RTTY-R" << bytes("FE FE 64 E0 06 08 FD");
        QTest::newRow("Omni VI USB") << "Ten Tec Omni VI" << "USB" << bytes("FE FE 04 E0 06 01 FD");
        QTest::newRow("Omni VI FM") << "Ten Tec Omni VI" << "FM" << bytes("FE FE 04 E0 06 05 FD");
        // These types get no mode command whatever the mode; "Icom 735" differs from "Icom" here
        // although preset() gives both the same poll strings.
        for (const char *type : {"Icom 735", "Ten Tec Orion", "Ten Tec Fnt Pnl", "Ten Tec Pegasus", "Other", "None"})
            QTest::newRow(QByteArray(type) + " no command") << type << "CW" << QByteArray();
        // Mode and type are matched case-sensitively: lower-case names fall through to no command
        // instead of failing.
        QTest::newRow("lower-case mode") << "Kenwood" << "usb" << QByteArray();
        QTest::newRow("lower-case type") << "kenwood" << "USB" << QByteArray();
    }
    void modeCommands()
    {
        QFETCH(QString, rigType);
        QFETCH(QString, mode);
        QFETCH(QByteArray, command);
        const auto result = ModeCommand(preset(rigType), mode);
        QVERIFY(result.ok());
        QCOMPARE(*result, command);
    }

    // The text-protocol commands carry the frequency in Hz as zero-padded decimal digits: 14.025
    // MHz is 14025000 Hz, padded to eleven digits as "00014025000"; the FTdx9000 field holds
    // eight, so 7 MHz becomes "07000000".
    void frequencyCommands_data()
    {
        QTest::addColumn<QString>("rigType");
        QTest::addColumn<float>("mhz");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("Kenwood") << "Kenwood" << 14.025f << QByteArray("FA00014025000;");
        // With vfoCode left at its default, the "Kenwood 2" command addresses VFO A, the same as
        // "Kenwood".
        QTest::newRow("Kenwood 2 VFO unknown") << "Kenwood 2" << 14.025f << QByteArray("FA00014025000;");
        QTest::newRow("Elecraft") << "Elecraft" << 14.025f << QByteArray("FA00014025000;");
        QTest::newRow("Elecraft 2 m") << "Elecraft" << 144.2f << QByteArray("FA00144200000;");
        QTest::newRow("FTdx9000") << "Yaesu FTdx9000" << 14.025f << QByteArray("FA14025000;");
        QTest::newRow("FTdx9000 7 MHz") << "Yaesu FTdx9000" << 7.0f << QByteArray("FA07000000;");
        QTest::newRow("Icom") << "Icom" << 14.025f << bytes("FE FE 64 E0 05 00 50 02 14 00 FD");
        QTest::newRow("Icom 735") << "Icom 735" << 14.025f << bytes("FE FE 64 E0 05 00 50 02 14 00 FD");
        QTest::newRow("Icom 2 m") << "Icom" << 144.39f << bytes("FE FE 64 E0 05 00 00 39 44 01 FD");
        QTest::newRow("Omni VI") << "Ten Tec Omni VI" << 7.04f << bytes("FE FE 04 E0 05 00 00 04 07 00 FD");
        // The rule: the frequency in Hz as four bytes, most significant first.
        QTest::newRow("front panel") << "Ten Tec Fnt Pnl" << 14.025f << bytes("2A 41 00 D6 01 28 0D");
        QTest::newRow("front panel 7.04") << "Ten Tec Fnt Pnl" << 7.04f << bytes("2A 41 00 6B 6C 00 0D");
        // The Orion takes the frequency as decimal MHz text without trailing zeros, so 7 MHz is
        // sent as "7", and ends it with a carriage return.
        QTest::newRow("Orion") << "Ten Tec Orion" << 14.025f << QByteArray("*AF14.025\r");
        QTest::newRow("Orion 7") << "Ten Tec Orion" << 7.0f << QByteArray("*AF7\r");
        QTest::newRow("Yaesu") << "Yaesu" << 14.25f << bytes("01 42 50 00 01");
        QTest::newRow("Yaesu 14.025") << "Yaesu" << 14.025f << bytes("01 40 25 00 01");
        QTest::newRow("Yaesu 999.99999") << "Yaesu" << 999.99f << bytes("99 99 90 00 01");
        for (const char *type : {"Yaesu 757 GX II", "Yaesu 890", "Yaesu 920", "Yaesu 990", "Yaesu 1000 D",
                                 "Yaesu 1000"}) {
            QTest::newRow(type) << type << 14.25f << bytes("00 50 42 01 0A");
            QTest::newRow(QByteArray(type) + " 3.5") << type << 3.5f << bytes("00 00 35 00 0A");
        }
        // The Pegasus route is not the serial port, so its builder returns an empty but successful
        // command; frequencyRoutesAndDelays checks that route.
        QTest::newRow("Pegasus has no port command") << "Ten Tec Pegasus" << 14.025f << QByteArray();
        QTest::newRow("Other") << "Other" << 14.025f << QByteArray();
        QTest::newRow("None") << "None" << 14.025f << QByteArray();
    }
    void frequencyCommands()
    {
        QFETCH(QString, rigType);
        QFETCH(float, mhz);
        QFETCH(QByteArray, command);
        const auto result = FrequencyCommand(preset(rigType), mhz);
        // QVERIFY2 prints the refusal's message if a row unexpectedly fails.
        QVERIFY2(result.ok(), qPrintable(result.status().message()));
        QCOMPARE(*result, command);
    }

    void frequencyCommandFollowsSettings()
    {
        // "Kenwood" takes the first two characters of its poll string.
        auto ctx = preset("Kenwood");
        ctx.freqPollText = "FB;";
        // 21.3 MHz is 21300000 Hz, padded to "00021300000" behind the copied "FB".
        QCOMPARE(*FrequencyCommand(ctx, 21.3f), QByteArray("FB00021300000;"));
        // "Kenwood 2" addresses VFO B after a reply that reported it.
        ctx = preset("Kenwood 2");
        ctx.vfoCode = 1;
        QCOMPARE(*FrequencyCommand(ctx, 14.025f), QByteArray("FB00014025000;"));
        ctx.vfoCode = 0;
        QCOMPARE(*FrequencyCommand(ctx, 14.025f), QByteArray("FA00014025000;"));
        // The CI-V address of the poll string, in either letter case.
        ctx = preset("Icom");
        // The address is the third hex pair of the frequency poll string, here 5E; the mode
        // command below takes it from that same frequency poll string.
        ctx.freqPollText = "fe fe 5e e0 03 fd";
        QCOMPARE(*FrequencyCommand(ctx, 14.025f), bytes("FE FE 5E E0 05 00 50 02 14 00 FD"));
        QCOMPARE(*ModeCommand(ctx, "CW"), bytes("FE FE 5E E0 06 03 FD"));
        // The FTdx9000 prefixes follow the poll strings.
        ctx = preset("Yaesu FTdx9000");
        ctx.freqPollText = "FB;";
        // The mode command keeps what precedes the ';', here "MD1", and appends the mode digit, so
        // USB becomes "MD12;".
        ctx.modePollText = "MD1;";
        QCOMPARE(*FrequencyCommand(ctx, 14.025f), QByteArray("FB14025000;"));
        QCOMPARE(*ModeCommand(ctx, "USB"), QByteArray("MD12;"));
    }

    // A frequency that does not fit the field, or a CI-V address that is not
    // there, is refused with a reason instead of going out malformed.
    void refusals_data()
    {
        QTest::addColumn<QString>("rigType");
        QTest::addColumn<QString>("freqPoll");
        QTest::addColumn<float>("mhz");
        // 1000 MHz lies just above the 999.99 MHz that the "Yaesu" row of frequencyCommands
        // accepts.
        QTest::newRow("Yaesu 1000 MHz") << "Yaesu" << "" << 1000.0f;
        QTest::newRow("Yaesu 890 1296 MHz") << "Yaesu 890" << "" << 1296.1f;
        // 144.2 MHz is 144200000 Hz, nine digits, one more than the FTdx9000's eight-digit field.
        QTest::newRow("FTdx9000 100 MHz") << "Yaesu FTdx9000" << "FA;" << 144.2f;
        QTest::newRow("Icom 10 GHz") << "Icom" << "FE FE 64 E0 03 FD" << 10368.1f;
        // 4295 MHz is 4295000000 Hz, above 4294967295, the largest value four bytes hold.
        QTest::newRow("front panel 4.3 GHz") << "Ten Tec Fnt Pnl" << "" << 4295.0f;
        // 100000 MHz is 100000000000 Hz, twelve digits, one more than the eleven-digit field.
        QTest::newRow("Kenwood 100 GHz") << "Kenwood" << "FA;" << 100000.0f;
        QTest::newRow("negative") << "Kenwood" << "FA;" << -14.0f;
        QTest::newRow("negative Orion") << "Ten Tec Orion" << "?AF" << -1.0f;
        QTest::newRow("not a number") << "Yaesu" << "" << std::numeric_limits<float>::quiet_NaN();
        // The address pair of the poll string must be present, complete and hex; each of these
        // three rows breaks one of those conditions.
        QTest::newRow("Icom short poll") << "Icom" << "FE FE" << 14.025f;
        QTest::newRow("Icom no address") << "Icom" << "FE FE 6" << 14.025f;
        QTest::newRow("Icom non-hex address") << "Icom" << "FE FE XY E0 03 FD" << 14.025f;
        QTest::newRow("Omni VI empty poll") << "Ten Tec Omni VI" << "" << 7.0f;
        // A one-character poll string leaves no two-character prefix to copy.
        QTest::newRow("Kenwood without a poll string") << "Kenwood" << "F" << 14.025f;
        QTest::newRow("FTdx9000 without a poll string") << "Yaesu FTdx9000" << "" << 14.025f;
    }
    void refusals()
    {
        QFETCH(QString, rigType);
        QFETCH(QString, freqPoll);
        QFETCH(float, mhz);
        // The preset supplies the type's other fields; only the frequency poll string is replaced
        // by the row's.
        auto ctx = preset(rigType);
        ctx.freqPollText = freqPoll;
        const auto result = FrequencyCommand(ctx, mhz);
        QVERIFY(!result.ok());
        QVERIFY(!result.status().message().isEmpty());
    }

    void modeRefusedWithoutAddress()
    {
        // The address is read from the frequency poll string even for a mode command, so cutting
        // that string short makes the CW command fail.
        auto ctx = preset("Icom");
        ctx.freqPollText = "FE FE";
        const auto result = ModeCommand(ctx, "CW");
        QVERIFY(!result.ok());
        QVERIFY(result.status().message().contains(u"address"));
        // A mode the family has no command for needs no address.
        QVERIFY(ModeCommand(ctx, "FSK").ok());
        // The FTdx9000 repeats the start of its mode poll string.
        ctx = preset("Yaesu FTdx9000");
        ctx.modePollText = "MD";
        // A mode poll string of just "MD" is refused, whereas the preset's "MD0;" is accepted.
        QVERIFY(!ModeCommand(ctx, "CW").ok());
    }

    void frequencyRoutesAndDelays()
    {
        for (const QString &type : AllTypes) {
            const auto route = FrequencyRouteOf(type);
            if (type == u"Ten Tec Pegasus")
                QCOMPARE(route, FrequencyRoute::PegasusFile);
            else if (type == u"Other" || type == u"None")
                QCOMPARE(route, FrequencyRoute::None);
            else
                QCOMPARE(route, FrequencyRoute::SerialPort);
        }
        // Route lookup is exact: a lower-case name gets no route.
        QCOMPARE(FrequencyRouteOf("kenwood"), FrequencyRoute::None);
        // Each type has its own delay list; "Elecraft" and "Ten Tec Omni VI" have two entries,
        // "Other" has none.
        QCOMPARE(FrequencyCommandDelays("Kenwood"), (QList<int>{205}));
        QCOMPARE(FrequencyCommandDelays("Elecraft"), (QList<int>{205, 1000}));
        QCOMPARE(FrequencyCommandDelays("Icom"), (QList<int>{140}));
        QCOMPARE(FrequencyCommandDelays("Icom 735"), (QList<int>{140}));
        QCOMPARE(FrequencyCommandDelays("Ten Tec Omni VI"), (QList<int>{140, 220}));
        QCOMPARE(FrequencyCommandDelays("Yaesu 1000"), (QList<int>{10}));
        QCOMPARE(FrequencyCommandDelays("Yaesu 1000 D"), (QList<int>{205}));
        QCOMPARE(FrequencyCommandDelays("Ten Tec Pegasus"), (QList<int>{205}));
        QCOMPARE(FrequencyCommandDelays("Other"), (QList<int>{}));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRigCommands)
#include "tst_rig_commands.moc"
