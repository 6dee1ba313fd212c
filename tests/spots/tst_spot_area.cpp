/*
 * Tests planSpotArea, which takes the spot area's current mode, the list option and the chosen
 * spot source, and returns the next mode, whether to compress or restore the window's controls,
 * their new rectangles and the lowest bottom among them. It also tests spotAreaRect, which places
 * the area from that lowest point down to the window's height. The data-driven rows cover each
 * change of mode. The other two tests check the numbers of one compression, and that an open
 * followed by a close brings the controls back to nearly their starting size.
 */
#include "spots/spot_area.h"

#include <QtTest>

using namespace pal;

Q_DECLARE_METATYPE(pal::SpotAreaMode)

namespace {

// Two boxes, a horizontal line at y 300 and one control of the Other kind, so a test can check
// that only boxes and lines are moved.
QList<AreaControl> controls()
{
    return {
        {AreaControl::Box, QRectF(10, 100, 50, 20)},
        {AreaControl::Box, QRectF(10, 400, 80, 200)},
        {AreaControl::Line, QRectF(QPointF(5, 300), QPointF(500, 300))},
        {AreaControl::Other, QRectF(0, 700, 10, 10)},
    };
}

} // namespace

class TestSpotArea : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the mode before, the list option and the source, then the mode after and the
    // two flags. "none" and "None" both close, so the source name is matched without regard to
    // case. None while closed, or an empty source, moves nothing.
    void transitions_data()
    {
        QTest::addColumn<SpotAreaMode>("mode");
        QTest::addColumn<bool>("optList");
        QTest::addColumn<QString>("source");
        QTest::addColumn<SpotAreaMode>("after");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<bool>("restore");
        using M = SpotAreaMode;
        QTest::newRow("first Done, band map") << M::Closed << false << "TNC" << M::BandMap << true << false;
        QTest::newRow("first Done, list") << M::Closed << true << "Telnet" << M::List << true << false;
        QTest::newRow("same settings again") << M::BandMap << false << "TNC" << M::BandMap << false << false;
        QTest::newRow("band map to list") << M::BandMap << true << "TNC" << M::List << false << false;
        QTest::newRow("list to band map") << M::List << false << "AGW Packet Engine" << M::BandMap << false << false;
        QTest::newRow("None closes") << M::List << true << "none" << M::Closed << false << true;
        QTest::newRow("None while closed") << M::Closed << false << "None" << M::Closed << false << false;
        QTest::newRow("no source chosen") << M::Closed << false << "" << M::Closed << false << false;
    }
    void transitions()
    {
        QFETCH(SpotAreaMode, mode);
        QFETCH(bool, optList);
        QFETCH(QString, source);
        QFETCH(SpotAreaMode, after);
        QFETCH(bool, compress);
        QFETCH(bool, restore);
        const SpotAreaPlan p = planSpotArea(mode, optList, source, controls());
        QCOMPARE(p.mode, after);
        QCOMPARE(p.compress, compress);
        QCOMPARE(p.restore, restore);
        // The plan carries rectangles only when something moves: the list is empty exactly when
        // neither flag is set.
        QCOMPARE(p.controls.isEmpty(), !compress && !restore);
    }

    void compressingMakesRoomBelowTheLowestControl()
    {
        const SpotAreaPlan p = planSpotArea(SpotAreaMode::Closed, false, QStringLiteral("TNC"), controls());
        // Tops and heights are scaled by 0.9. The first box goes from top 100 and height 20 to top
        // 90 and height 18, and the second from 400 and 200 to 360 and 180.
        QCOMPARE(p.controls[0], QRectF(10, 90, 50, 18));
        QCOMPARE(p.controls[1], QRectF(10, 360, 80, 180));
        QCOMPARE(p.controls[2], QRectF(QPointF(5, 270), QPointF(500, 270)));
        QCOMPARE(p.controls[3], QRectF(0, 700, 10, 10)); // left alone
        // The lowest bottom is the second box's 360 + 180 = 540. The Other control at 700 does not
        // count toward it.
        QCOMPARE(p.lowest, 540.0);
        // For a 1000 by 700 window the area starts at 540 and is 700 - 540 = 160 high.
        QCOMPARE(spotAreaRect(p.lowest, 1000, 700), QRectF(10, 540, 970, 160));
    }

    void anOpenAndCloseCycleGivesTheRoomBack()
    {
        // Opens with the list option, feeds the compressed rectangles back in as the current
        // controls, and then closes with "None".
        const SpotAreaPlan open = planSpotArea(SpotAreaMode::Closed, true, QStringLiteral("TNC"), controls());
        QList<AreaControl> compressed = controls();
        for (int i = 0; i < compressed.size(); ++i)
            compressed[i].rect = open.controls[i];
        const SpotAreaPlan closed = planSpotArea(SpotAreaMode::List, true, QStringLiteral("None"), compressed);
        // The restored box is expected at 400 and 200 times 0.99999999, to within 1e-9, so the
        // restore is not an exact inverse of the 0.9 scaling.
        QVERIFY(qAbs(closed.controls[1].top() - 400 * 0.99999999) < 1e-9);
        QVERIFY(qAbs(closed.controls[1].height() - 200 * 0.99999999) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestSpotArea)
#include "tst_spot_area.moc"
