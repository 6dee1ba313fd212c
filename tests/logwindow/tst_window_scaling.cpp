// The logging windows scaled from their design screen to screens of other
// sizes: window size and place, and the fonts of the window and its controls.

#include "window_fixture.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"
#include "support/screens.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// The screens the offscreen platform is given (see main below), side by side.
const std::vector<ScreenSpec> Screens = {
    {"reference", 640, 480}, // exactly 9600 by 7200 twips at 96 dots per inch
    {"wide", 1920, 1080},    // 3 across, 2.25 down
    {"xga", 1024, 768},      // 1.6 both ways
};

} // namespace

class TestWindowScaling : public QObject {
    Q_OBJECT
private slots:
    void scaledToTheScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("inState");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("down");
        QTest::addColumn<double>("controlFonts");
        QTest::addColumn<bool>("windowFontFollows");
        // Out-of-state: control fonts by the smaller ratio, the window's font
        // by its new width (so on the design screen nothing changes). In-state: control fonts by the width ratio, at
        // most 1.5, and the window's font stays.
        QTest::newRow("out, reference") << "reference" << false << 1.0 << 1.0 << 1.0 << true;
        QTest::newRow("in, reference") << "reference" << true << 1.0 << 1.0 << 1.0 << false;
        QTest::newRow("out, wide") << "wide" << false << 3.0 << 2.25 << 2.25 << true;
        QTest::newRow("in, wide") << "wide" << true << 3.0 << 2.25 << 1.5 << false;
        QTest::newRow("out, xga") << "xga" << false << 1.6 << 1.6 << 1.6 << true;
        QTest::newRow("in, xga") << "xga" << true << 1.6 << 1.6 << 1.5 << false;
    }
    void scaledToTheScreen()
    {
        QFETCH(QString, screen);
        QFETCH(bool, inState);
        QFETCH(double, across);
        QFETCH(double, down);
        QFETCH(double, controlFonts);
        QFETCH(bool, windowFontFollows);
        QScreen *target = screenNamed(screen);
        QVERIFY(target);

        Station s(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState);
        std::unique_ptr<LogWindowBase> w = makeLoggingWindow(*s.session, inState, &s.services);
        w->setScreen(target);
        const QSize before = w->size();
        const double windowFont = w->font().pointSizeF();
        const double callFont = w->txtCall->font().pointSizeF();
        const double dialogFont = w->lblDialog->font().pointSizeF();

        w->ScaleLogWindow();

        const QSize after(int(before.width() * across + 0.5), int(before.height() * down + 0.5));
        QCOMPARE(w->size(), after);
        // Centred, without a lift.
        const QRect g = target->geometry();
        QCOMPARE(w->pos(), QPoint(g.x() + (g.width() - after.width()) / 2, (g.height() - after.height()) / 2));
        QCOMPARE(w->txtCall->font().pointSizeF(), callFont * controlFonts);
        QCOMPARE(w->lblDialog->font().pointSizeF(), dialogFont * controlFonts);
        QCOMPARE(w->font().pointSizeF(), windowFontFollows ? windowFont * across : windowFont);
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestWindowScaling>(Screens, argc, argv); }

#include "tst_window_scaling.moc"
