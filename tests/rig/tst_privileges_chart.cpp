// The band privileges chart as data: bars, name boxes, segments, their
// texts and tooltips for a class, from a small band plan.

#include "rig/privileges_chart.h"

#include <QtTest>

using namespace pal::rig;

namespace {

BandPlanRow row(const char *band, const char *cls, const char *mode, float low, float high)
{
    return BandPlanRow{QString::fromLatin1(band), QString::fromLatin1(cls), QString::fromLatin1(mode), low, high};
}

// Three bands; 40 m has two General ranges, 15 m none for General, 2 m has
// an Extra range past both ends of the band, and a lone "O" row ends the file.
QList<BandPlanRow> fixture()
{
    return {
        row("80", "O", "PH", 3.5f, 4.0f),    row("80", "G", "CW", 3.525f, 3.6f), row("80", "E", "CW", 3.5f, 3.6f),
        row("80", "E", "PH", 3.6f, 4.0f),    row("40", "O", "PH", 7.0f, 7.3f),   row("40", "G", "CW", 7.025f, 7.125f),
        row("40", "G", "PH", 7.175f, 7.3f),  row("40", "E", "CW", 7.0f, 7.125f), row("40", "E", "DG", 7.125f, 7.3f),
        row("15", "O", "PH", 21.0f, 21.45f), row("15", "E", "CW", 21.0f, 21.2f), row("2", "O", "PH", 144.0f, 148.0f),
        row("2", "E", "PH", 143.8f, 148.2f), row("6", "O", "PH", 50.0f, 54.0f),
    };
}

constexpr double W = 1000, H = 800, Rule = 86;

} // namespace

class TestPrivilegesChart : public QObject {
    Q_OBJECT
private slots:
    void mhzTexts_data()
    {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<QString>("text");
        QTest::newRow("three decimals") << 7.3 << "7.300";
        QTest::newRow("no zero before the point") << 0.5 << ".500";
        QTest::newRow("thousands") << 1240.0 << "1,240.000";
        QTest::newRow("single precision input") << double(14.025f) << "14.025";
    }
    void mhzTexts()
    {
        QFETCH(double, mhz);
        QFETCH(QString, text);
        QCOMPARE(chartMhzText(mhz), text);
    }

    void generalHasTwoBarsAndThreeSegments()
    {
        const PrivilegesChart c = LayoutPrivileges(fixture(), QStringLiteral("G"), W, H, Rule);
        QCOMPARE(c.bars.size(), 2);
        QCOMPARE(c.bars[0].band, QStringLiteral("80"));
        QCOMPARE(c.bars[1].band, QStringLiteral("40"));
        QCOMPARE(c.bars[1].tooltip, QStringLiteral("40  7.000 - 7.300"));
        // Rows share 80 % of the height under the rule; bars are 4 % high.
        const double pitch = 0.8 * (H - Rule) / 2;
        QCOMPARE(c.bars[0].rect, QRectF(100, Rule + pitch, 850, 32));
        QCOMPARE(c.bars[1].rect, QRectF(100, Rule + 2 * pitch, 850, 32));
        QCOMPARE(c.bars[1].nameRect, QRectF(40, Rule + 2 * pitch, 50, 32));

        QCOMPARE(c.segments.size(), 3);
        const ChartSegment &cw80 = c.segments[0];
        QCOMPARE(cw80.bar, 0);
        QVERIFY(cw80.cw);
        QCOMPARE(cw80.caption, QStringLiteral("3.525 - 3.600"));
        QCOMPARE(cw80.tooltip, QStringLiteral("CW  3.525 - 3.600"));
        // In proportion to frequency (single precision limits: to a hundredth of a pixel).
        QVERIFY(qAbs(cw80.rect.left() - (100 + 850 * 0.05)) < 0.01);
        QVERIFY(qAbs(cw80.rect.width() - 850 * 0.15) < 0.01);
        // Two ranges on one band: two segments on the same bar.
        QCOMPARE(c.segments[1].bar, 1);
        QCOMPARE(c.segments[2].bar, 1);
        QVERIFY(!c.segments[2].cw);
        QCOMPARE(c.segments[2].tooltip, QStringLiteral("PH  7.175 - 7.300"));
        QCOMPARE(c.segments[2].rect.right(), c.bars[1].rect.right());
    }

