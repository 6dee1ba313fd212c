// The radio-type table as a whole: every type of the rig window's list has
// its row, the rows agree with themselves, and every row's presets and
// commands, for every mode name and a spread of frequencies, are the bytes
// rig control has always sent.

#include "rig/radio_types.h"
#include "rig/rig_commands.h"
#include "rig/rig_decoders.h"
#include "rig/rig_settings.h"

#include <QtTest>

using namespace pal::rig;

// FrequencyRoute is a column type in commandsOfEveryType_data, and QTest::addColumn and QFETCH
// need it registered with the meta-type system.
Q_DECLARE_METATYPE(FrequencyRoute)

namespace {

// The mode names the commands know, and one that none knows.
const char *const Modes[] = {"CW", "CW-R", "LSB", "USB", "AM", "FM", "RTTY", "RTTY-R", "FSK", "DIG", "PKT", "usb"};
// Frequencies in MHz, in the order of the frequencyCommands columns; every type that builds
// frequency commands refuses the negative value, and higher values show where each type's command
// format stops.
const float Frequencies[] = {14.025f, 0.5f, 144.2f, 1296.1f, 10368.1f, -1.0f};

// A command as the tables write it: '-' no command, '!' refused, text
// commands between quotes, byte commands as hex pairs.
QString shown(const pal::Result<QByteArray> &command)
{
    // A failed Result shows as "!", so a refusal can be told apart from a successful empty
    // command, which shows as "-".
    if (!command.ok())
        return QStringLiteral("!");
    if (command->isEmpty())
        return QStringLiteral("-");
    // A command counts as text only if every byte is printable ASCII or a carriage return; a byte
    // above 0x7E fails the range whether char is signed or not. A byte command made wholly of
    // printable bytes would therefore also be shown quoted.
    bool text = true;
    for (char c : *command)
        text = text && ((c >= 0x20 && c <= 0x7E) || c == '\r');
    if (text)
        return u'\'' + QString::fromLatin1(*command) + u'\'';
    // Upper-case hex pairs one space apart, written the same way as the preset hex polls, e.g. "FE
    // FE 64 E0 03 FD".
    return QString::fromLatin1(command->toHex(' ').toUpper());
}

// An unset preset option shows as "-", meaning the preset leaves that selection as it was.
QString shown(const std::optional<QString> &option) { return option ? *option : QStringLiteral("-"); }

} // namespace

class TestRadioTypes : public QObject {
    Q_OBJECT
private slots:
    // The name list must follow the RadioType order: name i finds the row whose type is i, and
    // that row is the same object that rigTypeRow returns.
    void everyListedTypeHasItsRow()
    {
        const QStringList names = radioTypeNames();
        QCOMPARE(names.size(), RadioTypeCount);
        for (int i = 0; i < names.size(); ++i) {
            const RigTypeRow *row = findRigTypeRow(names.at(i));
            QVERIFY2(row, qPrintable(names.at(i)));
            QCOMPARE(row, &rigTypeRow(RadioType(i)));
            QCOMPARE(int(row->type), i);
            QCOMPARE(QString::fromLatin1(row->name), names.at(i));
        }
        // Lookup is exact: "icom" misses although "Icom" is listed, and an empty name finds
        // nothing.
        QVERIFY(!findRigTypeRow(QStringLiteral("icom")));
        QVERIFY(!findRigTypeRow(QString()));
        // Only "None" turns rig control off; an unknown name does not.
        QVERIFY(isRigControlOff(QStringLiteral("None")));
        QVERIFY(!isRigControlOff(QStringLiteral("none")));
        QVERIFY(!isRigControlOff(QString()));
        QVERIFY(!isRigControlOff(QStringLiteral("Other")));
    }

