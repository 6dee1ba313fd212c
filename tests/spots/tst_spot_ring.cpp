// The spot ring, the label text of a call, and the spot board: storing a
// spot and its spot-list row in one step.

#include "spots/spot_board.h"
#include "support/fakes.h"

#include <QTest>

using namespace pal;
using pal::test::FakeClock;

namespace {

// Inserts each row at the front, so rows[0] is the newest, and counts band map redraws. Its
// PacketResize does nothing.
struct RecordingDisplay : SpotListDisplay {
    std::vector<SpotRow> rows;
    int redraws = 0;
    void addSpotRow(const SpotRow &row) override { rows.insert(rows.begin(), row); }
    void DisplayBandMapLabels() override { ++redraws; }
    void PacketResize() override {}
};

// The stored entries that are not dropped.
int liveCount(const SpotRing &ring)
{
    // Empty slots must read as dropped too: after two live stores into a fresh ring the count is
    // 2, not 49.
    int n = 0;
    for (int slot = 0; slot < SpotRing::Size; ++slot)
        n += ring[slot].dropped() ? 0 : 1;
    return n;
}

} // namespace

class TstSpotRing : public QObject {
    Q_OBJECT
private slots:
    void label_data();
    void label();
    void storeShiftsAndDropsPrevious();
    void fiftyFirstPushesOldestOut();
    void slotZeroTakesPartInTheDrop();
    void dropClick();
    void boardStoresAndListsTogether();
    void boardIgnoresNonNumericFrequency();
    void rowColumns_data();
    void rowColumns();
    void bandMapRedrawnOnlyWhenShown();
};

void TstSpotRing::label_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << "W1AW" << "W1";
    QTest::newRow("prefix before slash") << "KH6/W1AW" << "KH6";
    QTest::newRow("location after slash") << "W1AW/KH6" << "KH6";
    // A digit after the slash joins the call's first letter, so W1AW/4 gives W4. A non-digit
    // suffix is cut to at most two characters.
    QTest::newRow("call area digit") << "W1AW/4" << "W4";
    QTest::newRow("portable") << "W1AW/P" << "P";
    QTest::newRow("QRP cut to last digit position") << "W1AW/QRP" << "QR";
    QTest::newRow("trailing slash") << "W1AW/" << "";
    QTest::newRow("no digit") << "ABCD" << "ABCD";
    // Expected empty, like the trailing slash case, while ABCD with no digit stays whole.
    QTest::newRow("two characters") << "W1" << "";
    QTest::newRow("two-digit call") << "9A1ABC" << "9A1";
    QTest::newRow("empty") << "" << "";
}

void TstSpotRing::label()
{
    QFETCH(QString, call);
    QTEST(ExtractSpotPrefix(call), "label");
}

void TstSpotRing::storeShiftsAndDropsPrevious()
{
    SpotRing ring;
    const QDateTime t(QDate(2026, 12, 12), QTime(18, 0));
    // Each store shifts the older entries down one slot and puts the newest in slot 49, so W1AW
    // moves to 48.
    ring.store(QStringLiteral("W1AW"), 14.025f, t);
    ring.store(QStringLiteral("K1ABC"), 7.0f, t.addSecs(1));
    QCOMPARE(ring[49].SpotCall, QStringLiteral("K1ABC"));
    QCOMPARE(ring[48].SpotCall, QStringLiteral("W1AW"));
    QCOMPARE(ring[48].SpotLabel, QStringLiteral("W1"));
    QCOMPARE(ring[49].SpotTime, t.addSecs(1));
    // The same call again, in lower case: the previous entry is dropped,
    // not removed.
    ring.store(QStringLiteral("w1aw"), 14.030f, t.addSecs(2));
    QCOMPARE(ring[47].SpotCall, QStringLiteral("W1AW"));
    QCOMPARE(ring[47].SpotFreq, 0.0f);
    QVERIFY(ring[47].dropped());
    QCOMPARE(ring[49].SpotFreq, 14.030f);
    QCOMPARE(liveCount(ring), 2);
    // Slot 0 has never been stored to, so its call is empty and its time is invalid.
    QVERIFY(ring[0].SpotCall.isEmpty());
    QVERIFY(!ring[0].SpotTime.isValid());
}

