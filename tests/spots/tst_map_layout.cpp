/*
 * Checks the pure layout functions behind the band map and spectrum map: age colours, tick text
 * rounding, UTC tooltips, band map and spectrum layouts, the spot zoom and hit testing. Each case
 * builds a SpotRing through helpers that store spots with ages counted back from a fixed Now. It
 * then calls layoutBandMap or layoutSpectrum with hand-made geometry and compares tick texts,
 * label slots, lines and rectangles. Labels come out newest slot first, so expected slot lists run
 * downward from 49. The zoom, the rules that stop the label pass and the handling of slot 0 are
 * each pinned from several sides.
 */
#include "spots/map_layout.h"

#include <QtTest>

using namespace pal;

namespace {

// Fixed reference time; every spot age and expected tooltip time is counted back from it, so no
// test reads the real clock.
const QDateTime Now(QDate(2026, 3, 14), QTime(12, 0, 0));

// One spot as a test row gives it: call, frequency in MHz and age in seconds before Now.
struct Spot {
    QString call;
    float mhz;
    int ageSeconds;
};

// Stores spots oldest first, so the last one ends in slot 49.
SpotRing ringOf(const QList<Spot> &spots)
{
    SpotRing ring;
    for (const Spot &s : spots)
        ring.store(s.call, s.mhz, Now.addSecs(-s.ageSeconds));
    return ring;
}

// A 1000-pixel line from x 20 to 1020 at y 50 in a window 1000 high, so the 0.004 height gap is 4
// pixels: labels end at y 46, ticks start at y 54, and tick k is centred at 20 + 250k.
BandMapGeometry bandGeometry()
{
    BandMapGeometry g;
    g.x1 = 20;
    g.x2 = 1020;
    g.y = 50;
    g.labelSize = QSizeF(40, 16);
    g.tickSize = QSizeF(41, 16);
    g.windowHeight = 1000;
    return g;
}

SpectrumGeometry spectrumGeometry()
{
    SpectrumGeometry g;
    for (int b = 0; b < SpectrumLines; ++b)
        g.lines[b] = {24, 608, 24.0 + 40 * b};
    g.labelSize = QSizeF(40, 12);
    g.tickSize = QSizeF(41, 12);
    g.windowHeight = 453;
    return g;
}

// Turns the five tick strings returned by bandMapTicks into a list comparable with the layout's
// ticks.
QStringList texts(const std::array<QString, 5> &t)
{
    return QStringList(t.begin(), t.end());
}

// Spectrum ticks are stored five per line in line order, so line b owns entries 5b to 5b+4.
QStringList tickTexts(const SpectrumLayout &l, int line)
{
    QStringList out;
    for (int k = 0; k < 5; ++k)
        out << l.ticks[5 * line + k].text;
    return out;
}

// Label slots in layout order, which the expected lists follow: newest slot first.
QList<int> slotsOf(const QList<MapLabel> &labels)
{
    QList<int> out;
    for (const MapLabel &l : labels)
        out << l.slot;
    return out;
}

// A full ring with the given frequencies in the given slots; the other
// slots hold dropped entries (frequency 0).
using SlotFreqs = QList<QPair<int, float>>;
// Fills all SpotRing::Size slots, so no slot is left unused; only the listed slots carry a nonzero
// frequency, and every slot gets its own call and an age of 10 seconds.
SpotRing ringWithSlots(const SlotFreqs &spots)
{
    SpotRing ring;
    for (int slot = 0; slot < SpotRing::Size; ++slot) {
        float mhz = 0;
        for (const auto &s : spots)
            if (s.first == slot)
                mhz = s.second;
        ring.store(QStringLiteral("S%1S").arg(slot), mhz, Now.addSecs(-10));
    }
    return ring;
}

} // namespace