    void extraDrawsARangePastTheBandBeyondItsBar()
    {
        const PrivilegesChart c = LayoutPrivileges(fixture(), QStringLiteral("E"), W, H, Rule);
        QStringList bands;
        for (const ChartBar &b : c.bars)
            bands << b.band;
        // 6 m: its "O" row is the last row, no class row follows it.
        QCOMPARE(bands, (QStringList{"80", "40", "15", "2"}));
        QCOMPARE(c.segments.size(), 6);
        // A mode other than CW is phone.
        QVERIFY(!c.segments[3].cw);
        QCOMPARE(c.segments[3].tooltip, QStringLiteral("PH  7.125 - 7.300"));
        // 143.8 - 148.2 on a 144 - 148 bar: drawn past both ends of the bar
        // by the bar's scale, nothing cut off, labelled as given.
        const ChartSegment &two = c.segments[5];
        const QRectF bar = c.bars[3].rect;
        const double k = bar.width() / 4.0;
        QVERIFY(qAbs(two.rect.left() - (bar.left() - k * (144.0 - double(143.8f)))) < 1e-3);
        QVERIFY(qAbs(two.rect.right() - (bar.left() + k * (double(148.2f) - 144.0))) < 1e-3);
        QVERIFY(two.rect.left() < bar.left() && two.rect.right() > bar.right());
        QCOMPARE(two.caption, QStringLiteral("143.800 - 148.200"));
        for (const ChartSegment &s : c.segments) {
            QVERIFY(s.rect.left() >= 0);
            QVERIFY(s.rect.right() <= W);
        }
    }

    // The bars leave the gap asked for between them (room for a range's
    // limits beside its bar), thinner for it down to half their thickness;
    // the pitch stays.
    void barsLeaveTheGapAskedFor_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("thickness");
        const double pitch = 0.8 * (H - Rule) / 4; // Extra has four bars
        QTest::newRow("none") << 0.0 << 32.0;
        QTest::newRow("room enough already") << pitch - 32 << 32.0;
        QTest::newRow("a little more") << pitch - 24 << 24.0;
        QTest::newRow("more than half the bar") << pitch - 10 << 16.0;
    }
    void barsLeaveTheGapAskedFor()
    {
        QFETCH(double, gap);
        QFETCH(double, thickness);
        const PrivilegesChart c = LayoutPrivileges(fixture(), QStringLiteral("E"), W, H, Rule, gap);
        QCOMPARE(c.bars.size(), 4);
        const double pitch = 0.8 * (H - Rule) / 4;
        for (qsizetype i = 0; i < c.bars.size(); ++i) {
            QCOMPARE(c.bars[i].rect.top(), Rule + double(i + 1) * pitch);
            QCOMPARE(c.bars[i].rect.height(), thickness);
            QCOMPARE(c.bars[i].nameRect.height(), thickness);
        }
        for (const ChartSegment &s : c.segments)
            QCOMPARE(s.rect.height(), thickness);
    }

    void aClassWithoutRowsGetsAnEmptyChart()
    {
        const PrivilegesChart c = LayoutPrivileges(fixture(), QStringLiteral("N"), W, H, Rule);
        QVERIFY(c.bars.isEmpty());
        QVERIFY(c.segments.isEmpty());
        QVERIFY(LayoutPrivileges({}, QStringLiteral("E"), W, H, Rule).bars.isEmpty());
    }

    void aBandWithoutExtentGetsNoSegments()
    {
        QList<BandPlanRow> rows{row("60", "O", "PH", 5.3f, 5.3f), row("60", "E", "PH", 5.3f, 5.3f)};
        const PrivilegesChart c = LayoutPrivileges(rows, QStringLiteral("E"), W, H, Rule);
        QCOMPARE(c.bars.size(), 1);
        QVERIFY(c.segments.isEmpty());
    }

    // More than 20 bands and 200 rows are all drawn, the bars thinner and
    // never overlapping.
    void manyBandsAreNotCapped()
    {
        QList<BandPlanRow> rows;
        for (int b = 0; b < 30; ++b) {
            const QByteArray band = QByteArray::number(b);
            rows << row(band.constData(), "O", "PH", float(b + 1), float(b + 2));
            for (int k = 0; k < 7; ++k)
                rows << row(band.constData(), "E", k % 2 ? "PH" : "CW", b + 1 + k * 0.1f, b + 1.05f + k * 0.1f);
        }
        QCOMPARE(rows.size(), 240);
        const PrivilegesChart c = LayoutPrivileges(rows, QStringLiteral("E"), W, H, Rule);
        QCOMPARE(c.bars.size(), 30);
        QCOMPARE(c.segments.size(), 210);
        for (qsizetype i = 1; i < c.bars.size(); ++i)
            QVERIFY(c.bars[i].rect.top() >= c.bars[i - 1].rect.bottom());
        QVERIFY(c.bars.back().rect.bottom() <= H);
    }
};

QTEST_APPLESS_MAIN(TestPrivilegesChart)
#include "tst_privileges_chart.moc"
