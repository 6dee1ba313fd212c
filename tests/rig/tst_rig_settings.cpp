// RigCntrl.txt byte for byte, its checks as a whole, and the radio presets.

#include "rig/rig_settings.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::rig;
using namespace pal::test;

namespace {

// The record whose formatted text is KenwoodFile. Its fourteen values are set in the file's line
// order.
RigSettingsRecord kenwood()
{
    RigSettingsRecord r;
    r.BaudText = "4800";
    r.ParityLetter = "N";
    r.DataBitsText = "8";
    r.StopBitsText = "2";
    r.ModePollText = "MD;";
    r.FreqPollText = "FA;";
    // PortSettings is given outright here. It must equal what buildPortSettings makes from the
    // four values above it, which fileIsByteExact checks.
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

// Fourteen CRLF lines: text values are quoted and numbers are bare. The baud rate is padded to
// five characters inside its quotes, so 4800 is written "4800 ". The lines are, in order: baud,
// parity, data bits, stop bits, mode poll, frequency poll, port settings, port number, power,
// rate, radio type, hex box, use frequency and mode by.
const QByteArray KenwoodFile = "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n\"4800,N,8,2\"\r\n1\r\n"
                               "\"N\"\r\n\"M\"\r\n\"Kenwood\"\r\n0\r\n1\r\n1\r\n";

// A file in which no value is the window's default.
const QByteArray YaesuFile = "\"9600 \"\r\n\"E\"\r\n\"7\"\r\n\"2\"\r\n\"\"\r\n\"00 00 00 00 10\"\r\n\"9600,E,7,2\"\r\n4\r\n"
                             "\"R\"\r\n\"S\"\r\n\"Yaesu 757 GX II\"\r\n1\r\n0\r\n2\r\n";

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
        // The preset for the type is applied before baud and port are changed, so the round trip
        // checks the preset's values together with the hand-set ones.
        r.RigType = "Yaesu 757 GX II";
        applyPreset(RadioType::Yaesu757GXII, r);
        r.BaudText = "14400";
        r.CommPortNumber = 10;
        QVERIFY(WriteRigSettings(t.work(), r));
        RigSettingsRecord back;
        QCOMPARE(ReadRigSettings(t.work(), back).outcome, RigSettingsLoad::Read);
        QCOMPARE(back, r);
        // A ConvertToHex of 1 can only have come from the Yaesu 757 GX II preset, because
        // kenwood() sets it to 0.
        QCOMPARE(back.ConvertToHex, qint16(1));
        // 14400 already fills five characters, so no blank is added to it.
        QVERIFY(t.read("work/RigCntrl.txt").startsWith("\"14400\"\r\n"));
    }