void TstSpotRing::fiftyFirstPushesOldestOut()
{
    SpotRing ring;
    const QDateTime t(QDate(2026, 12, 12), QTime(18, 0));
    // Fifty-one stores into 50 slots: K1AA is pushed out and K2AA lands in slot 0.
    for (int i = 1; i <= 51; ++i)
        ring.store(QStringLiteral("K%1AA").arg(i), float(i), t);
    QCOMPARE(ring[0].SpotCall, QStringLiteral("K2AA"));
    QCOMPARE(ring[49].SpotCall, QStringLiteral("K51AA"));
    QCOMPARE(liveCount(ring), 50);
}

void TstSpotRing::slotZeroTakesPartInTheDrop()
{
    SpotRing ring;
    const QDateTime t(QDate(2026, 12, 12), QTime(18, 0));
    // W1AW is stored first and then 49 more calls, which carries W1AW down to slot 0, K0AA to slot
    // 1 and K1AA to slot 2.
    ring.store(QStringLiteral("W1AW"), 14.0f, t);
    for (int i = 0; i < 49; ++i)
        ring.store(QStringLiteral("K%1AA").arg(i), 7.0f, t);
    QCOMPARE(ring[0].SpotCall, QStringLiteral("W1AW"));
    // The earlier match is looked for only after the shift, by which point W1AW is gone. Nothing
    // is dropped, and K0AA moves into slot 0.
    ring.store(QStringLiteral("W1AW"), 21.0f, t); // W1AW left the ring in this shift
    QCOMPARE(ring[0].SpotCall, QStringLiteral("K0AA"));
    // K1AA has shifted from slot 1 to slot 0 and is then found there, so slot 0 is searched too.
    ring.store(QStringLiteral("K1AA"), 21.0f, t); // K1AA now sits in slot 0
    QCOMPARE(ring[0].SpotCall, QStringLiteral("K1AA"));
    QVERIFY(ring[0].dropped());
    // Only the one previous entry is dropped, so a call shows once on a map.
    int shown = 0;
    for (int i = 0; i < SpotRing::Size; ++i)
        shown += (ring[i].SpotCall == QLatin1String("K1AA") && !ring[i].dropped()) ? 1 : 0;
    QCOMPARE(shown, 1);
}

void TstSpotRing::dropClick()
{
    SpotRing ring;
    ring.store(QStringLiteral("W1AW"), 14.0f, QDateTime::currentDateTime());
    const quint64 rev = ring.revision();
    // Dropping bumps the revision. Only slots 0 to 49 are acted on, and the test expects 50 and -1
    // to pass without failing.
    ring.drop(49);
    QVERIFY(ring[49].dropped());
    QVERIFY(ring.revision() > rev);
    ring.drop(50); // outside: ignored
    ring.drop(-1);
}

void TstSpotRing::boardStoresAndListsTogether()
{
    FakeClock clock;
    RecordingDisplay display;
    // The country function gives Japan only for JA1ABC and an empty name otherwise.
    SpotBoard board(clock, [&]() -> SpotListDisplay * { return &display; },
                    [](const QString &call) { return call == QLatin1String("JA1ABC") ? QStringLiteral("Japan") : QString(); });
    QVERIFY(board.BandMapSpots(QStringLiteral("JA1ABC"), QStringLiteral("14025.0"),
                               QStringLiteral("de K1TTT:     14025.0  JA1ABC       cq cq    1845Z\r\nnext")));
    // The frequency given in kHz, 14025.0, is stored as 14.025 and listed as "14.025". The time
    // comes from the clock's localNow.
    QCOMPARE(board.ring()[49].SpotFreq, 14.025f);
    QCOMPARE(board.ring()[49].SpotTime, clock.localNow());
    QCOMPARE(display.rows.size(), size_t(1));
    QCOMPARE(display.rows[0].frequency, QStringLiteral("14.025"));
    QCOMPARE(display.rows[0].qth, QStringLiteral("Japan"));
    QCOMPARE(display.rows[0].status, QString());
    // No display yet: the ring still takes the spot.
    SpotBoard lonely(clock, [] { return nullptr; }, {});
    QVERIFY(lonely.BandMapSpots(QStringLiteral("W1AW"), QStringLiteral("7025"), QString()));
    QCOMPARE(lonely.ring()[49].SpotFreq, 7.025f);
}

