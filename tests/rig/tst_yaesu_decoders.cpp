#include "rig/rig_decoders.h"
#include "rig/yaesu_cat.h"

#include <QtTest>

using namespace pal::rig;
Q_DECLARE_METATYPE(Framing)

namespace {
// Starting values that no decoder produces, to see what it left alone.
constexpr float Untouched = 99.5f;
const QString UntouchedMode = QStringLiteral("--");

QByteArray bytes(const char *hex) { return QByteArray::fromHex(hex); }

// A status block of `length` bytes with the given bytes written from byte 1.
QByteArray block(int length, const char *hexFromByte1)
{
    QByteArray b = bytes(hexFromByte1);
    b.append(QByteArray(qMax(0, length - int(b.size())), '\0'));
    return b;
}

// The two-record status block of the 990 and the 1000 D: 14.025 MHz CW in
// the first record, 7.000 MHz LSB in the second.
QByteArray twoRecords() { return block(16, "00 15 66 84 00 00 00 02") + block(16, "00 0A AE 60 00 00 00 00"); }
} // namespace

class TestYaesuDecoders : public QObject {
    Q_OBJECT
private slots:
    void decodes_data()
    {
        QTest::addColumn<QString>("rigType");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("mode");

        // "Yaesu": BCD in 10 Hz units, mode byte by its table.
        QTest::newRow("five-byte 14.23456 PH") << "Yaesu" << bytes("01 42 34 56 01") << 14.23456f << "PH";
        QTest::newRow("five-byte 7.04 CW") << "Yaesu" << bytes("00 70 40 00 03") << 7.04f << "CW";
        QTest::newRow("five-byte CW narrow") << "Yaesu" << bytes("01 42 34 56 82") << 14.23456f << "CW";
        QTest::newRow("five-byte FM narrow") << "Yaesu" << bytes("01 42 34 56 88") << 14.23456f << "PH";
        QTest::newRow("five-byte mode unknown") << "Yaesu" << bytes("01 42 34 56 0A") << 14.23456f << UntouchedMode;
        QTest::newRow("five-byte below 1 MHz") << "Yaesu" << bytes("00 05 00 00 00") << 0.5f << "PH";
        QTest::newRow("five-byte four bytes") << "Yaesu" << bytes("01 42 34 56") << Untouched << UntouchedMode;
        QTest::newRow("five-byte not BCD") << "Yaesu" << bytes("01 4A 34 56 01") << Untouched << UntouchedMode;

        // Status blocks: 24-bit fields in 10 Hz, mode table A in byte 8.
        QTest::newRow("890 CW") << "Yaesu 890" << block(19, "00 00 15 66 84 00 00 02") << 14.025f << "CW";
        QTest::newRow("890 PH") << "Yaesu 890" << block(19, "00 00 15 66 84 00 00 01") << 14.025f << "PH";
        QTest::newRow("890 mode 9 unchanged") << "Yaesu 890" << block(19, "00 00 15 66 84 00 00 09") << 14.025f
                                              << UntouchedMode;
        QTest::newRow("890 high nibble ignored") << "Yaesu 890" << block(19, "00 00 15 66 84 00 00 F2") << 14.025f
                                                 << "CW";
        QTest::newRow("890 five bytes") << "Yaesu 890" << bytes("00 00 15 66 84") << 14.025f << UntouchedMode;
        QTest::newRow("990") << "Yaesu 990" << block(16, "00 15 66 84 00 00 00 02") << 14.025f << "CW";
        QTest::newRow("1000 D") << "Yaesu 1000 D" << block(16, "00 15 66 84 00 00 00 00") << 14.025f << "PH";
        QTest::newRow("1000 shifted field") << "Yaesu 1000" << block(16, "F0 01 56 68 40 00 00 02") << 14.025f
                                            << "CW";
        QTest::newRow("1000 top nibble dropped") << "Yaesu 1000" << block(16, "00 F1 56 68 4F") << 14.025f
                                                 << "PH";
        // "Yaesu 920": 32 bits in Hz, mode table B.
        QTest::newRow("920 CW") << "Yaesu 920" << block(28, "00 00 D6 01 28 00 00 01") << 14.025f << "CW";
        QTest::newRow("920 2 is phone") << "Yaesu 920" << block(28, "00 00 D6 01 28 00 00 02") << 14.025f << "PH";
        QTest::newRow("920 five bytes") << "Yaesu 920" << bytes("00 00 D6 01 28") << 14.025f << "PH";
        QTest::newRow("920 rounds to 10 Hz") << "Yaesu 920" << bytes("00 00 D6 01 2D") << 14.02501f << "PH";
        QTest::newRow("status four bytes") << "Yaesu 990" << bytes("00 15 66 84") << Untouched << UntouchedMode;

        // "Yaesu 757 GX II": BCD least significant byte first at bytes 6-9.
        QTest::newRow("757 AM") << "Yaesu 757 GX II" << block(75, "00 00 00 00 00 56 34 42 01 04") << 14.23456f
                                << "AM";
        QTest::newRow("757 FM") << "Yaesu 757 GX II" << block(75, "00 00 00 00 00 56 34 42 01 05") << 14.23456f
                                << "FM";
        QTest::newRow("757 CW") << "Yaesu 757 GX II" << block(75, "00 00 00 00 00 00 25 70 00 03") << 7.025f << "CW";
        QTest::newRow("757 letter reads 0") << "Yaesu 757 GX II" << block(75, "00 00 00 00 00 56 34 42 01 0A")
                                            << 14.23456f << "PH";
        QTest::newRow("757 15 unchanged") << "Yaesu 757 GX II" << block(75, "00 00 00 00 00 56 34 42 01 15")
                                          << 14.23456f << UntouchedMode;
        QTest::newRow("757 not BCD") << "Yaesu 757 GX II" << block(75, "00 00 00 00 00 5A 34 42 01 02") << Untouched
                                     << UntouchedMode;
        // Cut short inside the frequency field: no half-read number.
        QTest::newRow("757 seven bytes") << "Yaesu 757 GX II" << bytes("00 00 00 00 00 56 34") << Untouched << "PH";
    }
    void decodes()
    {
        QFETCH(QString, rigType);
        QFETCH(QByteArray, reply);
        QFETCH(float, frequency);
        QFETCH(QString, mode);
        // The model's decoder, as its row names it.
        const auto type = radioTypeFromName(rigType);
        QVERIFY(type);
        RigReading reading;
        reading.RigFrequency = Untouched;
        reading.RigModeText = UntouchedMode;
        rigTypeRow(*type).decode(reply, DecodeContext{*type, QString(), QString(), false}, reading);
        QCOMPARE(reading.RigFrequency, frequency);
        QCOMPARE(reading.RigModeText, mode);
    }

