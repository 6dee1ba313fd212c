// Cluster text: the spot test and columns, numbers, cutting a stream into
// lines, Telnet negotiation, and the receive log's bounds and duplicates.

#include "spots/cluster_line.h"

#include <QTest>

using namespace pal;

// Each X_data() slot fills named columns and rows; QTest then runs slot X once per row, which
// reads its row with QFETCH or checks it with QTEST.
class TstClusterLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void numeric_data();
    void numeric();
    void linesJoinAcrossReads_data();
    void linesJoinAcrossReads();
    void shownPromptEndsBeforeASpot_data();
    void shownPromptEndsBeforeASpot();
    void overlongLineIsCut();
    void telnetNegotiationRemoved_data();
    void telnetNegotiationRemoved();
    void controlCharactersLeftOut();
    void trimKeepsLast9000();
    void duplicateSearchLooksAtTail();
};

void TstClusterLine::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("spot");
    QTest::addColumn<QString>("kHz");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("record");

    // record is the line from "de" on, line end included; kHz and call are taken from it as
    // written.
    QTest::newRow("standard") << "DX de K1TTT:     14025.0  JA1ABC       cq cq                          1845Z\r\n"
                              << true << "14025.0" << "JA1ABC"
                              << "de K1TTT:     14025.0  JA1ABC       cq cq                          1845Z\r\n";
    QTest::newRow("with locator") << "DX de W3LPL:      7003.5  DL1ABC       599 tnx                  1846Z FN20"
                                  << true << "7003.5" << "DL1ABC"
                                  << "de W3LPL:      7003.5  DL1ABC       599 tnx                  1846Z FN20";
    QTest::newRow("two-digit kHz") << "DX de VE7CC:        50.1  XE1ABC       es                       1847Z"
                                   << true << "50.1" << "XE1ABC"
                                   << "de VE7CC:        50.1  XE1ABC       es                       1847Z";
    QTest::newRow("three-digit kHz") << "DX de G4ABC:       144.3  ON4XYZ       ms                       1848Z"
                                     << true << "144.3" << "ON4XYZ"
                                     << "de G4ABC:       144.3  ON4XYZ       ms                       1848Z";
    QTest::newRow("160 m, four digits") << "DX de W1XX:       1830.5  VP2MAA       559                      0412Z"
                                        << true << "1830.5" << "VP2MAA"
                                        << "de W1XX:       1830.5  VP2MAA       559                      0412Z";
    QTest::newRow("2 m in kHz, six digits") << "DX de DL1AB:    144300.0  OK1ABC       tropo JO60>JN79         1850Z JO60"
                                            << true << "144300.0" << "OK1ABC"
                                            << "de DL1AB:    144300.0  OK1ABC       tropo JO60>JN79         1850Z JO60";
    QTest::newRow("two decimals") << "DX de N2XX:     28025.00  ZS6ABC       up 1" << true << "28025.00" << "ZS6ABC"
                                  << "de N2XX:     28025.00  ZS6ABC       up 1";
    // The mark is matched without regard to case, while the call keeps its lower case.
    QTest::newRow("lower-case mark and comment")
        << "dx de k1abc:     21025.0  w1aw/kh6     tnx qso                  1849Z" << true << "21025.0" << "w1aw/kh6"
        << "de k1abc:     21025.0  w1aw/kh6     tnx qso                  1849Z";
    // The call stops before the CR LF even when the line ends right after it.
    QTest::newRow("short line: no line end in the call")
        << "DX de K1ABC:      3525.0  K5XYZ\r\n" << true << "3525.0" << "K5XYZ" << "de K1ABC:      3525.0  K5XYZ\r\n";
    QTest::newRow("mixed case mark") << "Dx de K1ABC:      3525.0  K5XYZ" << true << "3525.0" << "K5XYZ"
                                     << "de K1ABC:      3525.0  K5XYZ";
    QTest::newRow("not a spot") << "WWV de W0MU <18>:   SFI=70, A=5, K=1" << false << "" << "" << "";
    QTest::newRow("login prompt") << "login: " << false << "" << "" << "";
    // A line that starts as a spot but is too short still counts as one, with kHz and call empty;
    // "DX" alone, having no record, does not.
    QTest::newRow("short spot: empty fields") << "DX de K1AB: 14" << true << "" << "" << "de K1AB: 14";
    QTest::newRow("just DX has no record") << "DX" << false << "" << "" << "";
    QTest::newRow("empty") << "" << false << "" << "" << "";
}