class TestMapLayout : public QObject {
    Q_OBJECT
private slots:
    // Ages in seconds: below 600, including a negative age for a spot time after Now, is pale
    // yellow; 600 is already white; 1800 and 3599 are grey; at 3600 no colour is returned.
    void ageColours_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<int>("colour"); // -1: not shown
        QTest::newRow("in the future") << qint64(-30) << int(mapRgb(255, 255, 128));
        QTest::newRow("fresh") << qint64(599) << int(mapRgb(255, 255, 128));
        QTest::newRow("ten minutes") << qint64(600) << int(mapRgb(255, 255, 255));
        QTest::newRow("half an hour") << qint64(1800) << int(mapRgb(192, 192, 192));
        QTest::newRow("just under an hour") << qint64(3599) << int(mapRgb(192, 192, 192));
        QTest::newRow("an hour") << qint64(3600) << -1;
    }
    void ageColours()
    {
        QFETCH(qint64, age);
        QFETCH(int, colour);
        // An empty optional means the spot is too old to show; it is mapped to -1 so one column
        // covers both cases.
        const auto c = spotAgeColour(age);
        QCOMPARE(c ? int(*c) : -1, colour);
    }

    // Three decimals, with exact halves going to the even digit: 14.0875 goes up to 14.088 and
    // 14.0625 down to 14.062; zero prints as .000 with no leading digit.
    void tickTextRounding_data()
    {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 7.075 << "7.075";
        QTest::newRow("half, odd digit up") << 14.0875 << "14.088";
        QTest::newRow("half, even digit stays") << 14.2625 << "14.262";
        QTest::newRow("exact half of a binary fraction") << 14.0625 << "14.062";
        // A quarter of the way across 10.1f to 10.15f as floats; this lies a little above 10.1125,
        // so it rounds up to 10.113 and does not drop to the even 2.
        QTest::newRow("just above half") << double(10.1f) + 0.25 * (double(10.15f) - double(10.1f)) << "10.113";
        QTest::newRow("zero") << 0.0 << ".000";
    }
    void tickTextRounding()
    {
        QFETCH(double, mhz);
        QFETCH(QString, text);
        QCOMPARE(tickText(mhz), text);
    }

    void tooltipShowsUtc_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("tooltip");
        // The offset in hours is added to the spot time: 09:15 + 5 h gives 14:15 and 09:15 - 4.5 h
        // gives 04:45. Call, frequency and time are separated by two spaces.
        QTest::newRow("UTC+5") << 5.0 << "K1ABC  14.025  14:15:00";
        QTest::newRow("UTC-4.5") << -4.5 << "K1ABC  14.025  04:45:00";
    }
    void tooltipShowsUtc()
    {
        QFETCH(double, offset);
        QFETCH(QString, tooltip);
        SpotEntry e;
        e.SpotCall = QStringLiteral("K1ABC");
        e.SpotFreq = 14.025f;
        e.SpotTime = QDateTime(QDate(2026, 3, 14), QTime(9, 15, 0));
        QCOMPARE(spotTooltip(e, offset), tooltip);
    }

    // Ticks split the shown range into four equal steps. With two distinct spot frequencies
    // strictly inside the band, the range shrinks to 0.001 MHz below the lowest and above the
    // highest: 14.001 and 14.079 give 14.000 to 14.080.
    void bandMap_data()
    {
        QTest::addColumn<QList<Spot>>("spots");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QList<int>>("shown"); // slots, newest first

        const QStringList band40{"7.000", "7.075", "7.150", "7.225", "7.300"};
        const QStringList band20{"14.000", "14.088", "14.175", "14.262", "14.350"};
        QTest::newRow("empty 40 m") << QList<Spot>{} << "40" << band40 << QList<int>{};
        QTest::newRow("two spots zoom 20 m")
            << QList<Spot>{{"K1ABC", 14.001f, 60}, {"W1AW", 14.079f, 30}} << "20"
            << QStringList{"14.000", "14.020", "14.040", "14.060", "14.080"} << QList<int>{49, 48};
        // Equal frequencies give no spread, so the full band stays.
        QTest::newRow("same frequency twice keeps the band")
            << QList<Spot>{{"K1ABC", 14.025f, 60}, {"W1AW", 14.025f, 30}} << "20" << band20 << QList<int>{49, 48};
        QTest::newRow("one spot keeps the band") << QList<Spot>{{"K1ABC", 7.010f, 60}} << "40" << band40
                                                 << QList<int>{49};
        // Only the newer of two spots with one call is labelled.
        QTest::newRow("the same call again shows once")
            << QList<Spot>{{"K1ABC", 7.010f, 60}, {"K1ABC", 7.020f, 30}} << "40" << band40 << QList<int>{49};
        // Spots an hour or more old still widen the zoom, so the scale spans 7.010 to 7.030, yet
        // only NEW in slot 49 gets a label.
        QTest::newRow("an hour old ends the pass")
            << QList<Spot>{{"OLD1", 7.010f, 5000}, {"OLD2", 7.020f, 3600}, {"NEW", 7.030f, 10}} << "40"
            << QStringList{"7.009", "7.015", "7.020", "7.026", "7.031"} << QList<int>{49};
        // B1B is old but on 20 m, so it does not stop the pass: C1C in slot 49 and A1A in slot 47
        // are labelled, and the zoom spans only the two 40 m spots.
        QTest::newRow("other bands do not end the pass")
            << QList<Spot>{{"A1A", 7.010f, 100}, {"B1B", 14.020f, 9000}, {"C1C", 7.050f, 10}} << "40"
            << QStringList{"7.009", "7.020", "7.030", "7.041", "7.051"} << QList<int>{49, 47};
        // Spots exactly on 7.0 and 7.3 count as outside the band: no labels and no zoom.
        QTest::newRow("band edges are outside") << QList<Spot>{{"A1A", 7.0f, 10}, {"B1B", 7.3f, 10}} << "40"
                                                << band40 << QList<int>{};
        QTest::newRow("6 m") << QList<Spot>{{"A1A", 50.125f, 10}, {"B1B", 50.313f, 10}} << "6"
                             << QStringList{"50.124", "50.171", "50.219", "50.266", "50.314"} << QList<int>{49, 48};
        // One spot is not enough to zoom, so 2 m keeps its full 144 to 148 MHz scale.
        QTest::newRow("2 m, one spot") << QList<Spot>{{"A1A", 144.2f, 10}} << "2"
                                       << QStringList{"144.000", "145.000", "146.000", "147.000", "148.000"}
                                       << QList<int>{49};
        // An unknown band code gives zero edges, so every tick reads .000 and no spot is labelled.
        QTest::newRow("a band the map does not know")
            << QList<Spot>{{"A1A", 10.12f, 10}} << "30"
            << QStringList{".000", ".000", ".000", ".000", ".000"} << QList<int>{};
        // The code 1.25 gives a 219 to 225 MHz scale.
        QTest::newRow("band code in any case") << QList<Spot>{} << "1.25"
                                               << QStringList{"219.000", "220.500", "222.000", "223.500", "225.000"}
                                               << QList<int>{};
    }
    void bandMap()
    {
        QFETCH(QList<Spot>, spots);
        QFETCH(QString, band);
        QFETCH(QStringList, ticks);
        QFETCH(QList<int>, shown);
        const SpotRing ring = ringOf(spots);
        const BandMapGeometry g = bandGeometry();
        // The last argument is 0, so tooltip times stay as stored; see the 11:50:01 tooltip
        // checked below.
        const BandMapLayout l = layoutBandMap(ring, band, g, Now, 0);
        QStringList got;
        for (const MapTick &t : l.ticks)
            got << t.text;
        QCOMPARE(got, ticks);
        // bandMapTicks must agree with the layout's ticks, so the scale can be worked out without
        // any geometry.
        QCOMPARE(texts(bandMapTicks(ring, band)), ticks);
        QCOMPARE(slotsOf(l.labels), shown);
        for (const MapLabel &m : l.labels) {
            const SpotEntry &e = ring.at(m.slot);
            // The label stands just above the line, centred on its frequency.
            QCOMPARE(m.rect.bottom(), g.y - 0.004 * g.windowHeight);
            // Expected centre by linear interpolation between lo and hi over x1..x2; e.g. 14.001
            // on 14.000..14.080 lies 1/80 of 1000 pixels in, at x 32.5.
            const double x = g.x1 + (e.SpotFreq - l.lo) / (l.hi - l.lo) * (g.x2 - g.x1);
            QVERIFY(qAbs(m.rect.center().x() - x) < 1e-6);
            // Edge spots are excluded and the zoom keeps a 0.001 MHz margin, so every centre falls
            // strictly inside the line.
            QVERIFY(m.rect.center().x() > g.x1 && m.rect.center().x() < g.x2);
            QCOMPARE(m.text, e.SpotLabel);
        }
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(l.ticks[k].rect.top(), g.y + 0.004 * g.windowHeight);
            QCOMPARE(l.ticks[k].rect.center().x(), g.x1 + k * 0.25 * (g.x2 - g.x1));
        }
    }

    // Slot 0 is left out of both the zoom and the labels: its 14.300 lies inside 20 m, yet the
    // ticks run only 14.009 to 14.021 and exactly the 49 other slots are labelled.
    void bandMapLeavesSlotZeroOutOfTheZoom()
    {
        // 50 spots: slot 0 holds 14.300, the rest 14.010 and 14.020.
        SpotRing ring;
        ring.store(QStringLiteral("Z0Z"), 14.300f, Now.addSecs(-100));
        // 49 more stores after Z0Z fill the ring, leaving Z0Z in slot 0, as the next check
        // confirms.
        for (int i = 1; i < SpotRing::Size; ++i)
            ring.store(QStringLiteral("K%1AA").arg(i), i % 2 ? 14.010f : 14.020f, Now.addSecs(-10));
        QCOMPARE(ring.at(0).SpotCall, QStringLiteral("Z0Z"));
        const BandMapLayout l = layoutBandMap(ring, QStringLiteral("20"), bandGeometry(), Now, 0);
        QCOMPARE(l.ticks[0].text, QStringLiteral("14.009"));
        QCOMPARE(l.ticks[4].text, QStringLiteral("14.021"));
        QVERIFY(!slotsOf(l.labels).contains(0));
        QCOMPARE(l.labels.size(), 49);
    }

    void bandMapColoursByAge()
    {
        // Stored oldest first, so labels come out C1C (599 s, yellow), B1B (600 s, white), A1A
        // (1800 s, grey); the tooltip time 11:50:01 is Now minus 599 seconds.
        const SpotRing ring = ringOf({{"A1A", 7.01f, 1800}, {"B1B", 7.02f, 600}, {"C1C", 7.03f, 599}});
        const BandMapLayout l = layoutBandMap(ring, QStringLiteral("40"), bandGeometry(), Now, 0);
        QCOMPARE(l.labels.size(), 3);
        QCOMPARE(l.labels[0].colour, mapRgb(255, 255, 128));
        QCOMPARE(l.labels[1].colour, mapRgb(255, 255, 255));
        QCOMPARE(l.labels[2].colour, mapRgb(192, 192, 192));
        QCOMPARE(l.labels[0].tooltip, QStringLiteral("C1C  7.030  11:50:01"));
    }

    // With an empty ring every line shows its band's full edges. The third 20 m tick reads 14.263
    // here, while the band map reads 14.262 for the same band.
    void spectrumWithoutSpotsShowsTheFixedScales()
    {
        const QStringList table[SpectrumLines] = {
            {"1.800", "1.850", "1.900", "1.950", "2.000"},
            {"3.500", "3.625", "3.750", "3.875", "4.000"},
            {"7.000", "7.075", "7.150", "7.225", "7.300"},
            {"10.100", "10.113", "10.125", "10.137", "10.150"},
            {"14.000", "14.088", "14.175", "14.263", "14.350"},
            {"18.068", "18.093", "18.118", "18.143", "18.168"},
            {"21.000", "21.113", "21.225", "21.338", "21.450"},
            {"24.890", "24.915", "24.940", "24.965", "24.990"},
            {"28.000", "28.425", "28.850", "29.275", "29.700"},
            {"50.000", "51.000", "52.000", "53.000", "54.000"},
            {"144.000", "145.000", "146.000", "147.000", "148.000"},
        };
        const SpectrumGeometry g = spectrumGeometry();
        const SpectrumLayout l = layoutSpectrum(SpotRing(), g, Now, 0);
        for (int b = 0; b < SpectrumLines; ++b) {
            QCOMPARE(tickTexts(l, b), table[b]);
            for (int k = 0; k < 5; ++k) {
                const QRectF r = l.ticks[5 * b + k].rect;
                // 0.004 of the 453-pixel window height puts each tick 1.812 pixels below its line.
                QCOMPARE(r.top(), g.lines[b].y + 0.004 * g.windowHeight);
                QCOMPARE(r.center().x(), g.lines[b].x1 + (g.lines[b].x2 - g.lines[b].x1) * 0.25 * k);
            }
        }
        QVERIFY(l.labels.isEmpty());
    }

    // The zoom works per line with the same 0.001 MHz margin as the band map. Halfway ticks land
    // on the even digit (14.0625 to 14.062, 14.1875 to 14.188), the low edge may fall below the
    // band (1.8005 gives 1.799), and spots of any age count.
    void spectrumZoom_data()
    {
        QTest::addColumn<QList<Spot>>("spots");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("20 m two spots") << QList<Spot>{{"A1A", 14.025f, 10}, {"B1B", 14.075f, 10}} << 4
                                        << QStringList{"14.024", "14.037", "14.050", "14.063", "14.076"};
        QTest::newRow("halfway goes to even") << QList<Spot>{{"A1A", 14.001f, 10}, {"B1B", 14.249f, 10}} << 4
                                              << QStringList{"14.000", "14.062", "14.125", "14.188", "14.250"};
        QTest::newRow("zoom below the band edge")
            << QList<Spot>{{"A1A", 1.8005f, 10}, {"B1B", 1.9f, 10}} << 0
            << QStringList{"1.799", "1.825", "1.850", "1.876", "1.901"};
        QTest::newRow("one spot keeps the band") << QList<Spot>{{"A1A", 28.4f, 10}} << 8
                                                 << QStringList{"28.000", "28.425", "28.850", "29.275", "29.700"};
        // A spot on the band edge is outside the band; only one spot is left inside, so no zoom.
        QTest::newRow("a spot on the edge does not zoom")
            << QList<Spot>{{"A1A", 14.0f, 10}, {"B1B", 14.1f, 10}} << 4
            << QStringList{"14.000", "14.088", "14.175", "14.263", "14.350"};
        QTest::newRow("old spots still zoom") << QList<Spot>{{"A1A", 7.01f, 7200}, {"B1B", 7.02f, 7200}} << 2
                                              << QStringList{"7.009", "7.012", "7.015", "7.018", "7.021"};
        QTest::newRow("6 m") << QList<Spot>{{"A1A", 50.1f, 10}, {"B1B", 50.2f, 10}} << 9
                             << QStringList{"50.099", "50.124", "50.150", "50.175", "50.201"};
        QTest::newRow("2 m") << QList<Spot>{{"A1A", 144.3f, 10}, {"B1B", 145.5f, 10}} << 10
                             << QStringList{"144.299", "144.599", "144.900", "145.201", "145.501"};
    }
    void spectrumZoom()
    {
        QFETCH(QList<Spot>, spots);
        QFETCH(int, line);
        QFETCH(QStringList, ticks);
        const SpectrumLayout l = layoutSpectrum(ringOf(spots), spectrumGeometry(), Now, 0);
        QCOMPARE(tickTexts(l, line), ticks);
        // Other lines keep their fixed edges.
        QCOMPARE(tickTexts(l, line == 2 ? 3 : 2).first(), line == 2 ? QStringLiteral("10.100") : QStringLiteral("7.000"));
    }

    // Each row lists the labelled slots, newest first, and the line each lands on. Spots outside
    // every band or on an edge get no label and do not stop the pass, as A1A in slot 46 shows. An
    // hour-old spot ends the pass even when it lies on no line.
    void spectrumPlacesSpotsOnTheirLines_data()
    {
        QTest::addColumn<QList<Spot>>("spots");
        QTest::addColumn<QList<int>>("slotList");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("30 m, outside every band, on an edge")
            << QList<Spot>{{"A1A", 10.12f, 10}, {"B1B", 5.36f, 10}, {"C1C", 14.0f, 10}, {"D1D", 1.7f, 10}}
            << QList<int>{46} << QList<int>{3};
        QTest::newRow("an hour old ends the pass, on no line too")
            << QList<Spot>{{"A1A", 7.01f, 10}, {"B1B", 5.3f, 3600}, {"C1C", 14.01f, 20}}
            << QList<int>{49} << QList<int>{4};
        QTest::newRow("a slot never used ends the pass")
            << QList<Spot>{{"A1A", 7.01f, 10}, {"B1B", 144.5f, 20}} << QList<int>{49, 48} << QList<int>{10, 2};
        QTest::newRow("same frequency twice, both at one place")
            << QList<Spot>{{"A1A", 21.02f, 10}, {"B1B", 21.02f, 20}} << QList<int>{49, 48} << QList<int>{6, 6};
        // Only slots 49 and 48 are labelled; the earlier A1A entry in slot 47 gets none.
        QTest::newRow("a dropped spot is passed over")
            << QList<Spot>{{"A1A", 7.01f, 10}, {"B1B", 7.02f, 10}, {"A1A", 14.01f, 10}} << QList<int>{49, 48}
            << QList<int>{4, 2};
    }
    void spectrumPlacesSpotsOnTheirLines()
    {
        QFETCH(QList<Spot>, spots);
        QFETCH(QList<int>, slotList);
        QFETCH(QList<int>, lines);
        const SpotRing ring = ringOf(spots);
        const SpectrumGeometry g = spectrumGeometry();
        const SpectrumLayout l = layoutSpectrum(ring, g, Now, 0);
        QCOMPARE(slotsOf(l.labels), slotList);
        QList<int> gotLines;
        for (const MapLabel &m : l.labels) {
            gotLines << m.line;
            const SpectrumLine &line = g.lines[m.line];
            // Spectrum labels sit directly on their line with no height gap, unlike band map
            // labels.
            QCOMPARE(m.rect.bottom(), line.y);
            // Each line's x scale uses its own range from l.ranges, whether zoomed or fixed.
            const BandEdges r = l.ranges[m.line];
            const double x = line.x1 + (ring.at(m.slot).SpotFreq - r.low) / (r.high - r.low) * (line.x2 - line.x1);
            QVERIFY(qAbs(m.rect.center().x() - x) < 1e-6);
        }
        QCOMPARE(gotLines, lines);
        // Two spots on one frequency and line must share the exact same rectangle.
        if (slotList.size() == 2 && lines == QList<int>{6, 6})
            QCOMPARE(l.labels[0].rect, l.labels[1].rect);
    }

    // Calls zoomBandToSpots directly on the 20 m edges with a full ring. Slot 0 never counts; with
    // fewer than two distinct frequencies strictly inside the band after that, the band edges come
    // back unchanged.
    void spectrumZoomLeavesSlotZeroOut_data()
    {
        QTest::addColumn<SlotFreqs>("spots");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::newRow("a spot only in slot 0") << SlotFreqs{{0, 14.1f}} << "14.000" << "14.350";
        QTest::newRow("slot 0 and one other") << SlotFreqs{{0, 14.1f}, {49, 14.2f}} << "14.000" << "14.350";
        QTest::newRow("two spots in slots 1 and 49")
            << SlotFreqs{{1, 14.025f}, {49, 14.075f}} << "14.024" << "14.076";
        // Slot 0 at 14.3 is ignored, so the zoom spans only 14.01 and 14.02, giving 14.009 to
        // 14.021.
        QTest::newRow("slot 0 beyond the spread of the rest")
            << SlotFreqs{{0, 14.3f}, {1, 14.01f}, {30, 14.02f}} << "14.009" << "14.021";
        QTest::newRow("a spot on the low edge") << SlotFreqs{{48, 14.0f}, {49, 14.1f}} << "14.000" << "14.350";
        QTest::newRow("a spot on the high edge") << SlotFreqs{{48, 14.35f}, {49, 14.1f}} << "14.000" << "14.350";
        QTest::newRow("both spots on one frequency") << SlotFreqs{{10, 14.1f}, {49, 14.1f}} << "14.000" << "14.350";
        QTest::newRow("spots on another band") << SlotFreqs{{10, 7.01f}, {49, 7.02f}} << "14.000" << "14.350";
    }
    void spectrumZoomLeavesSlotZeroOut()
    {
        QFETCH(SlotFreqs, spots);
        const BandEdges e = zoomBandToSpots(ringWithSlots(spots), spectrumEdges(4));
        QTEST(tickText(e.low), "low");
        QTEST(tickText(e.high), "high");
    }

    // Unlike the band map, the spectrum leaves slot 0 out of the zoom but still labels it. The
    // lowest spot counted is 14.102, so the low edge is 14.101 and slot 0's 14.100 lands left of
    // x1. The high edge comes from 14.198 in slot 49.
    void spectrumAfterABurstPlacesSlotZeroBeyondItsLine()
    {
        // 50 spots climbing from 14.100 in 2 kHz steps: slot 0 holds 14.100.
        SpotRing ring;
        for (int i = 0; i < SpotRing::Size; ++i)
            ring.store(QStringLiteral("K%1AA").arg(i), 14.1f + 0.002f * float(i), Now.addSecs(-10));
        const SpectrumGeometry g = spectrumGeometry();
        const SpectrumLayout l = layoutSpectrum(ring, g, Now, 0);
        // The same edges as the logging window's band map.
        const QStringList bandMap = texts(bandMapTicks(ring, QStringLiteral("20")));
        QCOMPARE(tickTexts(l, 4).first(), QStringLiteral("14.101"));
        QCOMPARE(tickTexts(l, 4).last(), QStringLiteral("14.199"));
        QCOMPARE(bandMap.first(), QStringLiteral("14.101"));
        QCOMPARE(bandMap.last(), QStringLiteral("14.199"));
        QCOMPARE(l.labels.size(), 50);
        const SpectrumLine &line = g.lines[4];
        for (const MapLabel &m : l.labels) {
            const BandEdges r = l.ranges[4];
            const double x = line.x1 + (ring.at(m.slot).SpotFreq - r.low) / (r.high - r.low) * (line.x2 - line.x1);
            QVERIFY(qAbs(m.rect.center().x() - x) < 1e-6);
            // Only the spot in slot 0 lies beyond the line's low end.
            QCOMPARE(m.rect.center().x() < line.x1, m.slot == 0);
        }
    }

    // A1A and B1B share 7.02, so their labels overlap; labelAt answers slot 48, the newer of the
    // two, and an empty optional for a point on no label.
    void hitTestPicksTheNewestLabel()
    {
        const SpotRing ring = ringOf({{"A1A", 7.02f, 10}, {"B1B", 7.02f, 10}, {"C1C", 7.05f, 10}});
        const BandMapLayout l = layoutBandMap(ring, QStringLiteral("40"), bandGeometry(), Now, 0);
        const MapLabel *b = nullptr;
        for (const MapLabel &m : l.labels)
            if (m.slot == 48)
                b = &m;
        QVERIFY(b);
        QCOMPARE(labelAt(l.labels, b->rect.center()), std::optional<int>(48));
        QCOMPARE(labelAt(l.labels, QPointF(-100, -100)), std::optional<int>());
    }
};

QTEST_GUILESS_MAIN(TestMapLayout)
#include "tst_map_layout.moc"
