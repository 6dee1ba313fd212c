/*
 * Tests the two keyer settings files: CW.txt with 18 values (nine messages, port, speed, two
 * texts, word space, keying option, parallel address, echo, repeat) and wave2.txt with 13 values
 * (nine wave files, PTT port, PTT line, repeat, parallel address). Each value sits on its own CR
 * LF line; texts are quoted, while the keying option, echo and PTT line are bare numbers. Files
 * are read either by the free Load functions into a record or by KeyerSettings, which also sets
 * CwKeyingOption. The load result reports ok, missing, valuesRead, replaced and a message naming
 * the file. Values outside their set fall back to defaults and reading continues, but a damaged
 * line stops the reading there.
 */
#include "shell/keyer_settings.h"
#include "support/fakes.h"

#include <QDir>
#include <QtTest>

using namespace pal;

namespace {
// Every value, the last included, is followed by CR LF, which is the line ending the loaders are
// tested with.
QByteArray lines(const QList<QByteArray> &values)
{
    QByteArray out;
    for (const QByteArray &v : values)
        out += v + "\r\n";
    return out;
}

// CW.txt with every value given, F1 to F9 named "M1" to "M9".
QList<QByteArray> cwValues()
{
    QList<QByteArray> v;
    for (int i = 1; i <= 9; ++i)
        v << "\"M" + QByteArray::number(i) + "\"";
    v << "\"2\"" << "\"25\"" << "\"F10 TEXT\"" << "\"F11 TEXT\"" << "\"-2\"" << "3" << "\"&H278\"" << "1" << "\"4.5\"";
    return v;
}
} // namespace

class TestKeyerSettings : public QObject {
    Q_OBJECT
private slots:
    void designValuesAsWritten()
    {
        QByteArray expected;
        for (int i = 0; i < 9; ++i)
            expected += "\"\"\r\n";
        expected += "\"0\"\r\n\"13\"\r\n\"\"\r\n\"\"\r\n\"0\"\r\n0\r\n\"&H378\"\r\n0\r\n\"0\"\r\n";
        // A default record writes its design values: empty messages, speed 13, keying option 0,
        // address &H378 and repeat 0.
        QCOMPARE(formatCwSettings(CwSettingsRecord()), expected);

        QByteArray phone;
        for (int i = 0; i < 9; ++i)
            phone += "\"\"\r\n";
        phone += "\"0\"\r\n0\r\n\"0\"\r\n\"&H378\"\r\n";
        QCOMPARE(formatPhoneSettings(PhoneSettingsRecord()), phone);
    }

    void roundTrip()
    {
        test::TempTree tree;
        CwSettingsRecord cw;
        for (int i = 0; i < CwSettingsRecord::MessageCount; ++i)
            cw.Messages[size_t(i)] = QStringLiteral("CQ, TEST %1 $ * ^ !").arg(i);
        cw.KeyingPort = QStringLiteral("3");
        cw.Speed = QStringLiteral("28");
        cw.WordSpace = QStringLiteral("-8");
        cw.KeyingOption = 5;
        cw.ParallelAddress = QStringLiteral("&H3BC");
        cw.EchoOnLogWindow = 1;
        cw.RepeatSeconds = QStringLiteral("2.5");
        QVERIFY(SaveCwSettings(tree.work(), cw));
        CwSettingsRecord cwBack;
        const auto r = LoadCwSettings(tree.work(), cwBack);
        QVERIFY2(r.ok, qPrintable(r.message));
        // 18 values counts the nine messages plus the nine settings that follow them.
        QCOMPARE(r.valuesRead, 18);
        QCOMPARE(cwBack, cw);

        PhoneSettingsRecord phone;
        for (int i = 0; i < 9; ++i)
            phone.WaveFiles[size_t(i)] = QStringLiteral("/home/op/waves/cq, %1.wav").arg(i + 1);
        phone.PttPort = QStringLiteral("2");
        phone.PttLine = 1;
        phone.RepeatSeconds = QStringLiteral("6");
        phone.ParallelAddress = QStringLiteral("&H278");
        QVERIFY(SavePhoneSettings(tree.work(), phone));
        PhoneSettingsRecord phoneBack;
        QVERIFY(LoadPhoneSettings(tree.work(), phoneBack).ok);
        QCOMPARE(phoneBack, phone);

        // No line chosen is written as an empty line, which reads back as RTS.
        phone.PttLine = PhoneSettingsRecord::NoPttLine;
        QVERIFY(SavePhoneSettings(tree.work(), phone));
        // Save writes the lower-case name wave2.txt, and the empty line sits between the quoted
        // port "2" and the repeat "6".
        QVERIFY(tree.read(QStringLiteral("work/wave2.txt")).contains("\"2\"\r\n\r\n\"6\""));
        QVERIFY(LoadPhoneSettings(tree.work(), phoneBack).ok);
        QCOMPARE(phoneBack.PttLine, 0);
    }