void TstClusterLine::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, spot);
    const auto s = parseClusterSpotLine(line);
    QCOMPARE(s.has_value(), spot);
    // For non-spots the other columns are not checked.
    if (!spot)
        return;
    // QTEST compares against the current row's column of that name.
    QTEST(s->kHz, "kHz");
    QTEST(s->call, "call");
    QTEST(s->record, "record");
}

void TstClusterLine::numeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Accepted: plain decimals with an optional sign and at most one point, with surrounding
    // blanks ignored; refused: commas, a second point, "inf", exponents and a bare sign.
    QTest::newRow("decimal") << "14025.0" << true << 14025.0;
    QTest::newRow("integer") << "7003" << true << 7003.0;
    QTest::newRow("blanks") << "  1830.5 " << true << 1830.5;
    QTest::newRow("sign") << "-5" << true << -5.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("comma") << "14025,0" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("sign only") << "+" << false << 0.0;
}

void TstClusterLine::numeric()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const auto v = numericValue(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QTEST(*v, "value");
}

void TstClusterLine::linesJoinAcrossReads_data()
{
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("pending");
    // Lines come out ending in CR LF whatever ending they had, joined across reads, while an
    // unfinished line waits in pending().
    QTest::newRow("split inside a line") << QStringList{"DX de K1A:  14025", ".0  W1AW\r\n"}
                                         << QStringList{"DX de K1A:  14025.0  W1AW\r\n"} << "";
    QTest::newRow("several lines in one read")
        << QStringList{"one\r\ntwo\r\nthree\r\n"} << QStringList{"one\r\n", "two\r\n", "three\r\n"} << "";
    // A CR ending one read and an LF starting the next yield one line, not an extra empty one.
    QTest::newRow("CR LF split between reads") << QStringList{"one\r", "\ntwo\r\n"}
                                               << QStringList{"one\r\n", "two\r\n"} << "";
    QTest::newRow("LF only and CR only") << QStringList{"a\nb\rc\n"} << QStringList{"a\r\n", "b\r\n", "c\r\n"}
                                         << "";
    QTest::newRow("partial waits") << QStringList{"login: "} << QStringList{} << "login: ";
    QTest::newRow("empty lines skipped") << QStringList{"\r\n\r\n\nx\r\n"} << QStringList{"x\r\n"} << "";
}

void TstClusterLine::linesJoinAcrossReads()
{
    QFETCH(QStringList, reads);
    LineAssembler a;
    QStringList got;
    for (const QString &r : reads)
        got += a.feed(r);
    QTEST(got, "lines");
    QTEST(a.pending(), "pending");
}

// One read from the stream, and whether the source showed what was left
// waiting after it (a prompt) or held it back (a possible spot start).
struct Read {
    QString text;
    // Defaults to shown, so rows write {text} for a prompt and {text, false} for a piece held
    // back.
    bool shown = true;
};

