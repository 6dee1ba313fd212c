/*
 * Tests the contact rate graph. ComputeRateGraph turns a log into a status, one value and one band
 * colour per slot, a value range, and value, time and date labels; the GraphQSO window shows that
 * graph, or a message when the log is too small. The time from the first contact to the last is
 * divided into RateGraph::Slots slots. Each contact's rate is six for every contact in the ten
 * minutes up to and including it. Values between contacts are ramped and averaged over seven
 * slots. Contacts are placed by their parsed timestamps, so log order and unreadable times do not
 * change the result.
 */
#include "records/rate_graph.h"
#include "records/ui/graph_qso.h"
#include "shell/session.h"
#include "support/fakes.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace pal;

namespace {
// Band colours in 0xRRGGBB form, as the graph is expected to give them.
constexpr Rgb Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, Yellow = 0xFFFF00, Cyan = 0x80FFFF;

// Builds a CW contact at noon UTC plus the given seconds, with date and time written as yyyy/MM/dd
// and hh:mm:ss.
ContactRecord contact(int secsAfterNoon, const char *band, const QDate &day = QDate(2026, 9, 12))
{
    ContactRecord r;
    r.setLogCall(QStringLiteral("Q4XRB"));
    const QDateTime t = QDateTime(day, QTime(12, 0), Qt::UTC).addSecs(secsAfterNoon);
    r.setLogDate(t.toString(QStringLiteral("yyyy/MM/dd")));
    r.setLogTime(t.toString(QStringLiteral("hh:mm:ss")));
    r.setLogMode(QStringLiteral("CW"));
    r.setLogBand(QString::fromLatin1(band));
    return r;
}

// 1500 seconds from the first contact to the last: one slot per second.
std::vector<ContactRecord> fixture()
{
    // Rates from the ten-minute count: 6, 12, 18 and 24 for the first four contacts; 18 at 700 s,
    // since 120 s and 130 s fall within 600 s of it; 6 at 1400 s; and 12 at 1500 s.
    return {contact(0, "40"),   contact(60, "40"),  contact(120, "20"), contact(130, "160"),
            contact(700, "6"),  contact(1400, "15"), contact(1500, "80")};
}
} // namespace

