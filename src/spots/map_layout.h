#pragma once
// The band map of the logging window and the spectrum map as data: tick
// texts, which spots show, where their labels stand and in which colour.
// The windows paint what these functions return and hit-test clicks on it.
// Geometry is in the window's own units (pixels); time comes from the
// caller's clock.

#include "spots/spot_ring.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

namespace pal {

// A colour as 0xAARRGGBB (the widgets' QRgb).
using MapColour = quint32;
constexpr MapColour mapRgb(int r, int g, int b) { return 0xFF000000u | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b); }

// Label text colours by a spot's age in whole seconds: light yellow below
// 10 minutes, white below 30, silver below an hour; nothing from an hour on
// (the spot is no longer shown).
std::optional<MapColour> spotAgeColour(qint64 ageSeconds);
// Whole seconds from a spot's receipt to now; a slot that never held a spot
// is far older than an hour.
qint64 spotAgeSeconds(const SpotEntry &entry, const QDateTime &now);
// Call, frequency and UTC time: "K1ABC  14.025  14:15:00".
QString spotTooltip(const SpotEntry &entry, double utcOffsetHours);
// A tick value brought to 0.001 with three decimals; a value halfway
// between two steps goes to the even last digit.
QString tickText(double mhz);
// A tick text read back as a number (the shown range lives in the ticks).
double tickValue(const QString &text);

struct MapTick {
    QString text;
    QRectF rect;
};

struct MapLabel {
    int slot = 0;       // the ring slot, and the label's index
    int line = 0;       // the spectrum map's band line (0 on the band map)
    QString text;       // the spot's label text
    QString tooltip;
    MapColour colour = 0;
    QRectF rect;
};

// ---- the logging window's band map ----

struct BandEdges {
    double low = 0;
    double high = 0;
};

// The band map's own band edges for a band code (any case): 160 to 2 m,
// 1.25 m and 70 cm; any other code gives 0 to 0.
BandEdges bandMapEdges(const QString &band);

// Where the band map stands on the logging window: the axis from x1 to x2 at
// height y, the label and tick sizes and the window's outer height.
struct BandMapGeometry {
    double x1 = 0, x2 = 0, y = 0;
    QSizeF labelSize;
    QSizeF tickSize;
    double windowHeight = 0;
};

struct BandMapLayout {
    std::array<MapTick, 5> ticks;
    double lo = 0, hi = 0;        // the range read back from ticks 0 and 4
    QList<MapLabel> labels;       // shown labels, newest first
};

// The five tick texts of the band: its fixed edges, or the spread of the
// spots on it (slots 1 to 49, at two different frequencies at least)
// widened by 0.001 MHz on each side.
std::array<QString, 5> bandMapTicks(const SpotRing &ring, const QString &band);

// The drawing pass: newest first, spots strictly inside the shown range;
// the first such spot an hour old or older ends the pass.
BandMapLayout layoutBandMap(const SpotRing &ring, const QString &band, const BandMapGeometry &geometry,
                            const QDateTime &now, double utcOffsetHours);

// ---- the spectrum map ----

constexpr int SpectrumLines = 11;

// Fixed edges of line b, 160 m at the top to 2 m at the bottom, as single
// precision values.
BandEdges spectrumEdges(int line);
// The line whose edges enclose f strictly, or -1.
int spectrumLineOf(float mhz);

struct SpectrumLine {
    double x1 = 0, x2 = 0, y = 0;
};

struct SpectrumGeometry {
    std::array<SpectrumLine, SpectrumLines> lines;
    QSizeF labelSize;
    QSizeF tickSize;
    double windowHeight = 0;
};

struct SpectrumLayout {
    std::array<MapTick, SpectrumLines * 5> ticks;
    std::array<BandEdges, SpectrumLines> ranges; // read back from the ticks
    QList<MapLabel> labels;                      // shown labels, newest first
};

// The shown range of one line: its fixed edges, or the spread of the spots
// strictly inside them (slots 1 to 49, at two different frequencies at
// least) widened by 0.001 MHz on each side, in single precision. A spot in
// slot 0 that lies outside that range is placed beyond its line's end.
BandEdges zoomBandToSpots(const SpotRing &ring, BandEdges edges);

SpectrumLayout layoutSpectrum(const SpotRing &ring, const SpectrumGeometry &geometry, const QDateTime &now,
                              double utcOffsetHours);

// The label hit by a point: the topmost one, i.e. the newest.
std::optional<int> labelAt(const QList<MapLabel> &labels, const QPointF &point);

} // namespace pal