void TstClusterLine::shownPromptEndsBeforeASpot_data()
{
    const QString spot = QStringLiteral("DX de K1A:       14025.0  W1AW         cq  1845Z\r\n");
    QTest::addColumn<QList<Read>>("reads");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("pending");
    // After a shown prompt, a read that starts with a DX mark ends the prompt as a line of its
    // own, with CR LF added.
    QTest::newRow("a spot line in its own read after a prompt")
        << QList<Read>{{"login: "}, {spot}} << QStringList{"login: \r\n", spot} << "";
    QTest::newRow("lower-case mark") << QList<Read>{{"login: "}, {"dx de K1A\r\n"}}
                                     << QStringList{"login: \r\n", "dx de K1A\r\n"} << "";
    QTest::newRow("the spot's end still to come")
        << QList<Read>{{"login: "}, {"DX de K1A:  140"}} << QStringList{"login: \r\n"} << "DX de K1A:  140";
    // The lone "D" is held back, not shown, and the "X de" that follows completes the mark, so the
    // prompt is still split off.
    QTest::newRow("the mark split across reads")
        << QList<Read>{{"login: "}, {"D", false}, {"X de K1A\r\n"}} << QStringList{"login: \r\n", "DX de K1A\r\n"}
        << "";
    // Shown text not followed by a mark keeps growing, so both parts of the prompt join into one
    // line.
    QTest::newRow("a prompt shown in two parts")
        << QList<Read>{{"K1ABC de "}, {"NODE >"}, {spot}} << QStringList{"K1ABC de NODE >\r\n", spot} << "";
    QTest::newRow("two prompts, then spots in one read")
        << QList<Read>{{"login: "}, {"DX de A\r\nDX de B\r\n"}}
        << QStringList{"login: \r\n", "DX de A\r\n", "DX de B\r\n"} << "";
    QTest::newRow("other text continues the prompt")
        << QList<Read>{{"login: "}, {"K1ABC\r\n"}} << QStringList{"login: K1ABC\r\n"} << "";
    // The held "D" turns out to start "Dave", so it joins the prompt instead.
    QTest::newRow("a word with a D continues the prompt")
        << QList<Read>{{"Name: "}, {"D", false}, {"ave\r\n"}} << QStringList{"Name: Dave\r\n"} << "";
    // Only a mark at the start of the new read splits; the "DX" inside "K1DX" does not.
    QTest::newRow("DX later in the continued line")
        << QList<Read>{{"login: "}, {"K1DX\r\n"}} << QStringList{"login: K1DX\r\n"} << "";
    // Nothing was shown here, so the later "DX" joins the waiting text.
    QTest::newRow("a spot start held back is joined")
        << QList<Read>{{"DX de K1A: ", false}, {"DX\r\n"}} << QStringList{"DX de K1A: DX\r\n"} << "";
    // A mark in the same read as the prompt does not split it.
    QTest::newRow("DX in the same read as the prompt")
        << QList<Read>{{"login: DX de K1A\r\n"}} << QStringList{"login: DX de K1A\r\n"} << "";
    // The read's own line end closes the prompt, and no empty line is produced.
    QTest::newRow("a line end after the prompt") << QList<Read>{{"login: "}, {"\r\n" + spot}}
                                                 << QStringList{"login: \r\n", spot} << "";
}

void TstClusterLine::shownPromptEndsBeforeASpot()
{
    QFETCH(QList<Read>, reads);
    LineAssembler a;
    QStringList got;
    for (const Read &r : reads) {
        got += a.feed(r.text);
        // markShown() follows a read only when the source displayed the waiting text, which is
        // what lets a later mark split it off.
        if (r.shown)
            a.markShown();
    }
    QTEST(got, "lines");
    QTEST(a.pending(), "pending");
}

void TstClusterLine::overlongLineIsCut()
{
    LineAssembler a;
    // Ten more characters than MaxLine with no line end at all.
    const QStringList got = a.feed(QString(LineAssembler::MaxLine + 10, QLatin1Char('x')));
    QCOMPARE(got.size(), 1);
    // The cut line carries MaxLine characters plus the CR LF every assembled line ends with; the
    // other 10 stay pending.
    QCOMPARE(got.first().size(), LineAssembler::MaxLine + 2);
    QCOMPARE(a.pending().size(), 10);
}

