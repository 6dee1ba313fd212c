/*
 * Checks the spot window's scaling. spotWindowScale turns a screen size in twips into factors,
 * including a font factor, and scaleSpotControl applies them to one control's rectangle.
 * ScaleSpotWindowToScreen resizes a whole dialog and its children on the 1600 x 1200 screen the
 * tests run on. The table rows trace the factors by hand, and the dialog test checks the same
 * figures on real widgets.
 */
#include "spots/ui/spot_window_scaling.h"
#include "support/screens.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// The only screen the tests run on; its 1600 x 1200 pixels give the 2.5 factor the dialog test
// expects.
const std::vector<ScreenSpec> Screens = {{"big", 1600, 1200}};
}

class TestSpotWindowScaling : public QObject {
    Q_OBJECT
private slots:
    void factors_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QRectF>("in");
        QTest::addColumn<QRectF>("out");
        QTest::addColumn<double>("font");
        // At 9600 x 7200 twips the factors are 1 and rectangles stay put; doubling only the width
        // doubles x and width, keeps y and height, and gives a font factor of 1.5.
        QTest::newRow("reference screen") << 9600.0 << 7200.0 << QRectF(240, 90, 1935, 375)
                                          << QRectF(240, 90, 1935, 375) << 1.0;
        QTest::newRow("twice as wide") << 19200.0 << 7200.0 << QRectF(240, 90, 1935, 375)
                                       << QRectF(480, 90, 3870, 375) << 1.5;
        // A control at x -1000 doubles to -2000, and the expected left edge of 73000 is 75000 less
        // those 2000.
        QTest::newRow("parked control") << 19200.0 << 7200.0 << QRectF(-1000, 100, 100, 100)
                                        << QRectF(73000, 100, 200, 100) << 1.5;
        // Three quarters of the reference both ways scales every edge and the font by 0.75: 1200
        // becomes 900.
        QTest::newRow("smaller screen") << 7200.0 << 5400.0 << QRectF(1200, 800, 400, 400)
                                        << QRectF(900, 600, 300, 300) << 0.75;
    }
    void factors()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QRectF, in);
        QFETCH(QRectF, out);
        QFETCH(double, font);
        const SpotWindowScale s = spotWindowScale(w, h);
        QCOMPARE(s.font, font);
        QCOMPARE(scaleSpotControl(in, s, 75000), out);
    }

    void aWindowScalesToItsScreen()
    {
        QDialog window;
        window.setFixedSize(628, 397); // 9420 x 5955 twips at 96 dpi
        auto *label = new QLabel(QStringLiteral("Select Option:"), &window);
        label->setGeometry(16, 6, 129, 25);
        QFont f = label->font();
        f.setPointSizeF(9.75);
        label->setFont(f);
        auto *frame = new QGroupBox(QStringLiteral("Comm Port"), &window);
        frame->setGeometry(144, 8, 425, 33);
        auto *option = new QRadioButton(QStringLiteral("1"), frame);
        option->setGeometry(8, 13, 33, 17);
        ScaleSpotWindowToScreen(&window);
        // 1600 x 1200 pixels are 24000 x 18000 twips: 2.5 times the reference.
        QCOMPARE(window.size(), QSize(1570, 993));
        QCOMPARE(window.pos(), QPoint(15, 0));
        QCOMPARE(label->geometry(), QRect(40, 15, 323, 63));
        // The font grows by 1.5, not by the 2.5 of the geometry.
        QCOMPARE(label->font().pointSizeF(), 9.75 * 1.5);
        QCOMPARE(option->geometry(), QRect(20, 33, 83, 42));
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestSpotWindowScaling>(Screens, argc, argv); }
#include "tst_spot_window_scaling.moc"