    void fileNameMatchesAnyCase()
    {
        TempTree t;
        // The file name is matched without regard to letter case, both in the name and in the
        // extension.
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
        // With no file, the record is left exactly as it was constructed.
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
        // Only the first five characters of the baud rate are read: "192000" becomes 19200.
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

    // A value outside its set takes the window's default (a radio type not
    // in the list the stored type, else "None"), the line is named with the
    // value that replaced it, and the lines after it are read as they stand.
    // Every value of the file differs from its default, so a replaced line
    // shows in the record written back.
    void aValueOutsideItsSetTakesTheDefault_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("expected"); // the record, as it would be written
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QStringList>("told");
        using Edits = std::initializer_list<std::pair<const char *, const char *>>;
        // Each pair replaces only the first place its text occurs in YaesuFile. The Q_ASSERT stops
        // the data function if that text is not there. Every search text is chosen so that its
        // first match lands on the intended line.
        auto edit = [](Edits edits) {
            QByteArray file = YaesuFile;
            for (const auto &[from, to] : edits) {
                const qsizetype at = file.indexOf(from);
                Q_ASSERT(at >= 0);
                file.replace(at, qsizetype(qstrlen(from)), to);
            }
            return file;
        };
        const QString Stored = "Yaesu 757 GX II";
        QTest::newRow("baud 300, the port and rate after it")
            << edit({{"\"9600 \"", "\"300  \""}}) << Stored
            << edit({{"\"9600 \"", "\"56000\""}, {"\"9600,E,7,2\"", "\"56000,E,7,2\""}}) << QList<int>{1}
            << QStringList{"RigCntrl.txt, line 1: the baud rate \"300  \" is not one the window offers; \"56000\" is "
                           "used instead."};
        QTest::newRow("parity X") << edit({{"\"E\"", "\"X\""}}) << Stored
                                  << edit({{"\"E\"", "\"N\""}, {"9600,E,7,2", "9600,N,7,2"}}) << QList<int>{2}
                                  << QStringList{"line 2: the parity \"X\" is not one of O, N, E; \"N\" is used"};
        QTest::newRow("data bits 9") << edit({{"\"7\"", "\"9\""}}) << Stored
                                     << edit({{"\"7\"", "\"8\""}, {"9600,E,7,2", "9600,E,8,2"}}) << QList<int>{3}
                                     << QStringList{"line 3: the data bits \"9\" is not one of 7, 8; \"8\" is used"};
        QTest::newRow("stop bits 3") << edit({{"\"2\"", "\"3\""}}) << Stored
                                     << edit({{"\"2\"", "\"1\""}, {"9600,E,7,2", "9600,E,7,1"}}) << QList<int>{4}
            << QStringList{"RigCntrl.txt, line 4: "};
        // Port numbers run from 1 to 10. Both 0 and 11 fall back to 1.
        QTest::newRow("port 0") << edit({{"\r\n4\r\n", "\r\n0\r\n"}}) << Stored << edit({{"\r\n4\r\n", "\r\n1\r\n"}})
                                << QList<int>{8}
                                << QStringList{"line 8: the port number \"0\" is not 1 to 10; 1 is used instead."};
        QTest::newRow("port 11") << edit({{"\r\n4\r\n", "\r\n11\r\n"}}) << Stored
                                 << edit({{"\r\n4\r\n", "\r\n1\r\n"}}) << QList<int>{8}
            << QStringList{"RigCntrl.txt, line 8: "};
        QTest::newRow("port in words") << edit({{"\r\n4\r\n", "\r\n\"four\"\r\n"}}) << Stored
                                       << edit({{"\r\n4\r\n", "\r\n1\r\n"}}) << QList<int>{8}
            << QStringList{"RigCntrl.txt, line 8: "};
        QTest::newRow("port 2.5") << edit({{"\r\n4\r\n", "\r\n2.5\r\n"}}) << Stored
                                  << edit({{"\r\n4\r\n", "\r\n1\r\n"}}) << QList<int>{8}
            << QStringList{"RigCntrl.txt, line 8: "};
        QTest::newRow("power X") << edit({{"\"R\"", "\"X\""}}) << Stored << edit({{"\"R\"", "\"N\""}})
                                 << QList<int>{9}
            << QStringList{"RigCntrl.txt, line 9: "};
        QTest::newRow("rate X") << edit({{"\"S\"", "\"X\""}}) << Stored << edit({{"\"S\"", "\"M\""}})
                                << QList<int>{10}
            << QStringList{"RigCntrl.txt, line 10: "};
        // Radio type names are compared with letter case. The type already in the record stands in
        // for the unknown one, and the other lines keep the file's values rather than that type's
        // preset.
        QTest::newRow("type in lower case, the stored type stands")
            << edit({{"\"Yaesu 757 GX II\"", "\"yaesu 757 gx ii\""}}) << "Yaesu 990"
            << edit({{"\"Yaesu 757 GX II\"", "\"Yaesu 990\""}}) << QList<int>{11}
            << QStringList{"line 11: the radio type \"yaesu 757 gx ii\" is not one of the list (letter case counts); "
                           "\"Yaesu 990\" is used instead."};
        // When the type in the record is not in the list either, "None" is used.
        QTest::newRow("stored type unknown too") << edit({{"\"Yaesu 757 GX II\"", "\"yaesu\""}}) << "yaesu"
                                                 << edit({{"\"Yaesu 757 GX II\"", "\"None\""}}) << QList<int>{11}
            << QStringList{"RigCntrl.txt, line 11: "};
        QTest::newRow("hex box 2") << edit({{"\r\n1\r\n0\r\n2", "\r\n2\r\n0\r\n2"}}) << Stored
                                   << edit({{"\r\n1\r\n0\r\n2", "\r\n0\r\n0\r\n2"}}) << QList<int>{12}
            << QStringList{"RigCntrl.txt, line 12: "};
        QTest::newRow("use frequency 7") << edit({{"\r\n1\r\n0\r\n2", "\r\n1\r\n7\r\n2"}}) << Stored
                                         << edit({{"\r\n1\r\n0\r\n2", "\r\n1\r\n1\r\n2"}}) << QList<int>{13}
            << QStringList{"RigCntrl.txt, line 13: "};
        QTest::newRow("mode by 4") << edit({{"\r\n1\r\n0\r\n2", "\r\n1\r\n0\r\n4"}}) << Stored
                                   << edit({{"\r\n1\r\n0\r\n2", "\r\n1\r\n0\r\n1"}}) << QList<int>{14}
                                   << QStringList{"line 14: the \"Mode by\" choice \"4\" is not 1 to 3; 1 is used"};
        // Each faulty line is named in file order. The notes are joined by newlines, and the fixed
        // closing sentence comes once, at the end.
        QTest::newRow("three lines, each named")
            << edit({{"\"9600 \"", "\"300\""}, {"\r\n4\r\n", "\r\n12\r\n"}, {"\"S\"", "\"Q\""}}) << Stored
            << edit({{"\"9600 \"", "\"56000\""}, {"9600,E,7,2", "56000,E,7,2"}, {"\r\n4\r\n", "\r\n1\r\n"},
                     {"\"S\"", "\"M\""}})
            << QList<int>{1, 8, 10}
            << QStringList{"RigCntrl.txt, line 1: the baud rate \"300\"", "\nRigCntrl.txt, line 8: the port number "
                           "\"12\"", "\nRigCntrl.txt, line 10: the polling rate \"Q\" is not one of F, M, S, R; \"M\""};
        // The value appears in the message exactly as written, percent signs included.
        QTest::newRow("a percent sign in the value") << edit({{"\"E\"", "\"%1%2\""}}) << Stored
                                                     << edit({{"\"E\"", "\"N\""}, {"9600,E,7,2", "9600,N,7,2"}})
                                                     << QList<int>{2}
                                                     << QStringList{"the parity \"%1%2\" is not one of O, N, E;"};
    }