class TestRateGraph : public QObject {
    Q_OBJECT
private slots:
    void seriesOfASmallLog()
    {
        const RateGraph g = ComputeRateGraph(fixture(), RgbBlack);
        QCOMPARE(g.status, RateGraph::Status::Drawn);
        // Indices run from 0 through Slots, and the last contact falls on index Slots.
        QCOMPARE(int(g.value.size()), RateGraph::Slots + 1);
        const std::vector<double> &v = g.value;
        // The curve starts at 6; the mean holds the first contact up for six
        // slots after a gap.
        QCOMPARE(v[0], 0.0);
        QCOMPARE(v[1], 6.0);
        QCOMPARE(v[2], 0.0);
        QCOMPARE(v[6], 0.0);
        QCOMPARE(v[7], 6.0);
        QCOMPARE(v[8], 0.0);
        // A ramp of 15 slots from 0 up to the second contact's 12, then the
        // 7-slot mean over the ramp's last values.
        QCOMPARE(v[44], 0.0);
        QCOMPARE(v[52], (0.8 + 1.6 + 2.4 + 3.2 + 4.0 + 4.8 + 5.6) / 7);
        // Slots 54 to 60 hold 7.2 up to 12 in steps of 0.8 (12/15), so their mean is 67.2 / 7 =
        // 9.6.
        QCOMPARE(v[60], 9.6);
        QCOMPARE(v[66], 12.0);
        QCOMPARE(v[67], 0.0);
        // Gap of 9 slots between rates 18 and 24: the ramp starts at the
        // slot before it.
        QCOMPARE(v[121], 108.0 / 7);
        // From 18 at slot 121 to 24 at slot 130 the ramp climbs 2/3 per slot, so slots 124 to 130
        // (20 up to 24) average 154 / 7 = 22.
        QCOMPARE(v[130], 22.0);
        QCOMPARE(v[133], 23.0);
        QCOMPARE(v[136], 24.0);
        QCOMPARE(v[137], 0.0);
        // The fifth contact has the third and fourth within 10 minutes.
        QCOMPARE(v[706], 18.0);
        // Slot 1406 holds the sixth contact's 6, because no other contact falls in its ten
        // minutes.
        QCOMPARE(v[1406], 6.0);
        // The last contact's 12 ramps in over 15 slots, like the second contact's, giving 9.6
        // again.
        QCOMPARE(v[1500], 9.6);
        QCOMPARE(g.min, 0.0);
        // min and max span the curve, from 0 to 24.
        QCOMPARE(g.max, 24.0);

        QCOMPARE(g.valueLabels.size(), RateGraph::ValueLabels);
        QCOMPARE(g.valueLabels.first(), QStringLiteral("0.0"));
        // Value labels step by 1.5 from 0.0 to 24.0.
        QCOMPARE(g.valueLabels.at(1), QStringLiteral("1.5"));
        QCOMPARE(g.valueLabels.last(), QStringLiteral("24.0"));
        QCOMPARE(g.timeLabels.size(), RateGraph::TimeLabels);
        QCOMPARE(g.timeLabels.first(), QStringLiteral("12:00"));
        // Time labels divide the span evenly over 14 gaps. Label 7 lies at 750 s, which is
        // 12:12:30, shown as 12:12.
        QCOMPARE(g.timeLabels.at(7), QStringLiteral("12:12"));
        QCOMPARE(g.timeLabels.last(), QStringLiteral("12:25"));
        // Dates read MM/dd.
        QCOMPARE(g.dateLabels.at(7), QStringLiteral("09/12"));
    }

    void bandStrip_data()
    {
        QTest::addColumn<bool>("white");
        QTest::addColumn<int>("slot");
        QTest::addColumn<Rgb>("color");
        QTest::newRow("first contact") << false << 1 << Red;
        QTest::newRow("held up by the mean, no band before") << false << 7 << RgbBlack;
        QTest::newRow("ramp after a zero") << false << 50 << RgbBlack;
        QTest::newRow("band runs on through the mean") << false << 66 << Red;
        QTest::newRow("zero slot keeps the background") << false << 80 << RgbBlack;
        QTest::newRow("band runs on through a ramp") << false << 125 << Green;
        // On black, 160 m contacts draw white. On white, they take the colour of the band already
        // running: 20 m, green, from slot 120.
        QTest::newRow("160 m white on black") << false << 130 << RgbWhite;
        QTest::newRow("160 m runs on") << false << 136 << RgbWhite;
        // Bands without a colour of their own, such as 6 m, draw yellow.
        QTest::newRow("6 m is Other") << false << 700 << Yellow;
        QTest::newRow("15 m") << false << 1400 << Cyan;
        QTest::newRow("80 m") << false << 1500 << Blue;
        QTest::newRow("white: no band before") << true << 7 << RgbWhite;
        QTest::newRow("white: 160 m takes the running band") << true << 130 << Green;
        QTest::newRow("white: which runs on") << true << 136 << Green;
        QTest::newRow("white: zero slot") << true << 80 << RgbWhite;
    }
    void bandStrip()
    {
        QFETCH(bool, white);
        QFETCH(int, slot);
        QFETCH(Rgb, color);
        // Each row recomputes the whole graph for its background.
        const RateGraph g = ComputeRateGraph(fixture(), white ? RgbWhite : RgbBlack);
        QCOMPARE(g.color[size_t(slot)], color);
    }

