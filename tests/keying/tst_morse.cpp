/*
 * Data-driven QtTest checks for the Morse keying helpers: the character-to-element table, the
 * adjustable word space, parsing of the speed and word-space fields, the function-key-to-message
 * map and wildcard expansion in CW messages. Each `_data` slot adds rows, and QtTest runs the slot
 * of the same name once per row, which reads the columns with QFETCH. Element strings are written
 * one character per unit, with 1 for key down and 0 for key up.
 */
#include "keying/morse.h"

#include <QtTest>

using namespace pal;

class TestMorse : public QObject {
    Q_OBJECT
private slots:
    void elementTable_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("elements");
        // Dot "10", then dash "1110", then "00" to end the character gives "10111000".
        QTest::newRow("A") << "A" << "10111000";
        QTest::newRow("E") << "E" << "1000";
        QTest::newRow("T") << "T" << "111000";
        QTest::newRow("Q") << "Q" << "1110111010111000";
        QTest::newRow("0") << "0" << "1110111011101110111000";
        QTest::newRow("5") << "5" << "101010101000";
        QTest::newRow("lower case") << "q" << "1110111010111000";
        // Space is eight silent units, the word space that wordSpace adjusts.
        QTest::newRow("space") << " " << "00000000";
        QTest::newRow(".") << "." << "10111010111010111000";
        QTest::newRow(",") << "," << "1110111010101110111000";
        QTest::newRow("?") << "?" << "101011101110101000";
        QTest::newRow("/") << "/" << "1110101011101000";
        // The "-" row and the "=" row expect the same pattern.
        QTest::newRow("- is BT") << "-" << "1110101010111000";
        QTest::newRow("=") << "=" << "1110101010111000";
        QTest::newRow("[ AR") << "[" << "1011101011101000";
        QTest::newRow("] SK") << "]" << "101010111010111000";
        QTest::newRow("; KN") << ";" << "111010111011101000";
        QTest::newRow("backslash CL") << "\\" << "111010111010101110101000";
        // A character with no sign gives an empty string, not a placeholder.
        QTest::newRow("! commits, no sign") << "!" << "";
        QTest::newRow("$") << "$" << "";
        QTest::newRow("apostrophe") << "'" << "";
        // A Latin-1 letter outside the table also gives nothing.
        QTest::newRow("umlaut") << QString(QChar(0xE4)) << "";
    }
    void elementTable()
    {
        QFETCH(QString, character);
        QFETCH(QString, elements);
        QCOMPARE(MorseElementTable(character.at(0)), elements);
    }

    void everyEntryFollowsTheRule()
    {
        // Every character with a sign, looked for over the whole of Latin-1
        // (a letter's lower case is sent as its capital).
        QString all;
        // Lower-case letters are skipped so that a letter and its capital count once.
        for (char16_t u = 0; u < 256; ++u) {
            if (!(u >= u'a' && u <= u'z') && !MorseElementTable(QChar(u)).isEmpty())
                all += QChar(u);
        }
        // 47 is the number of signed characters in Latin-1 with the small letters left out, space
        // included.
        QCOMPARE(all.size(), 47);
        for (QChar c : all) {
            const QString e = MorseElementTable(c);
            // Each sign's last element ends in 0, and the "00" after it makes "000"; space's eight
            // zeros also pass.
            QVERIFY2(e.endsWith(QLatin1String("000")), qPrintable(QString(c)));
            if (c == QLatin1Char(' '))
                continue;
            // only "10" and "1110" groups, then "00"
            QString body = e.chopped(2);
            // "1110" must be removed before "10", since "10" ends every "1110": removing "10"
            // first turns "1110" into "11" and the check would fail.
            body.replace(QLatin1String("1110"), QString()).replace(QLatin1String("10"), QString());
            QVERIFY2(body.isEmpty(), qPrintable(QString(c)));
        }
    }

    void wordSpace_data()
    {
        QTest::addColumn<int>("adjustment");
        QTest::addColumn<int>("spaceUnits");
        QTest::newRow("0") << 0 << 8;
        // The adjustment is added to the eight units: -4 leaves 4, +2 gives 10.
        QTest::newRow("-4") << -4 << 4;
        QTest::newRow("-8") << -8 << 0;
        QTest::newRow("+2") << 2 << 10;
    }
    void wordSpace()
    {
        QFETCH(int, adjustment);
        QFETCH(int, spaceUnits);
        QCOMPARE(morseElementsWithSpace(QLatin1Char(' '), adjustment), QString(spaceUnits, QLatin1Char('0')));
        // other characters never change
        QCOMPARE(morseElementsWithSpace(QLatin1Char('E'), adjustment), QStringLiteral("1000"));
    }

    void fieldsAsNumbers()
    {
        // A unit is 1.2e9 ns divided by the speed: 1.2e9 / 13 = 92307692.3, truncated to 92307692.
        QCOMPARE(unitLengthNs(13), qint64(92307692));
        QCOMPARE(unitLengthNs(30), qint64(40000000));
        // Zero and negative speeds give the same value as 1 wpm.
        QCOMPARE(unitLengthNs(0), qint64(1200000000)); // never divides by zero
        QCOMPARE(unitLengthNs(-3), qint64(1200000000));

        QCOMPARE(cwSpeedWpm("13"), std::optional<double>(13));
        // Numbers below 1 come back as 1, and text that is not a number gives no value.
        QCOMPARE(cwSpeedWpm("0"), std::optional<double>(1));
        QCOMPARE(cwSpeedWpm("-4"), std::optional<double>(1));
        QVERIFY(!cwSpeedWpm(""));
        QVERIFY(!cwSpeedWpm("fast"));

        QCOMPARE(cwSpeedStep("13", +1), std::optional<QString>("14"));
        QCOMPARE(cwSpeedStep("13", -1), std::optional<QString>("12"));
        // Stepping stays at 1 or above, and a fraction is kept: 12.5 + 1 gives "13.5".
        QCOMPARE(cwSpeedStep("1", -1), std::optional<QString>("1"));
        QCOMPARE(cwSpeedStep("0", +1), std::optional<QString>("1"));
        QCOMPARE(cwSpeedStep("12.5", +1), std::optional<QString>("13.5"));
        QVERIFY(!cwSpeedStep("x", +1));

        QCOMPARE(cwWordSpace("0"), 0);
        QCOMPARE(cwWordSpace("2"), 2);
        // The word space stops at -8, which leaves no space units; empty or non-numeric text gives
        // 0.
        QCOMPARE(cwWordSpace("-12"), -8);
        QCOMPARE(cwWordSpace(""), 0);
        QCOMPARE(cwWordSpace("wide"), 0);
    }

    void messageIndex_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("index");
        // Codes 112 to 120 give index code minus 112; 124 gives 9 and 122 gives 10, while 121 and
        // 123 give no index.
        QTest::newRow("F1") << 112 << 0;
        QTest::newRow("F9") << 120 << 8;
        QTest::newRow("F10 as 124") << 124 << 9;
        QTest::newRow("F11") << 122 << 10;
        QTest::newRow("121") << 121 << -1;
        QTest::newRow("F12") << 123 << -1;
        QTest::newRow("letter") << 65 << -1;
    }
    void messageIndex()
    {
        QFETCH(int, keyCode);
        QFETCH(int, index);
        QCOMPARE(cwMessageIndex(keyCode).value_or(-1), index);
    }

    void wildcards_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("county");
        QTest::addColumn<QString>("expected");
        // "$" takes the trimmed call, "*" the report, "#" is removed and "^" takes the abbreviated
        // county.
        QTest::newRow("call") << "$ TU" << " K1ABC " << "" << "" << "K1ABC TU";
        QTest::newRow("599 is 5NN") << "UR *" << "" << "599" << "" << "UR 5NN";
        QTest::newRow("empty is 5NN") << "UR *" << "" << "" << "" << "UR 5NN";
        QTest::newRow("579") << "UR *" << "" << "579" << "" << "UR 579";
        // Only the untrimmed "599" or an empty report becomes 5NN.
        QTest::newRow("compared before trimming") << "UR *" << "" << " 599" << "" << "UR 599";
        QTest::newRow("# removed") << "A # B" << "" << "" << "" << "A  B";
        QTest::newRow("$$ on empty call") << "$$" << "" << "" << "" << "";
        // Text put in for a wildcard is not expanded again.
        QTest::newRow("$ inside the call once") << "$ $" << "A$B" << "" << "" << "A$B A$B";
        QTest::newRow("* inside the call kept") << "$ *" << "A*B" << "579" << "" << "A*B 579";
        QTest::newRow("$ inside the report kept") << "*" << "K1ABC" << "5$9" << "" << "5$9";
        QTest::newRow("county abbreviated") << "^ ^" << "" << "" << " GRANITE " << "GRN GRN";
        QTest::newRow("county unknown") << "^" << "" << "" << "LAKE" << "LAKE";
        QTest::newRow("no county") << "CO ^" << "" << "" << "" << "CO ";
        QTest::newRow("order of passes") << "$ # * ^" << "W1AW" << "" << "GRANITE" << "W1AW  5NN GRN";
    }
    void wildcards()
    {
        QFETCH(QString, message);
        QFETCH(QString, call);
        QFETCH(QString, report);
        QFETCH(QString, county);
        QFETCH(QString, expected);
        int calls = 0;
        const CountyAbbreviator abbreviate = [&calls](const QString &name) {
            ++calls;
            return name == QLatin1String("GRANITE") ? QStringLiteral("GRN") : name;
        };
        QCOMPARE(expandCwWildcards(message, {call, report, county}, abbreviate), expected);
        // The abbreviator runs once per "^" when the trimmed county is not empty, and never
        // otherwise.
        QCOMPARE(calls, county.trimmed().isEmpty() ? 0 : int(message.count(QLatin1Char('^'))));
    }
};

QTEST_GUILESS_MAIN(TestMorse)
#include "tst_morse.moc"