    // The stored setting as the logging window and a picked spot read it:
    // the off type in any letter case turns rig control off, anything else
    // (an unknown or empty name too) asks for it.
    void rigControlRequestedByTheStoredSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("requested");
        QTest::newRow("None") << "None" << false;
        QTest::newRow("NONE") << "NONE" << false;
        QTest::newRow("none") << "none" << false;
        QTest::newRow("Kenwood") << "Kenwood" << true;
        QTest::newRow("kenwood") << "kenwood" << true;
        QTest::newRow("unknown") << "Sparkgap" << true;
        QTest::newRow("empty") << "" << true;
        // The name is not trimmed, so a trailing blank makes it an unknown name, and an unknown
        // name asks for rig control.
        QTest::newRow("None with a blank") << "None " << true;
    }
    void rigControlRequestedByTheStoredSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, requested);
        QCOMPARE(rigControlRequested(stored), requested);
    }

    // What each row says must fit together: a row whose preset poll strings
    // its own poll scheme would never send, or a polled type without a
    // decoder, would leave the radio silent or unread.
    void rowsAgreeWithThemselves()
    {
        for (int i = 0; i < RadioTypeCount; ++i) {
            const RigTypeRow &row = rigTypeRow(RadioType(i));
            const RigPreset preset = rigPreset(row.type);
            const char *name = row.name;
            // A type that is not on a serial port must carry no poll scheme, decoder, encoders or
            // opening bytes, and no frequency poll.
            if (row.link != RigLink::SerialPort) {
                QVERIFY2(row.scheme == PollScheme::Nothing && !row.decode && !row.encodeMode && !row.encodeFrequency
                             && row.openingBytes.isEmpty() && preset.freqPoll.isEmpty(),
                         name);
                continue;
            }
            QVERIFY2(row.scheme != PollScheme::Nothing, name);
            // Among serial types, scheme Other has neither decoder nor frequency encoder and is
            // the only one that opens the hex option; every other serial type has both.
            QVERIFY2(bool(row.decode) == (row.scheme != PollScheme::Other), name);
            QVERIFY2(bool(row.encodeFrequency) == (row.scheme != PollScheme::Other), name);
            QVERIFY2(row.hexOptionOpen == (row.scheme == PollScheme::Other), name);
            // Terminator framing needs a non-zero terminator byte, and fixed-length framing needs
            // a positive frame length.
            QVERIFY2(row.framing != Framing::Terminator || row.terminator != 0, name);
            QVERIFY2(row.framing != Framing::FixedLength || row.frameLength > 0, name);
            // The preset ticks "Convert to Hex" for the types whose polls are hex pairs.
            QVERIFY2(preset.convertToHex == (row.encoding == PollEncoding::HexBytes), name);
            // The poll strings are checked only for serial types whose scheme is not Other.
            if (row.scheme == PollScheme::Other)
                continue;
            // Each non-empty poll must be at least the row's minimum poll length and, for
            // hex-encoded types, must parse with hexPairsToBytes into the row's byte count.
            for (const QString &poll : {preset.freqPoll, preset.modePoll}) {
                if (poll.isEmpty())
                    continue;
                QVERIFY2(poll.size() >= row.minPollLength, name);
                if (row.encoding == PollEncoding::HexBytes)
                    QVERIFY2(hexPairsToBytes(poll, row.hexBytes), name);
            }
            // The frequency poll must be set, while the mode poll may stay empty, as it does in
            // the Yaesu presets other than FTdx9000.
            QVERIFY2(!preset.freqPoll.isEmpty(), name);
        }
    }

    void presetsOfEveryType_data()
    {
        // A '-' entry matches an unset optional, as rendered by shown.
        QTest::addColumn<QStringList>("options"); // baud, data bits, stop bits, parity ('-' keeps the selection)
        QTest::addColumn<QString>("freqPoll");
        QTest::addColumn<QString>("modePoll");
        QTest::addColumn<bool>("convertToHex");
        QTest::addColumn<bool>("icomNote");
        QTest::newRow("None") << QStringList{"-", "-", "-", "-"} << "" << "" << false << false;
        QTest::newRow("Elecraft") << QStringList{"4800", "8", "2", "N"} << "FA;" << "MD;" << false << false;
        // Only Icom and Icom 735 ask for the Icom note; Ten Tec Omni VI has polls of a similar
        // form but no note.
        QTest::newRow("Icom") << QStringList{"1200", "8", "1", "N"} << "FE FE 64 E0 03 FD" << "FE FE 64 E0 04 FD" << true << true;
        QTest::newRow("Icom 735") << QStringList{"1200", "8", "1", "N"} << "FE FE 64 E0 03 FD" << "FE FE 64 E0 04 FD" << true << true;
        QTest::newRow("Kenwood") << QStringList{"4800", "8", "2", "N"} << "FA;" << "MD;" << false << false;
        // Kenwood 2 polls with "IF;" and has no mode poll.
        QTest::newRow("Kenwood 2") << QStringList{"4800", "8", "2", "N"} << "IF;" << "" << false << false;
        QTest::newRow("Ten Tec Omni VI") << QStringList{"1200", "8", "1", "N"} << "FE FE 04 E0 03 FD" << "FE FE 04 E0 04 FD" << true << false;
        QTest::newRow("Ten Tec Orion") << QStringList{"56000", "8", "1", "N"} << "?AF" << "?RMM" << false << false;
        QTest::newRow("Ten Tec Fnt Pnl") << QStringList{"56000", "8", "1", "N"} << "3F 41 0D" << "3F 4D 0D" << true << false;
        QTest::newRow("Ten Tec Pegasus") << QStringList{"-", "-", "-", "-"} << "" << "" << false << false;
        QTest::newRow("Yaesu") << QStringList{"4800", "8", "2", "N"} << "00 00 00 00 03" << "" << true << false;
        QTest::newRow("Yaesu 757 GX II") << QStringList{"4800", "8", "2", "N"} << "00 00 00 00 10" << "" << true << false;
        QTest::newRow("Yaesu 890") << QStringList{"4800", "8", "2", "N"} << "00 00 00 02 10" << "" << true << false;
        QTest::newRow("Yaesu 920") << QStringList{"4800", "8", "2", "N"} << "00 00 00 02 10" << "" << true << false;
        QTest::newRow("Yaesu 990") << QStringList{"4800", "8", "2", "N"} << "00 00 00 02 10" << "" << true << false;
        QTest::newRow("Yaesu 1000 D") << QStringList{"4800", "8", "2", "N"} << "00 00 00 02 10" << "" << true << false;
        QTest::newRow("Yaesu 1000") << QStringList{"4800", "8", "2", "N"} << "00 00 00 02 10" << "" << true << false;
        // FTdx9000 sets only the baud rate and keeps the other three selections.
        QTest::newRow("Yaesu FTdx9000") << QStringList{"4800", "-", "-", "-"} << "FA;" << "MD0;" << false << false;
        QTest::newRow("Other") << QStringList{"-", "-", "-", "-"} << "" << "" << false << false;
    }
    void presetsOfEveryType()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, freqPoll);
        QFETCH(QString, modePoll);
        QFETCH(bool, convertToHex);
        QFETCH(bool, icomNote);
        // The type is looked up by the row's data tag, so each tag must spell a listed type name
        // exactly.
        const auto type = radioTypeFromName(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(type);
        const RigPreset p = rigPreset(*type);
        // All four options are compared as one list, so a mismatch shows the whole set.
        QCOMPARE((QStringList{shown(p.baud), shown(p.dataBits), shown(p.stopBits), shown(p.parity)}), options);
        QCOMPARE(p.freqPoll, freqPoll);
        QCOMPARE(p.modePoll, modePoll);
        QCOMPARE(p.convertToHex, convertToHex);
        QCOMPARE(p.icomNote, icomNote);
    }

    // With the preset poll strings: the mode command of each name of Modes,
    // the frequency command of each of Frequencies, the pauses before the
    // frequency command and how it reaches the radio.
    void commandsOfEveryType_data()
    {
        QTest::addColumn<QStringList>("modeCommands");
        QTest::addColumn<QStringList>("frequencyCommands");
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<FrequencyRoute>("route");
        // None and Other send nothing: every entry is "-", there are no pauses and the route is
        // None.
        QTest::newRow("None") << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}
            << QStringList{"-", "-", "-", "-", "-", "-"} << QList<int>{} << FrequencyRoute::None;
        // The frequency is FA followed by the frequency in Hz, zero-padded to eleven digits:
        // 14.025 MHz is 14,025,000 Hz, shown as 00014025000, and 10368.1 MHz still fits. Elecraft
        // adds a second pause, 1000, after the 205 that Kenwood has alone.
        QTest::newRow("Elecraft") << QStringList{"'MD3;'", "-", "'MD1;'", "'MD2;'", "'MD5;'", "'MD4;'", "'MD6;'", "-", "'MD6;'", "-", "-", "-"}
            << QStringList{"'FA00014025000;'", "'FA00000500000;'", "'FA00144200000;'", "'FA01296100000;'", "'FA10368100000;'", "!"} << QList<int>{205, 1000} << FrequencyRoute::SerialPort;
        // Icom has commands for the first eight mode names but not for FSK, DIG or PKT, and it
        // refuses 10368.1 and the negative value.
        QTest::newRow("Icom") << QStringList{"FE FE 64 E0 06 03 FD", "FE FE 64 E0 06 07 FD", "FE FE 64 E0 06 00 FD", "FE FE 64 E0 06 01 FD", "FE FE 64 E0 06 02 FD", "FE FE 64 E0 06 05 FD", "FE FE 64 E0 06 04 FD", "FE FE 64 E0 06 08 FD", "-", "-", "-", "-"}
            << QStringList{"FE FE 64 E0 05 00 50 02 14 00 FD", "FE FE 64 E0 05 00 00 50 00 00 FD", "FE FE 64 E0 05 00 00 20 44 01 FD", "FE FE 64 E0 05 00 00 10 96 12 FD", "!", "!"} << QList<int>{140} << FrequencyRoute::SerialPort;
        // Icom 735 shares Icom's frequency commands and pause but has no mode commands.
        QTest::newRow("Icom 735") << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}
            << QStringList{"FE FE 64 E0 05 00 50 02 14 00 FD", "FE FE 64 E0 05 00 00 50 00 00 FD", "FE FE 64 E0 05 00 00 20 44 01 FD", "FE FE 64 E0 05 00 00 10 96 12 FD", "!", "!"} << QList<int>{140} << FrequencyRoute::SerialPort;
        QTest::newRow("Kenwood") << QStringList{"'MD3;'", "-", "'MD1;'", "'MD2;'", "'MD5;'", "'MD4;'", "'MD6;'", "-", "'MD6;'", "-", "-", "-"}
            << QStringList{"'FA00014025000;'", "'FA00000500000;'", "'FA00144200000;'", "'FA01296100000;'", "'FA10368100000;'", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        // Kenwood 2 builds the same commands as Kenwood, even though its frequency poll differs.
        QTest::newRow("Kenwood 2") << QStringList{"'MD3;'", "-", "'MD1;'", "'MD2;'", "'MD5;'", "'MD4;'", "'MD6;'", "-", "'MD6;'", "-", "-", "-"}
            << QStringList{"'FA00014025000;'", "'FA00000500000;'", "'FA00144200000;'", "'FA01296100000;'", "'FA10368100000;'", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        QTest::newRow("Ten Tec Omni VI") << QStringList{"FE FE 04 E0 06 03 FD", "FE FE 04 E0 06 07 FD", "FE FE 04 E0 06 00 FD", "FE FE 04 E0 06 01 FD", "FE FE 04 E0 06 02 FD", "FE FE 04 E0 06 05 FD", "FE FE 04 E0 06 04 FD", "FE FE 04 E0 06 08 FD", "-", "-", "-", "-"}
            << QStringList{"FE FE 04 E0 05 00 50 02 14 00 FD", "FE FE 04 E0 05 00 00 50 00 00 FD", "FE FE 04 E0 05 00 00 20 44 01 FD", "FE FE 04 E0 05 00 00 10 96 12 FD", "!", "!"} << QList<int>{140, 220} << FrequencyRoute::SerialPort;
        // Orion writes the MHz value in its shortest decimal form, 0.5 as "0.5", ends it with a
        // carriage return and has no mode commands.
        QTest::newRow("Ten Tec Orion") << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}
            << QStringList{"'*AF14.025\r'", "'*AF0.5\r'", "'*AF144.2\r'", "'*AF1296.1\r'", "'*AF10368.1\r'", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        // The front panel type gives binary frequency commands and refuses 10368.1 as well as the
        // negative value.
        QTest::newRow("Ten Tec Fnt Pnl") << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}
            << QStringList{"2A 41 00 D6 01 28 0D", "2A 41 00 07 A1 20 0D", "2A 41 08 98 51 40 0D", "2A 41 4D 40 EA A0 0D", "!", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        // Pegasus builds no serial commands and its frequency goes by PegasusFile, yet it still
        // lists a pause.
        QTest::newRow("Ten Tec Pegasus") << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}
            << QStringList{"-", "-", "-", "-", "-", "-"} << QList<int>{205} << FrequencyRoute::PegasusFile;
        // The plain Yaesu type gives RTTY and DIG the same command, has a PKT command and refuses
        // 1296.1 and above.
        QTest::newRow("Yaesu") << QStringList{"02 00 00 00 07", "-", "00 00 00 00 07", "01 00 00 00 07", "04 00 00 00 07", "08 00 00 00 07", "0A 00 00 00 07", "-", "-", "0A 00 00 00 07", "0C 00 00 00 07", "-"}
            << QStringList{"01 40 25 00 01", "00 05 00 00 01", "14 42 00 00 01", "!", "!", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        // The 757 GX II, 890, 920, 990 and both 1000 types share one mode table and one frequency
        // table.
        QTest::newRow("Yaesu 757 GX II") << QStringList{"00 00 00 02 0C", "00 00 00 03 0C", "00 00 00 00 0C", "00 00 00 01 0C", "00 00 00 04 0C", "00 00 00 06 0C", "00 00 00 08 0C", "-", "-", "-", "00 00 00 0A 0C", "-"}
            << QStringList{"00 25 40 01 0A", "00 00 05 00 0A", "00 00 42 14 0A", "!", "!", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        QTest::newRow("Yaesu 890") << QStringList{"00 00 00 02 0C", "00 00 00 03 0C", "00 00 00 00 0C", "00 00 00 01 0C", "00 00 00 04 0C", "00 00 00 06 0C", "00 00 00 08 0C", "-", "-", "-", "00 00 00 0A 0C", "-"}
            << QStringList{"00 25 40 01 0A", "00 00 05 00 0A", "00 00 42 14 0A", "!", "!", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        QTest::newRow("Yaesu 920") << QStringList{"00 00 00 02 0C", "00 00 00 03 0C", "00 00 00 00 0C", "00 00 00 01 0C", "00 00 00 04 0C", "00 00 00 06 0C", "00 00 00 08 0C", "-", "-", "-", "00 00 00 0A 0C", "-"}
            << QStringList{"00 25 40 01 0A", "00 00 05 00 0A", "00 00 42 14 0A", "!", "!", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        QTest::newRow("Yaesu 990") << QStringList{"00 00 00 02 0C", "00 00 00 03 0C", "00 00 00 00 0C", "00 00 00 01 0C", "00 00 00 04 0C", "00 00 00 06 0C", "00 00 00 08 0C", "-", "-", "-", "00 00 00 0A 0C", "-"}
            << QStringList{"00 25 40 01 0A", "00 00 05 00 0A", "00 00 42 14 0A", "!", "!", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        QTest::newRow("Yaesu 1000 D") << QStringList{"00 00 00 02 0C", "00 00 00 03 0C", "00 00 00 00 0C", "00 00 00 01 0C", "00 00 00 04 0C", "00 00 00 06 0C", "00 00 00 08 0C", "-", "-", "-", "00 00 00 0A 0C", "-"}
            << QStringList{"00 25 40 01 0A", "00 00 05 00 0A", "00 00 42 14 0A", "!", "!", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        // Yaesu 1000 differs from the 1000 D only in its pause.
        QTest::newRow("Yaesu 1000") << QStringList{"00 00 00 02 0C", "00 00 00 03 0C", "00 00 00 00 0C", "00 00 00 01 0C", "00 00 00 04 0C", "00 00 00 06 0C", "00 00 00 08 0C", "-", "-", "-", "00 00 00 0A 0C", "-"}
            << QStringList{"00 25 40 01 0A", "00 00 05 00 0A", "00 00 42 14 0A", "!", "!", "!"} << QList<int>{10} << FrequencyRoute::SerialPort;
        // FTdx9000 writes eight digits of Hz, so 14.025 becomes FA14025000;. 144.2 MHz would need
        // nine digits and is refused, along with the higher values.
        QTest::newRow("Yaesu FTdx9000") << QStringList{"'MD03;'", "'MD07;'", "'MD01;'", "'MD02;'", "'MD05;'", "'MD04;'", "'MD06;'", "-", "-", "-", "-", "-"}
            << QStringList{"'FA14025000;'", "'FA00500000;'", "!", "!", "!", "!"} << QList<int>{205} << FrequencyRoute::SerialPort;
        QTest::newRow("Other") << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}
            << QStringList{"-", "-", "-", "-", "-", "-"} << QList<int>{} << FrequencyRoute::None;
    }
    void commandsOfEveryType()
    {
        QFETCH(QStringList, modeCommands);
        QFETCH(QStringList, frequencyCommands);
        QFETCH(QList<int>, pauses);
        QFETCH(FrequencyRoute, route);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const auto type = radioTypeFromName(name);
        QVERIFY(type);
        const RigPreset p = rigPreset(*type);
        // The context holds the type name and the preset polls, plus the same 10 for every type.
        const CommandContext ctx{name, p.freqPoll, p.modePoll, 10};
        QStringList modes;
        // One command per name in Modes, in that order, so the list lines up with the modeCommands
        // column.
        for (const char *mode : Modes)
            modes << shown(ModeCommand(ctx, QString::fromLatin1(mode)));
        QCOMPARE(modes, modeCommands);
        QStringList frequencies;
        for (float mhz : Frequencies)
            frequencies << shown(FrequencyCommand(ctx, mhz));
        QCOMPARE(frequencies, frequencyCommands);
        // Pauses and route come from the type name alone, with no context.
        QCOMPARE(FrequencyCommandDelays(name), pauses);
        QCOMPARE(FrequencyRouteOf(name), route);
    }
};

// The type table needs no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestRadioTypes)
#include "tst_radio_types.moc"