    void contactsInOneSlot()
    {
        // 3000 seconds: two seconds a slot. 101 s lies half-way between
        // slots 50 and 51 and goes to the even one, with 100 s; the later
        // contact in log order sets the rate and the band. A contact in the
        // first contact's second goes to slot 0 and is never drawn.
        std::vector<ContactRecord> log{contact(0, "40"),  contact(0, "10"),   contact(100, "40"), contact(101, "20"),
                                       contact(103, "15"), contact(2000, "40"), contact(3000, "40")};
        // 103 s maps to slot 51.5 and, like the half at 101 s, goes to the even slot, 52.
        const RateGraph g = ComputeRateGraph(log, RgbBlack);
        QCOMPARE(g.status, RateGraph::Status::Drawn);
        QCOMPARE(g.value[0], 0.0);
        QCOMPARE(g.value[1], 6.0);
        QCOMPARE(g.color[1], Red);
        // Slot 50 holds the fourth contact's 24 at the top of a ramp up from
        // slot 35; the fifth contact (103 s) goes to slot 52.
        QCOMPARE(g.value[50], (14.4 + 16 + 17.6 + 19.2 + 20.8 + 22.4 + 24) / 7);
        // Slot 51 averages slots 45 to 51: the ramp's last six values and the 24 held at slot 51.
        QCOMPARE(g.value[51], (16 + 17.6 + 19.2 + 20.8 + 22.4 + 24 + 24) / 7);
        QCOMPARE(g.color[50], Green);
    }

    void logOutOfTimeOrder()
    {
        // Contacts entered after the contest stand at the end of the log.
        std::vector<ContactRecord> log = fixture();
        // Moving the first two contacts to the end leaves the graph unchanged, because contacts
        // are placed by time.
        std::rotate(log.begin(), log.begin() + 2, log.end());
        const RateGraph sorted = ComputeRateGraph(fixture(), RgbBlack);
        const RateGraph g = ComputeRateGraph(log, RgbBlack);
        QCOMPARE(g.status, RateGraph::Status::Drawn);
        QCOMPARE(g.value, sorted.value);
        QCOMPARE(g.color, sorted.color);
        QCOMPARE(g.timeLabels, sorted.timeLabels);
    }

    void timesAfterTheContestAndUnreadableOnes()
    {
        std::vector<ContactRecord> log = fixture();
        // "hh:mm" of a contact typed after the contest: 12:25 is the last.
        log.back().setLogTime(QStringLiteral("12:25"));
        ContactRecord bad = contact(10, "40");
        bad.setLogDate(QStringLiteral("2026/13/40"));
        // A record with month 13 and one with an unreadable time are inserted. Both are left out,
        // so the values equal the plain log's.
        log.insert(log.begin() + 1, bad);
        bad.setLogDate(QStringLiteral("2026/09/12"));
        bad.setLogTime(QStringLiteral("noon"));
        log.insert(log.begin() + 1, bad);
        const RateGraph g = ComputeRateGraph(log, RgbBlack);
        const RateGraph plain = ComputeRateGraph(fixture(), RgbBlack);
        QCOMPARE(g.value, plain.value);
        QVERIFY(ContactTimestamp(contact(0, "40")).has_value());
        // A time without seconds reads as 12:25:00 UTC, the same moment as 1500 s after noon.
        QCOMPARE(*ContactTimestamp(log.back()), QDateTime(QDate(2026, 9, 12), QTime(12, 25), Qt::UTC));
    }

    void notEnoughToDraw()
    {
        std::vector<ContactRecord> log = fixture();
        log.pop_back();
        // Six contacts are below the seven needed, and no labels are made.
        QCOMPARE(ComputeRateGraph(log, RgbBlack).status, RateGraph::Status::TooFewContacts);
        QVERIFY(ComputeRateGraph(log, RgbBlack).timeLabels.isEmpty());

        // Seven contacts within the first second: nothing to spread over time.
        std::vector<ContactRecord> burst(7, contact(0, "40"));
        const RateGraph g = ComputeRateGraph(burst, RgbBlack);
        QCOMPARE(g.status, RateGraph::Status::NoSpan);
        // With no time span, all 15 time labels read the same time, and no values or value labels
        // are made.
        QCOMPARE(g.timeLabels, QStringList(15, QStringLiteral("12:00")));
        QVERIFY(g.valueLabels.isEmpty());
        QVERIFY(g.value.empty());
    }

