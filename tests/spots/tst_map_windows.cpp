/*
 * Drives the real spectrum map dialog and band map view against a SpotBoard fed through a fake
 * clock. It checks window placement, which spots get labels, and what mouse clicks and hovers do.
 * A Board holds the clock and the board and back-dates a spot by moving the clock for the length
 * of one BandMapSpots call. Each window takes its outside actions as a brace list of callbacks,
 * which the tests capture in locals to observe tuning, call hand-over, focus and window requests.
 */
#include "spots/spot_board.h"
#include "spots/ui/band_map_view.h"
#include "spots/ui/spectrum_map.h"
#include "support/fakes.h"
#include "support/screens.h"

#include <QLabel>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// A single large screen spec, handed to runOnScreens in main.
const std::vector<ScreenSpec> Screens = {{"big", 1600, 1200}};

struct Board {
    FakeClock clock;
    SpotBoard board{clock, [] { return nullptr; }, [](const QString &) { return QString(); }};
    // Spots as a cluster sends them, `minutesAgo` before the clock's time.
    void spot(const QString &call, const QString &kHz, int minutesAgo = 0)
    {
        const QDateTime now = clock.local;
        // The clock is moved only for this one call and then restored, so later spots and layouts
        // still see the current time.
        clock.local = now.addSecs(-60 * minutesAgo);
        board.BandMapSpots(call, kHz, QStringLiteral("de K1ABC:  ") + kHz);
        clock.local = now;
    }
    // Seventeen spots across eleven bands, stored in this order. OLD1, at 90 minutes, is past the
    // one-hour limit. W1XYZ is stored last, so it is newest in ring order even though its time is
    // 25 minutes back.
    void fill()
    {
        spot(QStringLiteral("OLD1"), QStringLiteral("14030.0"), 90); // an hour old: not shown
        spot(QStringLiteral("VK2ABC"), QStringLiteral("1825.0"), 50);
        spot(QStringLiteral("ZS6XYZ"), QStringLiteral("1840.5"), 45);
        spot(QStringLiteral("JA1AA"), QStringLiteral("3525.0"), 20);
        spot(QStringLiteral("G3ABC"), QStringLiteral("7010.0"), 8);
        spot(QStringLiteral("DL1XX"), QStringLiteral("7025.0"), 5);
        spot(QStringLiteral("F5ABC"), QStringLiteral("7055.0"), 2);
        spot(QStringLiteral("KH6/W1AW"), QStringLiteral("10120.0"), 15);
        spot(QStringLiteral("W1AW/4"), QStringLiteral("14025.0"), 1);
        spot(QStringLiteral("EA8XX"), QStringLiteral("14074.0"), 3);
        spot(QStringLiteral("PY2XYZ"), QStringLiteral("14195.0"), 12);
        spot(QStringLiteral("VP8ABC"), QStringLiteral("18100.0"), 30);
        spot(QStringLiteral("LU1AA"), QStringLiteral("21030.0"), 4);
        spot(QStringLiteral("ZL2AAA"), QStringLiteral("24900.0"), 7);
        spot(QStringLiteral("9J2XX"), QStringLiteral("28495.0"), 9);
        spot(QStringLiteral("OH8X"), QStringLiteral("50125.0"), 1);
        spot(QStringLiteral("W1XYZ"), QStringLiteral("144200.0"), 25);
    }
};

void saveShot(QWidget *w, const QString &name)
{
    // Nothing is written unless the variable is set, so ordinary runs leave no files.
    const QString dir = qEnvironmentVariable("PAL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name);
}

} // namespace

class TestMapWindows : public QObject {
    Q_OBJECT
private slots:
    void spectrumMapFillsTheWorkAreaAndShowsRecentSpots()
    {
        Board b;
        b.fill();
        float tuned = 0;
        QString taken;
        int focused = 0;
        // Callbacks in order: tune to a frequency, take a call, focus, and a function returning
        // 5.0.
        SpectrumMap map(b.board, b.clock,
                        {[&](float f) { tuned = f; }, [&](const QString &c) { taken = c; }, [&] { ++focused; },
                         [] { return 5.0; }});
        QCOMPARE(map.windowTitle(), QStringLiteral(" HF Spectrum Map"));
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        QCOMPARE(map.frameGeometry().topLeft(), map.screen()->availableGeometry().topLeft());
        QCOMPARE(map.frameGeometry().size(), map.screen()->availableGeometry().size());
        saveShot(&map, QStringLiteral("spectrum_map.png"));

        const SpectrumLayout &l = map.layout();
        QCOMPARE(l.labels.size(), 16); // every spot but the old one
        for (const MapLabel &m : l.labels) {
            // Every label stands on its strip, inside the window.
            QVERIFY(map.stripRect(m.line).contains(QPointF(m.rect.center().x(), m.rect.bottom() - 1)));
            QVERIFY(map.rect().contains(m.rect.toRect()));
        }
        QCOMPARE(l.labels.first().text, QStringLiteral("W1"));  // W1XYZ, newest
        QCOMPARE(l.labels.first().line, 10);

        // A left click drops the spot under the pointer.
        const MapLabel f5 = *std::find_if(l.labels.begin(), l.labels.end(),
                                          [](const MapLabel &m) { return m.text == QLatin1String("F5"); });
        QTest::mouseClick(&map, Qt::LeftButton, {}, f5.rect.center().toPoint());
        // Dropping sets the slot's frequency to 0 rather than removing the entry, and the layout
        // is rebuilt at once with one label fewer.
        QCOMPARE(b.board.ring().at(f5.slot).SpotFreq, 0.0f);
        QCOMPARE(map.layout().labels.size(), 15);

        // A right click tunes, hands the call over and closes the map.
        const MapLabel ea8 = *std::find_if(map.layout().labels.begin(), map.layout().labels.end(),
                                           [](const MapLabel &m) { return m.text == QLatin1String("EA8"); });
        QTest::mouseClick(&map, Qt::RightButton, {}, ea8.rect.center().toPoint());
        QCOMPARE(tuned, 14.074f);
        QCOMPARE(taken, QStringLiteral("EA8XX"));
        QCOMPARE(focused, 1);
        QVERIFY(!map.isVisible());
        // A right click accepts the dialog, but the spot itself stays in the ring.
        QCOMPARE(map.result(), int(QDialog::Accepted));
        QCOMPARE(b.board.ring().at(ea8.slot).SpotFreq, 14.074f);
    }

