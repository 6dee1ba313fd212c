// Redrawing the band map and the spectrum map with 50 spots in the ring:
// the drawing pass (layout) and the paint, at 1600x1200. Goal under 5 ms
// each. Run with `make bench`.

#include "platform/clock.h"
#include "platform/ui/program_fonts.h"
#include "spots/spot_board.h"
#include "spots/ui/band_map_view.h"
#include "spots/ui/spectrum_map.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs f the given number of times and returns the middle of the sorted times, in milliseconds.
// With 101 runs that is the 51st time, so a few runs slowed by other work on the machine do not
// move the figure.
double timeMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

class FixedClock : public pal::Clock {
public:
    // Public so that main can move the time while it files the spots and then set it back. The
    // local and the UTC answer are the same value.
    QDateTime now = QDateTime(QDate(2026, 9, 12), QTime(14, 0, 0));
    QDateTime localNow() const override { return now; }
    QDateTime utcNow() const override { return now; }
};

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is chosen only when the environment names none, so the bench runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pal::fonts::useProgramFonts();
    FixedClock clock;
    pal::SpotBoard board(clock, [] { return nullptr; }, [](const QString &) { return QString(); });
    // 50 spots over every band, 20 of them on 40 m, ages up to 50 minutes.
    const int bandsKHz[] = {1810, 3510, 7000, 10101, 14000, 18070, 21000, 24891, 28000, 50000, 144000};
    for (int i = 0; i < 50; ++i) {
        // Multiples of five and odd numbers go to index 2, the 7000 kHz entry. The rest go to i %
        // 11, so i = 4 lands on 14000 kHz and i = 2 also lands on 7000 kHz.
        const int band = i % 5 == 0 ? 2 : (i % 2 ? 2 : i % 11);
        // This spreads the spots inside the band. For example, i = 3 gives 7000 + 1 + 111 = 7112
        // kHz.
        const double kHz = bandsKHz[band] + 1 + (i * 37) % 250;
        // Spot i is filed at 13:10 plus i minutes. Once the clock returns to 14:00, spot 0 is 50
        // minutes old and spot 49 is one minute old.
        clock.now = QDateTime(QDate(2026, 9, 12), QTime(13, 10, 0)).addSecs(60 * i);
        board.BandMapSpots(QStringLiteral("K%1AB").arg(i), QString::number(kHz, 'f', 1),
                           QStringLiteral("de W1AW:  spot"));
    }
    clock.now = QDateTime(QDate(2026, 9, 12), QTime(14, 0, 0));
    const int runs = 101;

    QWidget window;
    window.resize(1600, 1200);
    // The label owned by the window hosts the band map. Its 1552x280 size is also the size of the
    // image painted on each run.
    auto *strip = new QLabel(&window);
    strip->setGeometry(16, 900, 1552, 280);
    pal::BandMapView band(strip, board, clock,
                          {[] { return QStringLiteral("40"); }, [] { return 5.0; }, [] { return 1200.0; }, {}, {}, {},
                           {}, {}, [] { return QSizeF(64, 24); }, [] { return QSizeF(66, 24); },
                           [] { return pal::fonts::font(pal::fonts::Serif, 10); }});
    QImage stripImage(strip->size(), QImage::Format_ARGB32_Premultiplied);
    // Each run redoes the layout and then the paint, so the median covers both.
    const double bandMs = timeMs(runs, [&] {
        band.DisplayBandMapLabels();
        band.render(&stripImage);
    });
    std::printf("band map: %lld labels on 40 m\n", static_cast<long long>(band.layout().labels.size()));
    std::printf("  DisplayBandMapLabels + paint   %8.3f ms (goal under 5 ms)\n", bandMs);

    pal::SpectrumMap map(board, clock, {{}, {}, {}, [] { return 5.0; }});
    map.resize(1600, 1200);
    QImage mapImage(map.size(), QImage::Format_ARGB32_Premultiplied);
    const double mapMs = timeMs(runs, [&] {
        map.BandMapLabelDisplay();
        map.render(&mapImage);
    });
    std::printf("spectrum map: %lld labels on 11 lines\n", static_cast<long long>(map.layout().labels.size()));
    std::printf("  BandMapLabelDisplay + paint    %8.3f ms (goal under 5 ms)\n", mapMs);
    return 0;
}
