// The reply decoders and framing of the text families (Kenwood, Elecraft,
// FTdx9000) and of CI-V (Icom, Icom 735, Omni VI), fed byte for byte.

#include "rig/icom_civ.h"
#include "rig/rig_decoders.h"
#include "rig/rig_numbers.h"

#include <QtTest>

using namespace pal::rig;

namespace {

// Turns spaced hex text into bytes by dropping the spaces first, so "FE FE" gives the two bytes
// 0xFE 0xFE and the CI-V test data stays readable.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Runs the type's framing and decoder over a sequence of reads, as the reply
// ticks would, from a reading that starts with frequency 1 and mode "XX".
RigReading feed(RadioType type, const QList<QByteArray> &reads, const QString &freqPoll,
                const QString &modePoll, QByteArray *left = nullptr)
{
    // The start values 1 and "XX" are markers: a test row that expects 1.0 or "XX" asserts that no
    // frame set that field.
    RigReading r;
    r.RigFrequency = 1;
    r.RigModeText = QStringLiteral("XX");
    const RigTypeRow &row = rigTypeRow(type);
    // The poll strings travel with each decode, and the row with the poll "FA" shows that the
    // decoder's result depends on them.
    const DecodeContext context{type, freqPoll, modePoll, true};
    QByteArray buffer;
    // Every read is appended to one buffer that lives across the loop, so a reply split over reads
    // is decoded only once it is whole.
    for (const QByteArray &read : reads) {
        buffer += read;
        // cutFrames takes the frames it returns out of buffer and leaves an unfinished tail
        // behind, as anUnfinishedReplyWaits checks.
        for (const QByteArray &frame : cutFrames(row, buffer))
            row.decode(frame, context, r);
    }
    // The leftover is handed back only when the caller asks for it.
    if (left)
        *left = buffer;
    return r;
}

} // namespace

// Registers RadioType so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RadioType)

class TestRigDecoders : public QObject {
    Q_OBJECT
private slots:
    void typeListIsTheWindowsOrder()
    {
        const QStringList names = radioTypeNames();
        QCOMPARE(names.size(), RadioTypeCount);
        QCOMPARE(names.first(), QStringLiteral("None"));
        QCOMPARE(names.at(5), QStringLiteral("Kenwood 2"));
        QCOMPARE(names.at(17), QStringLiteral("Yaesu FTdx9000"));
        QCOMPARE(names.last(), QStringLiteral("Other"));
        // Each index must map to a row of the same type and round-trip through its name, which
        // keeps the name list and the row table in one order.
        for (int i = 0; i < RadioTypeCount; ++i) {
            QCOMPARE(int(rigTypeRow(RadioType(i)).type), i);
            QCOMPARE(radioTypeFromName(names.at(i)), std::optional<RadioType>(RadioType(i)));
        }
        // A lowercase spelling finds no type, so the lookup needs the exact name.
        QVERIFY(!radioTypeFromName(QStringLiteral("kenwood")));
        // The five-byte Yaesu types reply in binary blocks of a fixed length.
        QCOMPARE(int(rigTypeRow(RadioType::Yaesu990).framing), int(Framing::FixedLength));
        // The FTdx9000 is framed as ;-terminated text, like the Kenwood rows below.
        QVERIFY(rigTypeRow(RadioType::YaesuFTdx9000).framing != Framing::FixedLength);
    }

