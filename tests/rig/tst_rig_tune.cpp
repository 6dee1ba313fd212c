// The tuning panel's and the command test window's arithmetic: which texts
// are frequencies, the step and scan texts, the hexadecimal pairs, and what
// is refused.

#include "rig/frequency_test.h"
#include "rig/rig_decoders.h"
#include "rig/rig_tune.h"

#include <QtTest>

using namespace pal::rig;

class TestRigTune : public QObject {
    Q_OBJECT
private slots:
    // Rows for tuneNumber. A plain decimal parses, with an optional sign, a bare leading or
    // trailing point or surrounding blanks. A lone point, a second point or slash, letters, a
    // comma, an exponent or a text too long for a double is refused.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "14.025" << true << 14.025;
        QTest::newRow("whole") << "52" << true << 52.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "14." << true << 14.0;
        QTest::newRow("blanks around") << " 7.1 " << true << 7.1;
        QTest::newRow("negative") << "-0.5" << true << -0.5;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("slash") << "14.0/2" << false << 0.0;
        QTest::newRow("two points") << "14.0.2" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("comma") << "14,025" << false << 0.0;
        QTest::newRow("exponent") << "1e5" << false << 0.0;
        // Four hundred nines exceed the largest double (about 1.8e308), so the row expects a
        // refusal rather than an infinite value.
        QTest::newRow("too long for a double") << QString(400, QLatin1Char('9')) << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const auto v = tuneNumber(text);
        // Acceptance must match exactly. The value is compared only for accepted rows, because a
        // refused text has none. QCOMPARE on doubles is fuzzy, so 14.025 need not be bit-exact.
        QCOMPARE(v.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*v, value);
    }

    // "&Go": what goes out, and what is refused with a short reason.
    void go_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("mhz"); // 0: refused
        QTest::newRow("frequency") << "14.025" << 14.025f;
        QTest::newRow("band edge") << "1270" << 1270.0f;
        QTest::newRow("empty") << "" << 0.0f;
        QTest::newRow("slash") << "14.0/2" << 0.0f;
        // Zero and -0.5 are numbers to tuneNumber, yet Go refuses them: only positive frequencies
        // go out.
        QTest::newRow("zero") << "0" << 0.0f;
        QTest::newRow("negative") << "-0.5" << 0.0f;
        // Twenty nines fit easily in a double but are still refused as a frequency.
        QTest::newRow("huge") << "99999999999999999999" << 0.0f;
        // Sixty nines still fit a double but exceed the largest float (about 3.4e38), so a
        // separate refusal is expected here.
        QTest::newRow("beyond a float") << QString(60, QLatin1Char('9')) << 0.0f;
    }
    void go()
    {
        QFETCH(QString, text);
        QFETCH(float, mhz);
        const GoDecision d = decideGo(text);
        // An accepted row must carry a value and no refusal, and a refused row the reverse, so
        // exactly one of the two is set in every case listed.
        if (mhz > 0) {
            QVERIFY(d.mhz.has_value());
            QCOMPARE(*d.mhz, mhz);
            QVERIFY(d.refusal.isEmpty());
        } else {
            QVERIFY(!d.mhz.has_value());
            QVERIFY(!d.refusal.isEmpty());
            QVERIFY(d.refusal.size() < 80); // a short line, even for a long text
        }
    }

    // The index picks the step button. The rows use 0/1 for 10 Hz up/down, 2/3 for 1 MHz, 4 for 5
    // KHz up, 7 for 1 KHz down and 8 for 100 Hz up. For example, 14.025 + 0.00001 gives
    // "14.02501".
    void steps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("result"); // empty: nothing happens
        QTest::newRow("1 MHz down to below 1") << "1.5" << 3 << "0.5";
        QTest::newRow("1 MHz up") << "14.025" << 2 << "15.025";
        QTest::newRow("10 Hz up") << "14.025" << 0 << "14.02501";
        QTest::newRow("10 Hz down") << "14.025" << 1 << "14.02499";
        QTest::newRow("5 KHz up") << "7" << 4 << "7.005";
        QTest::newRow("1 KHz down") << "7" << 7 << "6.999";
        QTest::newRow("100 Hz up") << "28.5" << 8 << "28.5001";
        // Stepping does not clamp: 0.5 - 1 gives "-0.5", even though Go would refuse that value.
        QTest::newRow("no lower limit") << "0.5" << 3 << "-0.5";
        // A text that does not parse gives no stepped text at all, so the box is left as it is.
        QTest::newRow("not a number") << "14/2" << 2 << "";
    }
    void steps()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, result);
        const auto next = steppedText(text, index);
        QCOMPARE(next.has_value(), !result.isEmpty());
        if (next)
            QCOMPARE(*next, result);
    }

    // scanText writes at most five decimals and drops trailing zeros. It keeps the point on whole
    // values and drops the leading zero below 1, so 14.0 gives "14." and 0.5 gives ".5".
    void scanFormat_data()
    {
        QTest::addColumn<float>("mhz");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole keeps its point") << 14.0f << "14.";
        QTest::newRow("five decimals") << 14.00001f << "14.00001";
        QTest::newRow("no leading zero") << 0.5f << ".5";
        // 14.0005f is not exact as a float; rounding to five decimals still gives "14.0005".
        QTest::newRow("rounded") << 14.0005f << "14.0005";
        QTest::newRow("zero") << 0.0f << "0.";
    }
    void scanFormat()
    {
        QFETCH(float, mhz);
        QFETCH(QString, text);
        QCOMPARE(scanText(mhz), text);
    }

    // From 14.0 to 14.0012 in 500 Hz steps: up to the limit, back to the
    // lower limit itself, on again.
    void scanWrapsToTheLowerLimit()
    {
        // Trace: 14.0005 + 0.0005 = 14.001. Adding 0.0005 again gives 14.0015, which passes
        // 14.0012, so the text becomes From written as "14.". One more step gives 14.0005.
        QString f = QStringLiteral("14.0005");
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            // Dereferenced directly: with valid numbers on every call, each call must return a
            // text.
            f = *nextScanText(f, QStringLiteral("14.0"), QStringLiteral("14.0012"), 0.0005f);
            seen << f;
        }
        QCOMPARE(seen, (QStringList{"14.001", "14.", "14.0005"}));
        // From above To: every tick after the limit puts From back.
        QCOMPARE(*nextScanText(QStringLiteral("21"), QStringLiteral("21"), QStringLiteral("14"), 0.0005f),
                 QStringLiteral("21."));
        // An empty current text, a From that does not parse, or values beyond a float each give no
        // next text.
        QVERIFY(!nextScanText(QStringLiteral(""), QStringLiteral("1.8"), QStringLiteral("54"), 0.0005f));
        QVERIFY(!nextScanText(QStringLiteral("14"), QStringLiteral("1/8"), QStringLiteral("54"), 0.0005f));
        QVERIFY(!nextScanText(QString(60, QLatin1Char('9')), QStringLiteral("1"), QString(60, QLatin1Char('9')),
                              0.0005f));
    }

    // '/' passes the filter although it never parses, so a text like "14.0/2" can be typed and
    // must be refused later. '-' is blocked, so a negative cannot be typed.
    void keyFilter()
    {
        for (QChar c : QStringLiteral("0123456789./\b"))
            QVERIFY(tuneKeyPasses(c));
        for (QChar c : QStringLiteral("a-+, \r"))
            QVERIFY(!tuneKeyPasses(c));
    }

    // Reads two hex digits, then skips one character, and repeats, ignoring case. A single digit
    // at the end becomes its own byte: "FE F" gives FE 0F.
    void hexPairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Icom poll") << "FE FE 64 E0 03 FD" << true << QByteArray::fromHex("FEFE64E003FD");
        QTest::newRow("any separator") << "FE-FE" << true << QByteArray::fromHex("FEFE");
        QTest::newRow("lower case") << "fe 0a" << true << QByteArray::fromHex("FE0A");
        QTest::newRow("lone digit at the end") << "FE F" << true << QByteArray::fromHex("FE0F");
        // One bad pair refuses the whole text; no partial bytes are returned.
        QTest::newRow("not hex") << "FE XY" << false << QByteArray();
        // The third character is a separator whatever it is.
        QTest::newRow("no separator") << "FEFE" << true << QByteArray::fromHex("FE0E");
    }
    void hexPairs()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        const auto out = HexTextToBytes(text);
        QCOMPARE(out.has_value(), ok);
        if (ok)
            QCOMPARE(*out, bytes);
    }

    // Without asHex, the trimmed text goes out as its characters, even when it looks like hex.
    // With asHex, it goes through the pair reading above. A blank text or a bad pair gives no
    // bytes.
    void rawCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asHex");
        QTest::addColumn<QByteArray>("bytes"); // empty: refused
        QTest::newRow("Kenwood, as typed") << "FA00028475000;" << false << QByteArray("FA00028475000;");
        QTest::newRow("blanks trimmed") << "  FA;  " << false << QByteArray("FA;");
        QTest::newRow("hex text sent as characters") << "FE FE 64 E0 03 FD" << false
                                                     << QByteArray("FE FE 64 E0 03 FD");
        QTest::newRow("hex") << "FE FE 64 E0 03 FD" << true << QByteArray::fromHex("FEFE64E003FD");
        QTest::newRow("empty") << "   " << false << QByteArray();
        QTest::newRow("bad pair") << "FE XY" << true << QByteArray();
    }
    void rawCommands()
    {
        QFETCH(QString, text);
        QFETCH(bool, asHex);
        QFETCH(QByteArray, bytes);
        const RawCommand cmd = buildRawCommand(text, asHex);
        QCOMPARE(cmd.bytes, bytes);
        // A refusal must appear exactly when no bytes are produced.
        QCOMPARE(cmd.refusal.isEmpty(), !bytes.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestRigTune)
#include "tst_rig_tune.moc"
