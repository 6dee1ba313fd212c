// One helper reads every hexadecimal byte of the program, the rig's command
// and poll strings and the TNC's command character: the edges of each digit
// range, what lies just outside them or only looks like a digit, and texts
// too short or too long for a byte.

#include "shell/hex_digits.h"

#include <QtTest>

using namespace pal;

class TestHexDigits : public QObject {
    Q_OBJECT
private slots:
    void bytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: no byte
        const std::pair<char16_t, int> digits[] = {
            {u'0', 0},  {u'9', 9},  {u'A', 10}, {u'F', 15}, {u'a', 10}, {u'f', 15}, {u'c', 12},
            {u'/', -1}, {u':', -1}, {u'@', -1}, {u'G', -1}, {u'`', -1}, {u'g', -1}, {u' ', -1},
            {u'+', -1}, {u'\uFF21', -1}, {u'\u0663', -1}, {u'\0', -1}};
        for (const auto &[c, value] : digits)
            QTest::addRow("digit U+%04X", unsigned(c)) << QString(QChar(c)) << value;
        QTest::newRow("two digits") << "03" << 3;
        QTest::newRow("highest") << "ff" << 255;
        QTest::newRow("mixed case") << "Fe" << 254;
        QTest::newRow("second no digit") << "1g" << -1;
        QTest::newRow("sign") << "+3" << -1;
        QTest::newRow("blank before") << " 3" << -1;
        QTest::newRow("three digits") << "003" << -1;
        QTest::newRow("prefix") << "0x3" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void bytes()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        const std::optional<quint8> byte = hexByteValue(text);
        QCOMPARE(byte.has_value(), value >= 0);
        if (byte)
            QCOMPARE(int(*byte), value);
    }
};

QTEST_GUILESS_MAIN(TestHexDigits)
#include "tst_hex_digits.moc"