    void shippedFiles()
    {
        KeyerSettings keyer;
        // PAL_DATA_DIR is supplied by the build and names the folder holding the files shipped
        // with the program.
        const QString data = QStringLiteral(PAL_DATA_DIR);
        const auto phone = keyer.loadPhone(data);
        QVERIFY2(phone.ok, qPrintable(phone.message));
        QCOMPARE(phone.valuesRead, 13);
        const auto cw = keyer.loadCw(data);
        QVERIFY2(cw.ok, qPrintable(cw.message));
        QCOMPARE(cw.valuesRead, 18);
        QVERIFY(keyer.cw.Messages[0].startsWith(QLatin1String("CQ KMQP")));
        QVERIFY(keyer.cw.Messages[1].contains(QLatin1Char('^')));
        QCOMPARE(keyer.CwKeyingOption, quint8(0)); // no keying until the operator chooses a line
        // The shipped files are stored with CR LF line ends.
        QFile f(data + QStringLiteral("/CW.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // 18 CR LF pairs and 18 line feeds means every line ends in CR LF and there is no bare LF.
        QCOMPARE(bytes.count("\r\n"), 18);
        QCOMPARE(bytes.count('\n'), 18);
    }

    void cwFileValues_data()
    {
        QTest::addColumn<int>("line");       // 1-based line to replace, 0 for none
        QTest::addColumn<QByteArray>("value"); // its new text
        QTest::addColumn<int>("keep");       // lines kept (the file is cut after them), 0 for all
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("valuesRead");
        QTest::addColumn<QString>("f9");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("keyingOption"); // the option in effect afterwards

        // A full file reads 18 values, and its keying option 3 replaces the 1 that was set before
        // loading.
        QTest::newRow("whole file") << 0 << QByteArray() << 0 << true << 18 << "M9" << "25" << 3;
        // An empty F9 is given a built-in text, but it is not listed in replaced, as the check
        // below shows.
        QTest::newRow("empty F9") << 9 << QByteArray("\"\"") << 0 << true << 18 << "VVV DE " << "25" << 3;
        QTest::newRow("cut after line 10") << 0 << QByteArray() << 10 << false << 10 << "M9" << "13" << 1;
        QTest::newRow("cut after line 15") << 0 << QByteArray() << 15 << false << 15 << "M9" << "25" << 3;
        // A value outside its set takes its default; the reading goes on.
        QTest::newRow("keying option text") << 15 << QByteArray("\"RTS\"") << 0 << true << 18 << "M9" << "25" << 0;
        QTest::newRow("keying option 300") << 15 << QByteArray("300") << 0 << true << 18 << "M9" << "25" << 0;
        QTest::newRow("keying option 4 is not offered") << 15 << QByteArray("4") << 0 << true << 18 << "M9" << "25" << 0;
        QTest::newRow("echo 2") << 17 << QByteArray("2") << 0 << true << 18 << "M9" << "25" << 3;
        QTest::newRow("repeat not a number") << 18 << QByteArray("\"abc\"") << 0 << true << 18 << "M9" << "25" << 3;
        QTest::newRow("repeat negative") << 18 << QByteArray("\"-1\"") << 0 << true << 18 << "M9" << "25" << 3;
        QTest::newRow("repeat of a minute") << 18 << QByteArray("\"60\"") << 0 << true << 18 << "M9" << "25" << 3;
        // A speed that is not a number takes the design 13 and its line is listed in replaced; an
        // unterminated quote on the same line instead ends the reading with 10 values.
        QTest::newRow("speed not a number") << 11 << QByteArray("\"fast\"") << 0 << true << 18 << "M9" << "13" << 3;
        // A damaged line ends the reading there.
        QTest::newRow("speed line damaged") << 11 << QByteArray("\"25") << 0 << false << 10 << "M9" << "13" << 1;
        QTest::newRow("two values on a line") << 9 << QByteArray("\"M9\",\"x\"") << 0 << false << 8 << "" << "13" << 1;
    }
    void cwFileValues()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, value);
        QFETCH(int, keep);
        QFETCH(bool, ok);
        QFETCH(int, valuesRead);
        QFETCH(QString, f9);
        QFETCH(QString, speed);
        QFETCH(int, keyingOption);

        test::TempTree tree;
        QList<QByteArray> values = cwValues();
        if (line > 0)
            values[line - 1] = value;
        if (keep > 0)
            values = values.mid(0, keep);
        tree.write(QStringLiteral("work/CW.txt"), lines(values));

        KeyerSettings keyer;
        // Starting at 1 rather than 0 separates an option left untouched by a short file (stays 1)
        // from one reset to the default (0).
        keyer.CwKeyingOption = 1; // in effect before the file is read
        const auto r = keyer.loadCw(tree.work());
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.valuesRead, valuesRead);
        QVERIFY(!r.missing);
        if (!ok)
            QVERIFY(r.message.contains(QLatin1String("CW.txt")));
        // replaced holds the changed line only when the load succeeded and the new value was not
        // an empty string; an empty string falls back without being reported.
        QCOMPARE(r.replaced, ok && line > 0 && !value.startsWith("\"\"") ? QList<int>{line} : QList<int>{});
        QCOMPARE(keyer.cw.Messages[8], f9);
        QCOMPARE(keyer.cw.Speed, speed);
        QCOMPARE(int(keyer.CwKeyingOption), keyingOption);
        // Values read before a failure stay; the rest keep their design values.
        QCOMPARE(keyer.cw.Messages[0], QStringLiteral("M1"));
        // RepeatSeconds is the last line, so any early stop leaves its design value "0".
        if (valuesRead < 18)
            QCOMPARE(keyer.cw.RepeatSeconds, QStringLiteral("0"));
    }

    void pttLine_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("pttLine");
        QTest::newRow("empty is RTS") << QByteArray("") << true << 0;
        QTest::newRow("DTR") << QByteArray("1") << true << 1;
        QTest::newRow("parallel") << QByteArray("2") << true << 2;
        // Any PTT line other than 1 or 2, quoted text included, reads as 0 (RTS) without failing
        // the load.
        QTest::newRow("unknown line is RTS") << QByteArray("7") << true << 0;
        QTest::newRow("text is RTS") << QByteArray("\"DTR\"") << true << 0;
        // An unterminated quote ends the reading on this line, so PttLine keeps the 1 set before
        // loading and the repeat after it stays at "0".
        QTest::newRow("damaged line ends the reading") << QByteArray("\"1") << false << 1;
    }
    void pttLine()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        QFETCH(int, pttLine);
        test::TempTree tree;
        QList<QByteArray> values;
        for (int i = 0; i < 9; ++i)
            values << "\"f" + QByteArray::number(i) + ".wav\"";
        values << "\"1\"" << value << "\"3\"" << "\"&H378\"";
        // The upper-case name must still be found; the lookup ignores letter case, as
        // oneFileWhateverTheCase also checks for CW.txt.
        tree.write(QStringLiteral("work/WAVE2.TXT"), lines(values));
        PhoneSettingsRecord phone;
        phone.PttLine = 1;
        const auto r = LoadPhoneSettings(tree.work(), phone);
        QCOMPARE(r.ok, ok);
        QCOMPARE(phone.PttLine, pttLine);
        QCOMPARE(phone.WaveFiles[8], QStringLiteral("f8.wav"));
        QCOMPARE(phone.RepeatSeconds, ok ? QStringLiteral("3") : QStringLiteral("0"));
    }

    void missingFile()
    {
        test::TempTree tree;
        KeyerSettings keyer;
        const auto r = keyer.loadCw(tree.work());
        QVERIFY(!r.ok);
        QVERIFY(r.missing);
        QCOMPARE(r.valuesRead, 0);
        QVERIFY(r.message.contains(QLatin1String("CW.txt")));
        QCOMPARE(keyer.cw, CwSettingsRecord());
        QVERIFY(!keyer.loadPhone(tree.work()).ok);
    }

    void oneFileWhateverTheCase()
    {
        // A file called cw.txt is read, and saving rewrites it instead of
        // making a second file.
        test::TempTree tree;
        tree.write(QStringLiteral("work/cw.txt"), lines(cwValues()));
        CwSettingsRecord cw;
        QVERIFY(LoadCwSettings(tree.work(), cw).ok);
        cw.Speed = QStringLiteral("30");
        QVERIFY(SaveCwSettings(tree.work(), cw));
        // A single cw.txt after saving shows the save rewrote the existing file under its own case
        // instead of adding CW.txt.
        QCOMPARE(QDir(tree.work()).entryList(QDir::Files), QStringList{QStringLiteral("cw.txt")});
        CwSettingsRecord back;
        QVERIFY(LoadCwSettings(tree.work(), back).ok);
        QCOMPARE(back.Speed, QStringLiteral("30"));
    }

    void repeatInterval_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<int>("ms"); // -1: not usable
        // Empty counts as 0 ms, and fractions are scaled to milliseconds (2.5 gives 2500).
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("fraction") << "2.5" << 2500;
        QTest::newRow("nearest ms") << "59.9" << 59900;
        // Negative values, text and a comma as decimal separator are all rejected (nullopt), which
        // value_or maps to -1 here.
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("text") << "abc" << -1;
        QTest::newRow("comma") << "2,5" << -1;
    }
    void repeatInterval()
    {
        QFETCH(QString, seconds);
        QFETCH(int, ms);
        QCOMPARE(repeatIntervalMs(seconds).value_or(-1), ms);
    }
};

QTEST_GUILESS_MAIN(TestKeyerSettings)
#include "tst_keyer_settings.moc"