    void textReplies_data()
    {
        QTest::addColumn<RadioType>("type");
        QTest::addColumn<QString>("freqPoll");
        QTest::addColumn<QString>("modePoll");
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<float>("freq");
        QTest::addColumn<QString>("mode");
        const QString FA = QStringLiteral("FA;"), MD = QStringLiteral("MD;");
        using L = QList<QByteArray>;

        // Eleven Hz digits give MHz: 00028475000 Hz is 28.475 MHz; MD3 is CW.
        QTest::newRow("kenwood freq then CW") << RadioType::Kenwood << FA << MD << L{"FA00028475000;MD3;"} << 28.475f << "CW";
        QTest::newRow("kenwood mode first") << RadioType::Kenwood << FA << MD << L{"MD2;FA00028475000;"} << 28.475f << "PH";
        // MD3 and MD7 give CW, while MD2 and an empty MD; give PH.
        QTest::newRow("MD7 is CW") << RadioType::Kenwood << FA << MD << L{"MD7;"} << 1.0f << "CW";
        QTest::newRow("MD; is phone") << RadioType::Kenwood << FA << MD << L{"MD;"} << 1.0f << "PH";
        // Without a closing ";" no frame is cut, so both markers survive.
        QTest::newRow("no closing ;") << RadioType::Kenwood << FA << MD << L{"FA00028475000"} << 1.0f << "XX";
        // With the poll "FA" lacking its ";", the same reply no longer sets the frequency.
        QTest::newRow("two-character poll string") << RadioType::Kenwood << QStringLiteral("FA") << MD
                                                    << L{"FA00028475000;"} << 1.0f << "XX";
        QTest::newRow("7.04 with leading zeros") << RadioType::Elecraft << FA << MD << L{"FA00007040000;"} << 7.04f << "XX";
        // One bad digit drops only the frequency; the separate MD3 frame still sets CW.
        QTest::newRow("not digits") << RadioType::Kenwood << FA << MD << L{"FA0002847X000;MD3;"} << 1.0f << "CW";
        QTest::newRow("split over two reads") << RadioType::Kenwood << FA << MD << L{"FA000284", "75000;MD3;"} << 28.475f << "CW";
        QTest::newRow("split inside MD") << RadioType::Kenwood << FA << MD << L{"FA00014025000;M", "D3;"} << 14.025f << "CW";
        // Leading NUL, 0xFF, CR and LF bytes are skipped before the FA frame is read.
        QTest::newRow("stray bytes and line ends first") << RadioType::Kenwood << FA << MD
                                                        << L{QByteArray("\x00\xff\r\n", 4) + "FA00014025000;"} << 14.025f << "XX";
        // "?;" is a frame of its own and changes nothing, and the "xx" ahead of FA in the next
        // frame does not stop the frequency being read.
        QTest::newRow("garbage inside a frame") << RadioType::Kenwood << FA << MD << L{"?;xxFA00014025000;"} << 14.025f << "XX";
        QTest::newRow("later reply wins") << RadioType::Kenwood << FA << MD << L{"FA00014025000;FA00007030000;"} << 7.03f << "XX";
        // Echoed polls are frames with no digits and leave both fields alone.
        QTest::newRow("echo of the poll") << RadioType::Kenwood << FA << MD << L{"FA;MD;FA00021010000;MD3;"} << 21.01f << "CW";

        // After IF come eleven Hz digits and sixteen filler characters, then the mode digit 3 (CW)
        // and the VFO digit 1.
        const QByteArray ifCw = "IF00014025000" "0000000000000000" "31" "0000000;";
        QTest::newRow("IF cw vfo b") << RadioType::Kenwood2 << QStringLiteral("IF;") << QString() << L{ifCw} << 14.025f << "CW";
        // A reply that ends before the mode digit still yields its frequency, and the mode keeps
        // its marker.
        QTest::newRow("IF cut after the digits") << RadioType::Kenwood2 << QStringLiteral("IF;") << QString()
                                                 << L{"IF00014025000000;"} << 14.025f << "XX";
        QTest::newRow("IF split") << RadioType::Kenwood2 << QStringLiteral("IF;") << QString()
                                  << L{ifCw.left(20), ifCw.mid(20)} << 14.025f << "CW";
        // A non-digit where the mode digit sits gives PH.
        QTest::newRow("IF mode not a digit") << RadioType::Kenwood2 << QStringLiteral("IF;") << QString()
                                             << L{"IF00014025000" "0000000000000000" "X1;"} << 14.025f << "PH";

        const QString MD0 = QStringLiteral("MD0;");
        // FTdx frequency replies carry eight Hz digits: 14025000 Hz is 14.025 MHz.
        QTest::newRow("ftdx freq") << RadioType::YaesuFTdx9000 << FA << MD0 << L{"FA14025000;"} << 14.025f << "XX";
        // Seven digits are rejected, and so is a letter among the eight.
        QTest::newRow("ftdx digit missing") << RadioType::YaesuFTdx9000 << FA << MD0 << L{"FA1402500;"} << 1.0f << "XX";
        QTest::newRow("ftdx not a number") << RadioType::YaesuFTdx9000 << FA << MD0 << L{"FA1402X000;"} << 1.0f << "XX";
        QTest::newRow("ftdx CW") << RadioType::YaesuFTdx9000 << FA << MD0 << L{"MD03;"} << 1.0f << "CW";
        QTest::newRow("ftdx phone") << RadioType::YaesuFTdx9000 << FA << MD0 << L{"MD02;"} << 1.0f << "PH";
        // A letter as the mode character gives PH.
        QTest::newRow("ftdx letter") << RadioType::YaesuFTdx9000 << FA << MD0 << L{"MD0C;"} << 1.0f << "PH";
        QTest::newRow("ftdx both merged") << RadioType::YaesuFTdx9000 << FA << MD0 << L{"MD03;FA07", "030000;"} << 7.03f << "CW";
    }