void TstSpotRing::boardIgnoresNonNumericFrequency()
{
    FakeClock clock;
    RecordingDisplay display;
    SpotBoard board(clock, [&]() -> SpotListDisplay * { return &display; }, {});
    const quint64 rev = board.ring().revision();
    // A non-numeric or empty frequency returns false, leaves the revision unchanged and lists no
    // row.
    QVERIFY(!board.BandMapSpots(QStringLiteral("W1AW"), QStringLiteral("abc"), QStringLiteral("x")));
    QVERIFY(!board.BandMapSpots(QStringLiteral("W1AW"), QString(), QStringLiteral("x")));
    QCOMPARE(board.ring().revision(), rev);
    QVERIFY(display.rows.empty());
}

void TstSpotRing::rowColumns_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("from");
    // The record's fields by their columns (counted from 1).
    QString full(76, QLatin1Char(' '));
    auto put = [&full](int column, const QString &text) { full.replace(column - 1, text.size(), text); };
    put(1, QStringLiteral("de K1TTT:     14025.0  JA1ABC"));
    put(35, QStringLiteral("cq up 2"));
    put(62, QStringLiteral("JA"));
    put(68, QStringLiteral("1845Z"));
    put(73, QStringLiteral("FN42"));
    // The comments column is the spotter field "de K1TTT:" followed by two spaces and the comment
    // text. The time loses its trailing Z.
    QTest::newRow("full record") << full << "de K1TTT:  cq up 2" << "JA" << "1845" << "FN42";
    QTest::newRow("short record") << QStringLiteral("de K1TTT:     14025.0  JA1ABC")
                                  << "de K1TTT:  " << "" << "" << "";
    // The CR falls at column 37, right after "cq". Everything from it on is ignored, so the later
    // columns come out empty even though the full record's text follows.
    QTest::newRow("cut at CR") << QStringLiteral("de K1TTT:     14025.0  JA1ABC     cq\r") + full.mid(40)
                               << "de K1TTT:  cq" << "" << "" << "";
}

void TstSpotRing::rowColumns()
{
    QFETCH(QString, record);
    FakeClock clock;
    RecordingDisplay display;
    SpotBoard board(clock, [&]() -> SpotListDisplay * { return &display; }, {});
    QVERIFY(board.BandMapSpots(QStringLiteral("JA1ABC"), QStringLiteral("14025.0"), record));
    const SpotRow &row = display.rows.at(0);
    QCOMPARE(row.call, QStringLiteral("JA1ABC"));
    QTEST(row.comments, "comments");
    QTEST(row.prefix, "prefix");
    QTEST(row.time, "time");
    QTEST(row.from, "from");
}

void TstSpotRing::bandMapRedrawnOnlyWhenShown()
{
    FakeClock clock;
    RecordingDisplay display;
    SpotBoard board(clock, [&]() -> SpotListDisplay * { return &display; }, {});
    int changes = 0;
    // ringChanged fires on every store, but the band map is redrawn only once
    // setBandMapShown(true) has been called.
    connect(&board, &SpotBoard::ringChanged, this, [&] { ++changes; });
    board.BandMapSpots(QStringLiteral("W1AW"), QStringLiteral("14025"), QString());
    QCOMPARE(display.redraws, 0);
    board.setBandMapShown(true);
    board.BandMapSpots(QStringLiteral("K1AB"), QStringLiteral("14026"), QString());
    QCOMPARE(display.redraws, 1);
    QCOMPARE(changes, 2);
}

QTEST_GUILESS_MAIN(TstSpotRing)
#include "tst_spot_ring.moc"
