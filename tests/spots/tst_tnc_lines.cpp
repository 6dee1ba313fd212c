/*
 * Tests TncLineCutter, which turns text arriving in reads of any size into whole lines ending in
 * LF. feed returns the lines that a read completes and keeps the rest. pending then shows the last
 * LF seen followed by the unfinished text, as the table's third column traces. A line past MaxLine
 * is dropped up to the next LF, and reset forgets a half line.
 */
#include "spots/tnc_lines.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace pal;

class TestTncLines : public QObject {
    Q_OBJECT
private slots:
    void cutsLines_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("pending");
        // Even the first line, with no LF before it, comes out whole; pending keeps only the LF
        // that ended it.
        QTest::newRow("first line counts") << QStringList{"DX de A:  14025.0  K1ABC\r\n"}
                                           << QStringList{"DX de A:  14025.0  K1ABC\r\n"} << "\n";
        QTest::newRow("split inside a line") << QStringList{"DX de A: 140", "25.0 K1ABC\n"}
                                             << QStringList{"DX de A: 14025.0 K1ABC\n"} << "\n";
        // With no LF the text waits, and pending is the remembered LF followed by the three
        // characters.
        QTest::newRow("no LF yet") << QStringList{"abc"} << QStringList{} << "\nabc";
        QTest::newRow("two lines in one read") << QStringList{"one\ntwo\nthr"}
                                               << QStringList{"one\n", "two\n"} << "\nthr";
        QTest::newRow("empty lines") << QStringList{"\n\n"} << QStringList{"\n", "\n"} << "\n";
        QTest::newRow("short reads wait") << QStringList{"a", "\n"} << QStringList{"a\n"} << "\n";
    }
    void cutsLines()
    {
        QFETCH(QStringList, reads);
        QFETCH(QStringList, lines);
        QFETCH(QString, pending);
        TncLineCutter cutter;
        QStringList got;
        for (const QString &r : reads)
            got += cutter.feed(r);
        QCOMPARE(got, lines);
        QCOMPARE(cutter.pending(), pending);
    }

    void textBeforeTheFirstLfIsDroppedAfterAGarbageLine()
    {
        TncLineCutter cutter;
        // MaxLine + 10 characters without an LF give no line, and even the remembered LF goes, so
        // pending is empty.
        QVERIFY(cutter.feed(QString(TncLineCutter::MaxLine + 10, QLatin1Char('x'))).isEmpty());
        QCOMPARE(cutter.pending(), QString());
        // The rest of the overlong line goes; the next whole line counts.
        QCOMPARE(cutter.feed(QStringLiteral("yy\nDX ok\n")), QStringList{"DX ok\n"});
    }

    void resetForgetsAHalfLine()
    {
        TncLineCutter cutter;
        // A half spot line is pending when reset runs; without reset its "7001" would prefix the
        // next line.
        cutter.feed(QStringLiteral("DX de OLD: 7001"));
        cutter.reset();
        QCOMPARE(cutter.feed(QStringLiteral("DX de NEW\n")), QStringList{"DX de NEW\n"});
    }

    void aStreamCutAtRandomPlacesGivesTheSameLines()
    {
        QString stream;
        QStringList expected;
        // Forty spot lines ending in CRLF, each also kept as the expected output.
        for (int i = 0; i < 40; ++i) {
            const QString line = QStringLiteral("DX de SP%1:     %2.0  K%3ABC   cq\r\n")
                                     .arg(i).arg(14000 + i).arg(i % 10);
            stream += line;
            expected << line;
        }
        auto *rng = QRandomGenerator::global();
        // Thirty rounds, each with a fresh cutter and pieces of 1 to 60 characters, must give the
        // same 40 lines whatever the cut points.
        for (int round = 0; round < 30; ++round) {
            TncLineCutter cutter;
            QStringList got;
            for (int at = 0; at < stream.size();) {
                const int n = 1 + int(rng->bounded(60));
                got += cutter.feed(stream.mid(at, n));
                at += n;
            }
            QCOMPARE(got, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestTncLines)
#include "tst_tnc_lines.moc"