    void textReplies()
    {
        QFETCH(RadioType, type);
        QFETCH(QString, freqPoll);
        QFETCH(QString, modePoll);
        QFETCH(QList<QByteArray>, reads);
        QFETCH(float, freq);
        QFETCH(QString, mode);
        const RigReading r = feed(type, reads, freqPoll, modePoll);
        // QCOMPARE on float uses Qt's fuzzy comparison, so the decoded value need not match bit
        // for bit.
        QCOMPARE(r.RigFrequency, freq);
        QCOMPARE(r.RigModeText, mode);
    }

    void kenwoodIfVfo()
    {
        RigReading r = feed(RadioType::Kenwood2, {"IF00014025000" "0000000000000000" "31" "0000000;"}, "IF;", "");
        QCOMPARE(r.RigVfoCode, quint8(1));
        r = feed(RadioType::Kenwood2, {"IF00014025000" "0000000000000000" "2;"}, "IF;", "");
        // feed never sets RigVfoCode, so 10 is the value the reading starts with; this reply ends
        // before the VFO digit.
        QCOMPARE(r.RigVfoCode, quint8(10)); // not read
        // Here "2" sits in the mode position, which gives PH.
        QCOMPARE(r.RigModeText, QStringLiteral("PH"));
    }

    void anUnfinishedReplyWaits()
    {
        QByteArray left;
        // "MD" has no ";" yet, so it stays in the buffer for the next read.
        feed(RadioType::Kenwood, {"FA00014025000;MD"}, "FA;", "MD;", &left);
        QCOMPARE(left, QByteArray("MD"));
    }

