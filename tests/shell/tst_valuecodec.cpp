/*
 * Tests the value codec. formatNumber and parseNumber handle single numbers, ValueReader reads
 * comma-separated and quoted values across lines, ValueWriter writes UTF-8, and ByteSink appends
 * raw pieces. ValueReader's options choose lenient or strict reading, skipping of blank lines, and
 * one value per line with resuming after a damaged line. The tests check the values read, line
 * numbers and where damage is reported. A timing test shows that reading many line ends costs time
 * in proportion to their count.
 */
#include "shell/valuecodec.h"
#include "support/growth.h"

#include <QtTest>

#include <limits>

using namespace pal;

class TestValueCodec : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a value, its significant digits and the expected text. A zero before the
    // point is left off, as in ".5". No thousands separator is added. A value too large for its
    // digits comes out with an upper-case E and a signed exponent, so 1e20 at 7 digits gives
    // "1E+20".
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << 15 << "0";
        QTest::newRow("half") << 0.5 << 15 << ".5";
        QTest::newRow("minus quarter") << -0.25 << 15 << "-.25";
        QTest::newRow("whole") << 5.0 << 7 << "5";
        // double(0.33f) is not exactly .33. Rounded to 7 digits it reads ".33", while 15 digits
        // would show the float's error.
        QTest::newRow("single third") << double(0.33f) << 7 << ".33";
        QTest::newRow("single longitude") << double(-88.123f) << 7 << "-88.123";
        QTest::newRow("big") << 123456.0 << 7 << "123456";
        QTest::newRow("no thousands separator") << 1234567.0 << 15 << "1234567";
        QTest::newRow("exponent") << 1e20 << 7 << "1E+20";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value, digits), text);
        // Read back, the text gives the same number at its precision.
        if (digits == 7)
            QCOMPARE(float(parseNumber(text).value()), float(value));
        else
            QCOMPARE(parseNumber(text).value(), value);
    }

    void parseAcceptsAndRejects()
    {
        QCOMPARE(parseNumber(u"0.5").value(), 0.5);
        // Blanks around the number are allowed. Empty text, letters, a decimal comma, "inf" and
        // hexadecimal each give an empty optional.
        QCOMPARE(parseNumber(u" -3.5 ").value(), -3.5);
        QVERIFY(!parseNumber(u"").has_value());
        QVERIFY(!parseNumber(u"abc").has_value());
        QVERIFY(!parseNumber(u"1,5").has_value());
        QVERIFY(!parseNumber(u"inf").has_value());
        QVERIFY(!parseNumber(u"0x10").has_value());
    }

    void readerTakesValuesAcrossLines()
    {
        // Quoted commas stay, blanks before values are skipped, a line end
        // separates like a comma, an empty line is an empty value.
        ValueReader in(QByteArray("\"a,b\",  12 ,.5\r\n\"x\"\r\n\r\n\"\"\r\n"));
        QCOMPARE(in.next().value(), QString("a,b"));
        // "  12 " has blanks on both sides and still reads as 12.
        QCOMPARE(in.nextNumber().value(), 12.0);
        QCOMPARE(in.line(), 1);
        QCOMPARE(in.nextNumber().value(), 0.5);
        QCOMPARE(in.line(), 2);
        QCOMPARE(in.next().value(), QString("x"));
        // The empty third line is an empty value, which nextNumber reads as 0.
        QCOMPARE(in.nextNumber().value(), 0.0); // the empty line
        // A quoted empty string is a value, so it yields an empty QString rather than end of data.
        QCOMPARE(in.next().value(), QString());
        QVERIFY(in.atEnd());
        // Past the end, next gives an empty optional, not an empty string.
        QVERIFY(!in.next().has_value());
    }

    void readerNumbersAndRanges()
    {
        // "abc" fails as a number, and 256 fails the range 0..255. The next read gives 255, so a
        // failed read still moves past its value.
        ValueReader in(QByteArray("abc,256,255,-1\n"));
        QVERIFY(!in.nextNumber().has_value());
        QVERIFY(!in.nextInteger(0, 255).has_value());
        QCOMPARE(in.nextInteger(0, 255).value(), 255);
        // -1 is read with the full int range as its bounds.
        QCOMPARE(in.nextInteger(INT32_MIN, INT32_MAX).value(), -1);
    }

    void utf8Texts()
    {
        ValueWriter w;
        // Texts are written quoted in UTF-8, numbers without a leading zero, and endLine writes
        // CRLF.
        w.text(QStringLiteral("Zoë")).comma().number(0.75).endLine();
        QCOMPARE(w.data(), QByteArray("\"Zo\xc3\xab\",.75\r\n"));
        ValueReader in(w.data());
        QCOMPARE(in.next().value(), QStringLiteral("Zoë"));
    }

    // Every file of this format is read in time linear in its size: blank
    // lines (empty values) used to rescan the rest of the file each.
    void readingManyLineEndsIsLinear()
    {
        // One quoted value, n empty lines, then another quoted value. Each blank line is an empty
        // value, so 200000 blank lines give 200002 values.
        auto blankLines = [](int n) { return "\"a\"\r\n" + QByteArray("\r\n").repeated(n) + "\"b\"\r\n"; };
        const QByteArray data = blankLines(200000);
        ValueReader in(data);
        int values = 0;
        while (!in.atEnd() && in.skip())
            ++values;
        QCOMPARE(values, 200002);
        // With skipBlankLines set, the empty lines are passed over and only a and b are read.
        ValueReader skipping(data, {.skipBlankLines = true});
        QCOMPARE(skipping.next().value(), QString("a"));
        QCOMPARE(skipping.next().value(), QString("b"));
        QVERIFY(skipping.atEnd());

        const QByteArray small = blankLines(10000), large = blankLines(40000);
        for (const bool skipBlank : {false, true}) {
            double ratio = 0;
            // The lambda reads the small data when n is 10000 and the large data otherwise. The
            // message reports the measured ratio as the cost of four times the lines, and both
            // modes must pass.
            const bool linear = growth::growsLinearly(
                [&](int n) {
                    ValueReader r(n == 10000 ? small : large, {.skipBlankLines = skipBlank});
                    while (!r.atEnd() && r.skip()) {
                    }
                },
                10000, &ratio);
            QVERIFY2(linear, qPrintable(QString("skipping blank lines %1: 4x the lines cost %2x")
                                            .arg(skipBlank)
                                            .arg(ratio)));
        }
    }

    void skippedBlankLinesKeepLineNumbers()
    {
        ValueReader in(QByteArray("\r\n  \r\n\"a\",\"b\"\n\n\t\r\n\"c\"\r\n\r\n"), {.skipBlankLines = true});
        in.skipBlankLines();
        QCOMPARE(in.line(), 3);
        QCOMPARE(in.next().value(), QString("a"));
        QCOMPARE(in.next().value(), QString("b"));
        in.skipBlankLines();
        QCOMPARE(in.line(), 6);
        QCOMPARE(in.next().value(), QString("c"));
        QVERIFY(in.atEnd());
        // A comma then a line end is an empty value, not a blank line.
        ValueReader comma(QByteArray("\"a\",\r\n\"b\"\r\n"), {.skipBlankLines = true});
        QCOMPARE(comma.next().value(), QString("a"));
        QCOMPARE(comma.next().value(), QString());
        QCOMPARE(comma.next().value(), QString("b"));
    }

    // Each row gives the bytes, the values read before reading stops, and the line blamed, where 0
    // means no damage. A missing quote on either side, a quote left open, and text after a closing
    // quote are refused. Blanks after a closing quote are accepted.
    void strictReadingRefusesWhatTheWriterNeverWrites_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("good");  // values read before the damage
        QTest::addColumn<int>("line");  // where the damage is reported
        QTest::newRow("opening quote lost") << QByteArray("\"a\",b\",\"c\"\r\n") << 1 << 1;
        QTest::newRow("closing quote lost") << QByteArray("\"a\"\r\n\"b,\"c\"\r\n") << 1 << 2;
        QTest::newRow("not closed at the end") << QByteArray("\"a\",\"b") << 1 << 1;
        QTest::newRow("not closed on its line") << QByteArray("\"a\",\"b\r\nc\"\r\n") << 1 << 1;
        QTest::newRow("text after the quote") << QByteArray("1,2\r\n\"a\"b,\"c\"") << 2 << 2;
        QTest::newRow("blanks after the quote pass") << QByteArray("\"a\"  ,\"b\"\r\n") << 2 << 0;
    }
    void strictReadingRefusesWhatTheWriterNeverWrites()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, good);
        QFETCH(int, line);
        ValueReader in(data, {.strict = true});
        int read = 0;
        while (in.next())
            ++read;
        QCOMPARE(read, good);
        // damage() is empty exactly when the row expects no damaged line.
        QCOMPARE(in.damage().isEmpty(), line == 0);
        if (line)
            QCOMPARE(in.damageLine(), line);
        // The lenient reader takes the same data without complaint.
        ValueReader lenient(data);
        while (lenient.next()) {
        }
        QVERIFY(lenient.damage().isEmpty());
    }

    // Settings files: one value a line. A second value on a line is damage,
    // and reading past damage goes on at the next line, so every value
    // still comes from its own line.
    void oneValuePerLineResumingAfterDamage_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("values"); // "!" marks a damaged line
        QTest::addColumn<QList<int>>("damagedLines");
        QTest::newRow("well formed") << QByteArray("\"a, b\"\r\n5\r\n\"\"\r\n") << QStringList{"a, b", "5", ""}
                                     << QList<int>{};
        QTest::newRow("quote not closed") << QByteArray("\"a\"\r\n\"20\r\n5\r\n\"c\"\r\n")
                                          << QStringList{"a", "!", "5", "c"} << QList<int>{2};
        QTest::newRow("two values on a line") << QByteArray("\"a\",\"b\"\r\n\"c\"\r\n") << QStringList{"!", "c"}
                                              << QList<int>{1};
        QTest::newRow("quote in a bare value") << QByteArray("1\r\n2\"\r\n3\n") << QStringList{"1", "!", "3"}
                                               << QList<int>{2};
        QTest::newRow("last line damaged") << QByteArray("1\r\n\"2") << QStringList{"1", "!"} << QList<int>{2};
        QTest::newRow("two damaged lines") << QByteArray("\"a\r\n\"b\"x\r\n\"c\"\r\n") << QStringList{"!", "!", "c"}
                                           << QList<int>{1, 2};
    }
    void oneValuePerLineResumingAfterDamage()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, values);
        QFETCH(QList<int>, damagedLines);
        ValueReader in(data, {.strict = true, .oneValuePerLine = true, .resumeAfterDamage = true});
        QStringList read;
        QList<int> damaged;
        while (!in.atEnd()) {
            // The line is taken before next(), because the damage must name the line where the
            // failed read began.
            const int line = in.line();
            const auto v = in.next();
            if (v) {
                QCOMPARE(in.damage(), QString());
                read << *v;
            } else {
                QVERIFY(!in.damage().isEmpty());
                QCOMPARE(in.damageLine(), line);
                damaged << line;
                read << QStringLiteral("!");
            }
        }
        QCOMPARE(read, values);
        QCOMPARE(damaged, damagedLines);
        // Without resuming, reading ends at the first damaged line.
        ValueReader stops(data, SettingsFileReading);
        int good = 0;
        while (stops.next())
            ++good;
        // The expected count is the index of the first "!", or every value when there is none. For
        // example, {"a","!","5","c"} gives 1.
        QCOMPARE(good, int(values.indexOf(QStringLiteral("!")) < 0 ? values.size() : values.indexOf(QStringLiteral("!"))));
        QVERIFY(stops.atEnd());
    }

    // The byte sink's pieces, including the runs past its inline paths and
    // a sink that has to grow.
    void byteSinkPieces_data()
    {
        QTest::addColumn<int>("piece"); // 0 integer, 1 fill, 2 blanks, 3 text
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("zero") << 0 << qint64(0) << QString() << QByteArray("0");
        QTest::newRow("two digits") << 0 << qint64(10) << QString() << QByteArray("10");
        QTest::newRow("three digits") << 0 << qint64(909) << QString() << QByteArray("909");
        QTest::newRow("four digits") << 0 << qint64(1000) << QString() << QByteArray("1000");
        QTest::newRow("negative") << 0 << qint64(-7) << QString() << QByteArray("-7");
        // The qint64 extremes. -9223372036854775808 has no positive qint64 counterpart.
        QTest::newRow("largest") << 0 << std::numeric_limits<qint64>::max() << QString()
                                 << QByteArray("9223372036854775807");
        QTest::newRow("smallest") << 0 << std::numeric_limits<qint64>::min() << QString()
                                  << QByteArray("-9223372036854775808");
        QTest::newRow("fill none") << 1 << qint64(0) << QString() << QByteArray();
        QTest::newRow("fill three") << 1 << qint64(3) << QString() << QByteArray("...");
        QTest::newRow("no blanks") << 2 << qint64(0) << QString() << QByteArray();
        QTest::newRow("sixteen blanks") << 2 << qint64(16) << QString() << QByteArray(16, ' ');
        QTest::newRow("seventeen blanks") << 2 << qint64(17) << QString() << QByteArray(17, ' ');
        QTest::newRow("ASCII text") << 3 << qint64(0) << QStringLiteral("K1ABC") << QByteArray("K1ABC");
        // ë takes two UTF-8 bytes, and the emoji, a surrogate pair in QString, takes four.
        QTest::newRow("text beyond ASCII") << 3 << qint64(0) << QString::fromUtf8("Zoë 😀")
                                           << QByteArray("Zo\xc3\xab \xf0\x9f\x98\x80");
    }
    void byteSinkPieces()
    {
        QFETCH(int, piece);
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        // Between two marks, many times over, so that the sink grows.
        QByteArray out = "<";
        QByteArray want = "<";
        {
            // The block ends the sink before out is compared; the test expects out to be complete
            // once the sink is gone.
            ByteSink sink(out);
            // 2000 pieces, each followed by a separator, make the sink grow many times beyond its
            // first size.
            for (int i = 0; i < 2000; ++i) {
                switch (piece) {
                case 0: sink.appendInteger(number); break;
                case 1: sink.fill('.', number); break;
                case 2: sink.appendBlanks(number); break;
                default: sink.appendUtf8(text); break;
                }
                sink.append('|');
                want += expected + '|';
            }
        }
        QCOMPARE(out, want);
    }
};

QTEST_GUILESS_MAIN(TestValueCodec)
#include "tst_valuecodec.moc"