    // Through the table: the row frames the reply by the model's reply
    // length, so bytes before a whole reply are strays and no field moves;
    // a reply that is still arriving is read as far as it came.
    void tableFramesByReplyLength_data()
    {
        QTest::addColumn<QString>("rigType");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("mode");
        QTest::newRow("Yaesu") << "Yaesu" << bytes("01 42 34 56 03") << 14.23456f << "CW";
        QTest::newRow("890") << "Yaesu 890" << block(19, "00 00 15 66 84 00 00 02") << 14.025f << "CW";
        QTest::newRow("920") << "Yaesu 920" << block(28, "00 00 D6 01 28 00 00 01") << 14.025f << "CW";
        // Two records: the fields are the first record's.
        QTest::newRow("990") << "Yaesu 990" << twoRecords() << 14.025f << "CW";
        QTest::newRow("1000 D") << "Yaesu 1000 D" << twoRecords() << 14.025f << "CW";
        QTest::newRow("1000") << "Yaesu 1000" << block(16, "00 01 56 68 40 00 00 02") << 14.025f << "CW";
        QTest::newRow("757") << "Yaesu 757 GX II" << block(75, "00 00 00 00 00 56 34 42 01 03") << 14.23456f << "CW";
    }
    void tableFramesByReplyLength()
    {
        QFETCH(QString, rigType);
        QFETCH(QByteArray, reply);
        QFETCH(float, frequency);
        QFETCH(QString, mode);
        const auto type = radioTypeFromName(rigType);
        QVERIFY(type);
        const RigTypeRow &row = rigTypeRow(*type);
        QCOMPARE(row.framing, Framing::FixedLength);
        QCOMPARE(row.frameLength, int(reply.size()));
        QVERIFY(row.decode);
        const DecodeContext context{*type, QString(), QString(), false};

        for (const QByteArray &input : {reply, QByteArray::fromHex("FF 12") + reply, reply + reply}) {
            QByteArray buffer = input;
            const QList<QByteArray> frames = cutFrames(row, buffer);
            QCOMPARE(frames.size(), 1);
            QCOMPARE(frames.first(), reply);
            QVERIFY(buffer.isEmpty());
            RigReading reading;
            reading.RigModeText = UntouchedMode;
            row.decode(frames.first(), context, reading);
            QCOMPARE(reading.RigFrequency, frequency);
            QCOMPARE(reading.RigModeText, mode);
        }
        // Still arriving: taken as it is.
        QByteArray partial = reply.left(5);
        QCOMPARE(cutFrames(row, partial), QList<QByteArray>{reply.left(5)});
    }

    // A 1000 D that answers with its first record only (16 bytes) is read
    // from byte 1 all the same.
    void aOneRecordReplyOfTheTwoRecordTypes()
    {
        for (RadioType type : {RadioType::Yaesu990, RadioType::Yaesu1000D}) {
            const RigTypeRow &row = rigTypeRow(type);
            QByteArray buffer = twoRecords().left(16);
            const QList<QByteArray> frames = cutFrames(row, buffer);
            QCOMPARE(frames.size(), 1);
            RigReading reading;
            row.decode(frames.first(), DecodeContext{type, QString(), QString(), false}, reading);
            QCOMPARE(reading.RigFrequency, 14.025f);
            QCOMPARE(reading.RigModeText, QStringLiteral("CW"));
        }
    }

    // A type name in other letters is no type: no row, so no decoder.
    void unknownTypeChangesNothing() { QVERIFY(!findRigTypeRow(QStringLiteral("yaesu 890"))); }
};

QTEST_GUILESS_MAIN(TestYaesuDecoders)
#include "tst_yaesu_decoders.moc"