    void civReplies_data()
    {
        QTest::addColumn<RadioType>("type");
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<float>("freq");
        QTest::addColumn<QString>("mode");
        using L = QList<QByteArray>;
        // A frequency reply: preamble FE FE, then E0 and 64, command 03, then five BCD bytes with
        // the lowest first, which reversed read 0014025000, that is 14.025 MHz.
        const QByteArray reply = hex("FE FE E0 64 03 00 50 02 14 00 FD");

        // The echo of our own poll, with the two addresses swapped, decodes to nothing.
        QTest::newRow("echo then reply") << RadioType::Icom << L{hex("FE FE 64 E0 03 FD") + reply} << 14.025f << "XX";
        QTest::newRow("echo alone") << RadioType::Icom << L{hex("FE FE 64 E0 03 FD")} << 1.0f << "XX";
        QTest::newRow("7.025") << RadioType::Icom << L{hex("FE FE E0 64 03 00 50 02 07 00 FD")} << 7.025f << "XX";
        QTest::newRow("later reply wins") << RadioType::Icom << L{reply + hex("FE FE E0 64 03 00 00 03 07 00 FD")} << 7.03f << "XX";
        // Command FB carries no frequency or mode and is ignored.
        QTest::newRow("command FB ignored") << RadioType::Icom << L{hex("FE FE E0 64 FB FD")} << 1.0f << "XX";
        // Four BCD bytes give "14025000"; under Icom the point goes after four digits, giving
        // 1402.5, while the 735 row reads the same bytes as 14.025.
        QTest::newRow("four bytes under Icom") << RadioType::Icom << L{hex("FE FE E0 64 03 00 50 02 14 FD")} << 1402.5f << "XX";
        QTest::newRow("four bytes under 735") << RadioType::Icom735 << L{hex("FE FE E0 04 03 00 50 02 14 FD")} << 14.025f << "XX";
        QTest::newRow("mode CW") << RadioType::Icom << L{hex("FE FE E0 64 04 03 01 FD")} << 1.0f << "CW";
        QTest::newRow("mode 07 is phone") << RadioType::Icom << L{hex("FE FE E0 64 04 07 01 FD")} << 1.0f << "PH";
        // The Omni VI row maps mode 01 to PH.
        QTest::newRow("mode 01") << RadioType::TenTecOmniVI << L{hex("FE FE E0 04 04 01 02 FD")} << 1.0f << "PH";
        QTest::newRow("split over two reads") << RadioType::Icom << L{reply.left(7), reply.mid(7)} << 14.025f << "XX";
        QTest::newRow("split in the preamble") << RadioType::Icom << L{reply.left(1), reply.mid(1)} << 14.025f << "XX";
        QTest::newRow("frequency and mode in one read")
            << RadioType::Icom << L{reply + hex("FE FE E0 64 04 03 01 FD")} << 14.025f << "CW";
        QTest::newRow("stray bytes first") << RadioType::Icom << L{hex("00 13 FD 44") + reply} << 14.025f << "XX";
        QTest::newRow("longer preamble") << RadioType::Icom << L{hex("FE") + reply} << 14.025f << "XX";
        // The truncated frame yields no frequency; the whole one after it gives 14.025.
        QTest::newRow("frame cut short, next one whole")
            << RadioType::Icom << L{hex("FE FE E0 64 03 00 50") + reply} << 14.025f << "XX";
        // 5A is not a BCD byte, so the frame is rejected.
        QTest::newRow("not BCD") << RadioType::Icom << L{hex("FE FE E0 64 03 00 5A 02 14 00 FD")} << 1.0f << "XX";
        // Without the closing FD nothing is decoded yet.
        QTest::newRow("no end yet") << RadioType::Icom << L{reply.left(10)} << 1.0f << "XX";
    }

    void civReplies()
    {
        QFETCH(RadioType, type);
        QFETCH(QList<QByteArray>, reads);
        QFETCH(float, freq);
        QFETCH(QString, mode);
        // The CI-V polls are given as hex text, not as raw bytes.
        const RigReading r = feed(type, reads, "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD");
        QCOMPARE(r.RigFrequency, freq);
        QCOMPARE(r.RigModeText, mode);
    }

    void civDigitsDoNotAccumulateAcrossFrames()
    {
        // A shorter reply after a full one: its own digits alone are formatted
        // ("0700" gives 700.), not ahead of the first reply's ("700.0014...").
        const RigReading r = feed(RadioType::Icom,
                                  {hex("FE FE E0 64 03 00 50 02 14 00 FD FE FE E0 64 03 00 07 FD")}, "", "");
        // Exact equality holds because 700 is exactly representable as a float.
        QVERIFY(r.RigFrequency == 700.0f);
    }