void TstClusterLine::telnetNegotiationRemoved_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QByteArray>("text");
    // Telnet command bytes: IAC starts each command, DO and WILL take one option byte, and SB
    // opens a sub-negotiation that IAC SE closes.
    const char IAC = char(255), DO = char(253), WILL = char(251), SB = char(250), SE = char(240);
    QTest::newRow("plain") << QList<QByteArray>{"login: "} << QByteArray("login: ");
    QTest::newRow("option requests")
        << QList<QByteArray>{QByteArray("ab") + IAC + DO + char(1) + IAC + WILL + char(3) + "cd"} << QByteArray("abcd");
    // The sequence is split after IAC and after DO, so the filter must keep its state from one
    // filter() call to the next.
    QTest::newRow("split sequence")
        << QList<QByteArray>{QByteArray("ab") + IAC, QByteArray() + DO, QByteArray() + char(24) + "cd"}
        << QByteArray("abcd");
    // Everything from IAC SB to IAC SE is dropped, the option bytes included.
    QTest::newRow("sub-negotiation") << QList<QByteArray>{QByteArray("x") + IAC + SB + char(24) + char(1) + IAC + SE + "y"}
                                     << QByteArray("xy");
    // A doubled IAC stands for one data byte of 255 and is kept as one.
    QTest::newRow("escaped 255") << QList<QByteArray>{QByteArray("a") + IAC + IAC + "b"}
                                 << (QByteArray("a") + IAC + "b");
}

void TstClusterLine::telnetNegotiationRemoved()
{
    QFETCH(QList<QByteArray>, reads);
    TelnetFilter f;
    QByteArray out;
    for (const QByteArray &r : reads)
        out += f.filter(r);
    QTEST(out, "text");
}

void TstClusterLine::controlCharactersLeftOut()
{
    // The explicit length of 23 keeps the embedded NUL; BEL, NUL and DEL are dropped while CR, LF
    // and tab stay.
    QCOMPARE(bytesToText(QByteArray("DX de K1A:\x07\x07 ok\x00\x7f\r\n\tend", 23)),
             QStringLiteral("DX de K1A: ok\r\n\tend"));
    QCOMPARE(bytesToText(QByteArray("Caf\xe9")), QStringLiteral("Caf\u00e9")); // one byte, one character
}

void TstClusterLine::trimKeepsLast9000()
{
    QString log(10000, QLatin1Char('a'));
    // At 10000 characters the log is within bounds: trim() returns false and changes nothing.
    QVERIFY(!receive_log::trim(log));
    QCOMPARE(log.size(), 10000);
    log += QLatin1Char('b');
    // One character over, trim() cuts to the last 9000, which end with the 'b' just added.
    QVERIFY(receive_log::trim(log));
    QCOMPARE(log.size(), 9000);
    QVERIFY(log.endsWith(QLatin1Char('b')));
}

void TstClusterLine::duplicateSearchLooksAtTail()
{
    const QString line = QStringLiteral("DX de K1A:  14025.0  W1AW\r\n");
    QString log = QStringLiteral("head\r\n") + line;
    // The 27-character line ends a 33-character log, well inside the searched tail.
    QVERIFY(receive_log::isDuplicate(log, line));
    QVERIFY(receive_log::isDuplicate(log, line.toLower())); // case ignored
    log += QString(800, QLatin1Char('x'));
    // 800 more characters push the line out of the tail that is searched.
    QVERIFY(!receive_log::isDuplicate(log, line));
    // The search starts at position L - 800 (counted from 1).
    QString edge = line + QString(800 - line.size() + 1, QLatin1Char('y'));
    QCOMPARE(edge.size(), 801);
    QVERIFY(receive_log::isDuplicate(edge, line));
    // At 802 characters the search starts at position 2, one past the line's start, so the line is
    // no longer found.
    edge += QLatin1Char('y');
    QVERIFY(!receive_log::isDuplicate(edge, line));
    // An empty line is not taken as a duplicate here.
    QVERIFY(!receive_log::isDuplicate(log, QString()));
}

QTEST_GUILESS_MAIN(TstClusterLine)
#include "tst_cluster_line.moc"
