#include "shell/valuecodec.h"

#include <QtTest>

using namespace pal;

class TestValueCodec : public QObject {
    Q_OBJECT
private slots:
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << 15 << "0";
        QTest::newRow("half") << 0.5 << 15 << ".5";
        QTest::newRow("minus quarter") << -0.25 << 15 << "-.25";
        QTest::newRow("whole") << 5.0 << 7 << "5";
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
        QCOMPARE(in.nextNumber().value(), 12.0);
        QCOMPARE(in.line(), 1);
        QCOMPARE(in.nextNumber().value(), 0.5);
        QCOMPARE(in.line(), 2);
        QCOMPARE(in.next().value(), QString("x"));
        QCOMPARE(in.nextNumber().value(), 0.0); // the empty line
        QCOMPARE(in.next().value(), QString());
        QVERIFY(in.atEnd());
        QVERIFY(!in.next().has_value());
    }

    void readerNumbersAndRanges()
    {
        ValueReader in(QByteArray("abc,256,255,-1\n"));
        QVERIFY(!in.nextNumber().has_value());
        QVERIFY(!in.nextInteger(0, 255).has_value());
        QCOMPARE(in.nextInteger(0, 255).value(), 255);
        QCOMPARE(in.nextInteger(INT32_MIN, INT32_MAX).value(), -1);
    }

    void utf8Texts()
    {
        ValueWriter w;
        w.text(QStringLiteral("Zoë")).comma().number(0.75).endLine();
        QCOMPARE(w.data(), QByteArray("\"Zo\xc3\xab\",.75\r\n"));
        ValueReader in(w.data());
        QCOMPARE(in.next().value(), QStringLiteral("Zoë"));
    }
};

QTEST_GUILESS_MAIN(TestValueCodec)
#include "tst_valuecodec.moc"