    void bandColours()
    {
        QCOMPARE(RateGraphBandColor(QStringLiteral("160")), RgbWhite);
        // 10 m draws magenta. 2 m and an empty band fall back to yellow, like 6 m.
        QCOMPARE(RateGraphBandColor(QStringLiteral("10")), Rgb(0xFF00FF));
        QCOMPARE(RateGraphBandColor(QStringLiteral("2")), Yellow);
        QCOMPARE(RateGraphBandColor(QString()), Yellow);
    }

    void windowDrawsAndSwitchesBackground()
    {
        test::TempTree tree;
        test::FakeDialogs dialogs;
        test::FakeClock clock;
        Session session({tree.work(), tree.documents(), tree.documents()}, dialogs, clock);
        for (const ContactRecord &r : fixture())
            session.log.addRecord(r);

        GraphQSO w(session);
        // A log that can be drawn shows no message.
        QVERIFY(dialogs.shown.empty());
        QCOMPARE(w.graph().status, RateGraph::Status::Drawn);
        // Label 16 is the top value label, 24.0, and label 14 is the last time label.
        QCOMPARE(w.lblY[16]->text(), QStringLiteral("24.0"));
        QCOMPARE(w.lblTime[14]->text(), QStringLiteral("12:25"));
        QCOMPARE(w.lblDate[0]->text(), QStringLiteral("09/12"));
        // The button names the background currently shown, which is black at first.
        QCOMPARE(w.Command1->text(), QStringLiteral("Black Background"));
        QVERIFY(w.lblBnd[0]->isHidden() && w.lblBnd[6]->isHidden() && !w.lblBnd[1]->isHidden());
        const QImage black = w.grab().toImage();
        // A corner pixel shows the background colour.
        QCOMPARE(black.pixelColor(2, 2), QColor(Qt::black));

        // Each toggle recomputes the graph. The 160 m slot 130 turns green on white and back to
        // white on black, and the label text takes the opposite colour to the background.
        w.Command1_Click();
        QVERIFY(w.whiteBackground());
        QCOMPARE(w.Command1->text(), QStringLiteral("White Background"));
        QCOMPARE(w.graph().color[130], Green);
        QCOMPARE(w.lblY[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(w.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
        w.Command1_Click();
        QVERIFY(!w.whiteBackground());
        QCOMPARE(w.lblY[0]->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(w.graph().color[130], RgbWhite);
    }

    void windowWithSixContacts()
    {
        test::TempTree tree;
        test::FakeDialogs dialogs;
        test::FakeClock clock;
        Session session({tree.work(), tree.documents(), tree.documents()}, dialogs, clock);
        for (int i = 0; i < 6; ++i)
            session.log.addRecord(fixture()[size_t(i)]);
        GraphQSO w(session);
        // Six contacts bring up one message with this title and text, and the labels keep their
        // placeholder text.
        QCOMPARE(dialogs.titles(), QStringList{QStringLiteral("Not Enough Contacts to Graph.")});
        QCOMPARE(dialogs.shown.front().text,
                 QStringLiteral("The graph will not display with less than 7 contacts.  The graph becomes more "
                                "meaningful as several hours of contest logging are accumulated."));
        QCOMPARE(w.lblTime[0]->text(), QStringLiteral("00:00"));
        QCOMPARE(w.lblDate[0]->text(), QStringLiteral("MM/DD"));
        QCOMPARE(w.lblY[3]->text(), QStringLiteral("0"));
        w.grab(); // draws the frame without a curve
    }
};

QTEST_MAIN(TestRateGraph)
#include "tst_rate_graph.moc"