    void aValueOutsideItsSetTakesTheDefault()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, stored);
        QFETCH(QByteArray, expected);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, told);
        RigSettingsRecord r;
        r.RigType = stored;
        // The record's RigType goes in as the stored type, the one used when the file's type is
        // not in the list.
        const RigSettingsLoad load = parseRigSettings(data, r);
        QCOMPARE(load.outcome, RigSettingsLoad::Corrected);
        QCOMPARE(formatRigSettings(r), expected);
        QCOMPARE(load.replacedLines, lines);
        // Corrections never stop the reading, so all fourteen values count as read.
        QCOMPARE(load.itemsRead, RigSettingsRecord::ValueCount);
        for (const QString &part : told)
            QVERIFY2(load.message.contains(part), qPrintable(load.message));
        QVERIFY2(load.message.endsWith("\n\nThe other lines are used as they stand."), qPrintable(load.message));
    }

    // At the first line that is damaged or missing the reading stops: the
    // items before it stand, and the rest are the preset of the radio type
    // (the stored one when item 11 was not reached, "None" for a type that is
    // not in the list).
    void aBadFileKeepsWhatCameBefore_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("itemsRead");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("freq");
        QTest::addColumn<int>("hex");
        QTest::addColumn<int>("port");
        auto edit = [](const char *from, const char *to) { return QByteArray(KenwoodFile).replace(from, to); };
        const QByteArray toItem10 = KenwoodFile.left(KenwoodFile.indexOf("\"Kenwood\""));
        QTest::newRow("ends after item 10") << toItem10 << "Yaesu" << "RigCntrl.txt ends after line 10." << 10
                                            << "Yaesu" << "4800" << "2" << "FA;" << 1 << 1;
        // A corrected line and a short file give both notes in turn, then a summary that names the
        // radio type whose settings fill the rest.
        QTest::newRow("port 11, then the end")
            << QByteArray(toItem10).replace("\r\n1\r\n\"N\"", "\r\n11\r\n\"N\"") << "Icom"
            << "RigCntrl.txt, line 8: the port number \"11\" is not 1 to 10; 1 is used instead.\n"
               "RigCntrl.txt ends after line 10.\n\nLines 1 to 10 are used; the rest are the settings of the radio "
               "type \"Icom\"."
            << 10 << "Icom" << "4800" << "2" << "FA;" << 1 << 1;
        QTest::newRow("a damaged line") << edit("\"MD;\"", "\"MD;") << "Kenwood"
                                        << "RigCntrl.txt, line 5: the line is damaged (a quoted value is not closed on "
                                           "its line)." << 4 << "Kenwood" << "4800" << "2" << "FA;" << 0 << 1;
        // An empty file reads no items at all, so every setting comes from the stored type's
        // preset.
        QTest::newRow("empty") << QByteArray() << "Kenwood" << "RigCntrl.txt is empty." << 0 << "Kenwood" << "4800"
                               << "2" << "FA;" << 0 << 1;
        // The first line is damaged and the type is "None". As the presets rows show, that preset
        // keeps the baud and bit values and empties the strings, so the record's own 56000, 1 and
        // empty frequency poll remain.
        QTest::newRow("random bytes") << QByteArray("\x8f\"\x01zq\"\"\r\n\xff\xfe,,\r\n", 14) << "None"
                                      << "RigCntrl.txt, line 1: the line is damaged" << 0 << "None" << "56000" << "1"
                                      << "" << 0 << 1;
    }

    void aBadFileKeepsWhatCameBefore()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        RigSettingsRecord r;
        r.RigType = stored;
        const RigSettingsLoad load = parseRigSettings(data, r);
        QCOMPARE(load.outcome, RigSettingsLoad::Invalid);
        QVERIFY2(load.message.startsWith(told), qPrintable(load.message));
        QTEST(load.itemsRead, "itemsRead");
        QTEST(r.RigType, "type");
        QTEST(r.BaudText, "baud");
        QTEST(r.StopBitsText, "stop");
        QTEST(r.FreqPollText, "freq");
        QTEST(int(r.ConvertToHex), "hex");
        QTEST(int(r.CommPortNumber), "port");
        // After a partial read, the port settings text still agrees with the four values it is
        // built from.
        QCOMPARE(r.PortSettings, r.buildPortSettings());
        // A radio that polls is never left without a string to send.
        if (r.RigType != "None")
            QVERIFY(!r.FreqPollText.isEmpty());
    }

    // Without a file every item is the stored type's preset; without a type
    // of the list, nothing changes but the type.
    void missingFileTakesTheStoredTypesPreset()
    {
        TempTree t;
        RigSettingsRecord r;
        // "Kenwood 2" is in the list, so its preset fills the record: IF; and 4800,N,8,2.
        r.RigType = "Kenwood 2";
        QCOMPARE(ReadRigSettings(t.work(), r).outcome, RigSettingsLoad::Missing);
        QCOMPARE(r.FreqPollText, QStringLiteral("IF;"));
        QCOMPARE(r.BaudText, QStringLiteral("4800"));
        QCOMPARE(r.PortSettings, QStringLiteral("4800,N,8,2"));
        RigSettingsRecord unknown;
        // Upper case is not in the list, so the record comes out equal to a default-constructed
        // one.
        unknown.RigType = "KENWOOD";
        QCOMPARE(ReadRigSettings(t.work(), unknown).outcome, RigSettingsLoad::Missing);
        RigSettingsRecord none;
        QCOMPARE(unknown, none);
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
        // Every row starts from the same record: the Icom preset (1200, 8, 1) with port 3, power D
        // and rate F. Rows that keep values can then be told apart from rows that set them.
        applyPreset(RadioType::Icom, r);
        QCOMPARE(r.FreqPollText, QStringLiteral("FE FE 64 E0 03 FD"));
        // Of the two CI-V presets, only Icom's carries the note.
        QVERIFY(rigPreset(RadioType::Icom).icomNote);
        QVERIFY(!rigPreset(RadioType::TenTecOmniVI).icomNote);
        // The result is dereferenced, so every row's type must be a name in the list, written with
        // its exact letter case.
        applyPreset(*radioTypeFromName(type), r);
        QTEST(r.BaudText, "baud");
        QTEST(r.DataBitsText, "data");
        QTEST(r.StopBitsText, "stop");
        QCOMPARE(r.ParityLetter, QStringLiteral("N"));
        QTEST(r.FreqPollText, "freq");
        QTEST(r.ModePollText, "mode");
        QTEST(int(r.ConvertToHex), "hex");
        // No preset changes the port number, the power letter or the polling rate.
        QCOMPARE(r.CommPortNumber, quint8(3));
        QCOMPARE(r.PortPower, QStringLiteral("D"));
        QCOMPARE(r.PollRate, QStringLiteral("F"));
    }

    void frequencyCaption_data()
    {
        QTest::addColumn<float>("mhz");
        QTest::addColumn<QString>("text");
        // Five decimals, and no leading zero below 1 MHz: 0.5 becomes ".50000".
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
        // The rate letters F, M, S and R map to 50, 250, 1000 and 5000 ms. A lower-case letter
        // gives no interval.
        QCOMPARE(pollIntervalMs("F"), std::optional<int>(50));
        QCOMPARE(pollIntervalMs("M"), std::optional<int>(250));
        QCOMPARE(pollIntervalMs("S"), std::optional<int>(1000));
        QCOMPARE(pollIntervalMs("R"), std::optional<int>(5000));
        QVERIFY(!pollIntervalMs("f"));
    }
};

QTEST_GUILESS_MAIN(TestRigSettings)
#include "tst_rig_settings.moc"