    void aNewSpotRedrawsTheShownMap()
    {
        Board b;
        // Empty callbacks: this test makes no clicks.
        SpectrumMap map(b.board, b.clock, {});
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        QVERIFY(map.layout().labels.isEmpty());
        // No redraw is called here: the shown map takes up the board's new spot by itself.
        b.spot(QStringLiteral("K1ABC"), QStringLiteral("21025.0"));
        QCOMPARE(map.layout().labels.size(), 1);
        QCOMPARE(map.layout().labels.first().tooltip, QStringLiteral("K1ABC  21.025  14:00:00"));
    }

    void bandMapShowsTheCurrentBand()
    {
        Board b;
        b.fill();
        QWidget window;
        window.resize(1600, 1200);
        auto *strip = new QLabel(&window);
        strip->setGeometry(16, 900, 1552, 280);
        QString band = QStringLiteral("40");
        float tuned = 0;
        QString taken, dupe;
        int spotWindow = 0, spectrum = 0;
        // Callbacks in order: band code, a function returning 0.0, one returning 1200.0, tune,
        // take call, dupe-line text, open spot window, open spectrum map, label size, tick size
        // and font.
        BandMapView view(strip, b.board, b.clock,
                         {[&] { return band; }, [] { return 0.0; }, [] { return 1200.0; }, [&](float f) { tuned = f; },
                          [&](const QString &c) { taken = c; }, [&](const QString &t) { dupe = t; },
                          [&] { ++spotWindow; }, [&] { ++spectrum; }, [] { return QSizeF(64, 24); },
                          [] { return QSizeF(66, 24); }, [] { return fonts::font(fonts::Serif, 10); }});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The line ends 32 pixels short of the strip's 1552-pixel width.
        QCOMPARE(view.geometry().x2, 1552 - 32.0);
        // The layout is rebuilt only on this call, so it is made before the layout is read.
        view.DisplayBandMapLabels();
        const BandMapLayout &l = view.layout();
        // On 40 m, G3ABC at 7.010, DL1XX at 7.025 and F5ABC at 7.055 are labelled, and the scale
        // runs 0.001 MHz beyond the outer two.
        QCOMPARE(l.labels.size(), 3);
        QStringList ticks;
        for (const MapTick &t : l.ticks)
            ticks << t.text;
        QCOMPARE(ticks, QStringList({"7.009", "7.021", "7.033", "7.044", "7.056"}));
        saveShot(&window, QStringLiteral("band_map.png"));

        // The mouse over a label shows its call, frequency and time in the
        // dupe line.
        const MapLabel g3 = l.labels.last();
        QTest::mouseMove(&view, g3.rect.center().toPoint());
        QCOMPARE(dupe, QStringLiteral("G3ABC  7.010  13:52:00"));
        // Right click: tune and take the call; the spot stays.
        QTest::mouseClick(&view, Qt::RightButton, {}, g3.rect.center().toPoint());
        QCOMPARE(tuned, 7.01f);
        QCOMPARE(taken, QStringLiteral("G3ABC"));
        QCOMPARE(view.layout().labels.size(), 3);
        QCOMPARE(spotWindow, 0);
        // Left click drops it and the scale zooms anew.
        QTest::mouseClick(&view, Qt::LeftButton, {}, g3.rect.center().toPoint());
        QCOMPARE(view.layout().labels.size(), 2);
        // With G3ABC gone, the low edge follows DL1XX: 7.025 less 0.001 gives 7.024.
        QCOMPARE(view.layout().ticks[0].text, QStringLiteral("7.024"));
        QCOMPARE(spotWindow, 0);
        // A click on the strip opens the spot source window, a double click
        // the spectrum map.
        QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(5, 5));
        // A right click on empty strip does nothing; only the left click opens the spot window.
        QCOMPARE(spotWindow, 0);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(spotWindow, 1);
        QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(spectrum, 1);

        // Another band, and a band the map does not know.
        band = QStringLiteral("6");
        // On 6 m only OH8X lies inside the band.
        view.DisplayBandMapLabels();
        QCOMPARE(view.layout().labels.size(), 1);
        // The band map does not know 17, so there are no labels and the ticks read zero.
        band = QStringLiteral("17");
        view.DisplayBandMapLabels();
        QVERIFY(view.layout().labels.isEmpty());
        QCOMPARE(view.layout().ticks[2].text, QStringLiteral(".000"));

        // Hidden strip: no drawing pass.
        strip->hide();
        band = QStringLiteral("40");
        view.DisplayBandMapLabels();
        QVERIFY(view.layout().labels.isEmpty());
    }
};

// Runs the window tests with the screen specs above.
int main(int argc, char *argv[]) { return runOnScreens<TestMapWindows>(Screens, argc, argv); }
#include "tst_map_windows.moc"