    void icomFormatting_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("text");
        // The point goes after the first four digits and that part loses its leading zeros: "0014"
        // becomes "14", giving "14.025000".
        QTest::newRow("14") << "0014025000" << "14.025000";
        QTest::newRow("7") << "0007025000" << "7.025000";
        QTest::newRow("eight digits") << "14025000" << "1402.5000";
        // No digits still give the point alone.
        QTest::newRow("empty") << "" << ".";
        QTest::newRow("1296") << "1296100000" << "1296.100000";
    }

    void icomFormatting()
    {
        QFETCH(QString, digits);
        QFETCH(QString, text);
        QCOMPARE(FormatIcomFrequency(digits), text);
    }

    void hexPollStrings()
    {
        // Reads the given count of hex pairs and skips the separators between them.
        QCOMPARE(hexPairsToBytes("FE FE 64 E0 03 FD", 6), std::optional<QByteArray>(hex("FE FE 64 E0 03 FD")));
        // Any non-hex separator is accepted, and text after the counted pairs is ignored.
        QCOMPARE(hexPairsToBytes("fe-fe-64-e0-03-fd and more", 6), std::optional<QByteArray>(hex("FE FE 64 E0 03 FD")));
        // A pair cut short by the end is its one digit.
        QCOMPARE(hexPairsToBytes("3F 41 D", 3), std::optional<QByteArray>(hex("3F 41 0D")));
        // A non-hex digit inside a pair fails the whole parse, and so does running out of pairs
        // before the count.
        QVERIFY(!hexPairsToBytes("FE FE 6G E0 03 FD", 6));
        QVERIFY(!hexPairsToBytes("FE FE", 6));
        QCOMPARE(HexTextToBytes("FE FE 64 E0 03 FD"), std::optional<QByteArray>(hex("FE FE 64 E0 03 FD")));
        // Empty text gives an empty array, not a failure.
        QCOMPARE(HexTextToBytes(""), std::optional<QByteArray>(QByteArray()));
        QVERIFY(!HexTextToBytes("Q1 00"));
        // Each byte is followed by a space, so three bytes make nine characters.
        QCOMPARE(BytesToHexText(hex("FE FE E0 64 FB FD")), QStringLiteral("FE FE E0 64 FB FD "));
        QCOMPARE(BytesToHexText(hex("FE E0 03")).size(), 9);
    }

    void hzRounding()
    {
        QCOMPARE(hzDigitsToMhz("00028475000"), std::optional<float>(28.475f));
        // 14025005 Hz is 14.025005 MHz, which the existing note says rounds half to even down to
        // 14.025.
        QCOMPARE(hzDigitsToMhz("00014025005"), std::optional<float>(14.025f)); // half to even
        QCOMPARE(hzDigitsToMhz("00014025015"), std::optional<float>(14.02502f));
        QVERIFY(!hzDigitsToMhz(""));
        // A trailing space instead of a digit is rejected.
        QVERIFY(!hzDigitsToMhz("0001402500 "));
    }

    void garbageNeverCrashes()
    {
        // The fixed seed makes the random input the same on every run.
        QRandomGenerator gen(42);
        for (RadioType type : {RadioType::Kenwood, RadioType::Kenwood2, RadioType::YaesuFTdx9000, RadioType::Icom,
                               RadioType::Icom735}) {
            const RigTypeRow &row = rigTypeRow(type);
            QByteArray buffer;
            RigReading r;
            for (int i = 0; i < 500; ++i) {
                QByteArray chunk(int(gen.bounded(40)), '\0');
                for (char &c : chunk) {
                    const quint32 pick = gen.bounded(8u);
                    // Half of the bytes are FE, FD, ";" or a digit, so frame starts and ends turn
                    // up often; the other half are any byte.
                    c = pick == 0 ? char(0xFE) : pick == 1 ? char(0xFD) : pick == 2 ? ';' : pick == 3 ? char('0' + gen.bounded(10u)) : char(gen.bounded(256u));
                }
                buffer += chunk;
                for (const QByteArray &frame : cutFrames(row, buffer))
                    row.decode(frame, DecodeContext{type, "FA;", "MD;", i % 2 == 0}, r);
                // Asserts that the buffer stays at or below 8192 bytes even when frames never
                // close.
                QVERIFY(buffer.size() <= 2 * 4096);
            }
        }
    }
};

// Builds a main that runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestRigDecoders)
#include "tst_rig_decoders.moc"
