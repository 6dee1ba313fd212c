/*
 * Computes the band map and the spectrum map as data. Tick texts come from fixed band edges or are
 * narrowed to the spots present, labels are placed linearly between the ranges read back from
 * those tick texts, and label colours follow each spot's age. Both layout passes walk the ring
 * from its last slot down to slot 0 and collect labels in that order, which labelAt relies on when
 * it returns the first hit. Nothing here reads a clock: now and the UTC offset come from the
 * caller.
 */
#include "spots/map_layout.h"

#include <cmath>
#include <limits>

namespace pal {

namespace {

constexpr qint64 HourSeconds = 3600;

// A value rounded to single precision. GCC 12 at -O2 drops the rounding of a
// pair of such conversions it vectorises; the store keeps it.
float toSingle(double v)
{
    volatile float f = float(v);
    return f;
}

QRectF tickRect(double centreX, double top, const QSizeF &size)
{
    return {centreX - size.width() / 2, top, size.width(), size.height()};
}

} // namespace

std::optional<MapColour> spotAgeColour(qint64 ageSeconds)
{
    // 600, 1800 and 3600 seconds are 10 minutes, 30 minutes and an hour. A negative age, from a
    // spot time later than now, falls in the first band.
    if (ageSeconds < 600)
        return mapRgb(255, 255, 128);
    if (ageSeconds < 1800)
        return mapRgb(255, 255, 255);
    if (ageSeconds < HourSeconds)
        return mapRgb(192, 192, 192);
    return std::nullopt;
}

qint64 spotAgeSeconds(const SpotEntry &entry, const QDateTime &now)
{
    // The largest age maps to no colour, so an empty slot ends a layout pass like an hour-old
    // spot.
    if (!entry.SpotTime.isValid())
        return std::numeric_limits<qint64>::max();
    return entry.SpotTime.secsTo(now);
}

QString spotTooltip(const SpotEntry &entry, double utcOffsetHours)
{
    // Rounded to whole seconds. Example: an offset of 5.5 hours adds 19800 seconds.
    const QDateTime utc = entry.SpotTime.addSecs(qint64(std::llround(utcOffsetHours * 3600)));
    return entry.SpotCall + QStringLiteral("  ") + tickText(entry.SpotFreq) + QStringLiteral("  ") +
           utc.toString(QStringLiteral("hh:mm:ss"));
}

QString tickText(double mhz)
{
    // Ties are found by tolerance because mhz * 1000 is rarely exactly .5. Example: 14.0255 gives
    // m ≈ 14025.5; down = 14025 is odd, so steps = 14026 and the text is "14.026". 0.25 gives
    // ".250".
    const double m = mhz * 1000;
    const double down = std::floor(m);
    const double frac = m - down;
    double steps;
    if (std::abs(frac - 0.5) < 1e-6) // halfway, up to the noise of binary fractions
        steps = std::fmod(down, 2) == 0 ? down : down + 1;
    else
        steps = std::round(m);
    const QString text = QString::number(steps / 1000, 'f', 3);
    // "#.000": no leading zero before the point.
    if (text.startsWith(QLatin1String("0.")))
        return text.mid(1);
    if (text.startsWith(QLatin1String("-0.")))
        return QLatin1Char('-') + text.mid(2);
    return text;
}

double tickValue(const QString &text)
{
    bool ok = false;
    // A text without its leading zero, such as ".250", still parses; a text that fails to parse
    // gives 0.
    const double v = text.toDouble(&ok);
    return ok ? v : 0;
}

std::optional<int> labelAt(const QList<MapLabel> &labels, const QPointF &point)
{
    for (const MapLabel &l : labels) // newest first: the one on top
        if (l.rect.contains(point))
            return l.slot;
    return std::nullopt;
}

// ---- band map ----

BandEdges bandMapEdges(const QString &band)
{
    struct Row {
        const char *code;
        double low, high;
    };
    static const Row rows[] = {
        {"160", 1.8, 2},   {"80", 3.5, 4},  {"40", 7, 7.3},     {"20", 14, 14.35},   {"15", 21, 21.45},
        {"10", 28, 29.7},  {"6", 50, 54},   {"2", 144, 148},    {"1.25", 219, 225},  {"440", 420, 450},
    };
    // The code must match a row exactly apart from case, so "20M" or " 20" gives the 0 to 0 edges.
    for (const Row &r : rows)
        if (band.compare(QLatin1String(r.code), Qt::CaseInsensitive) == 0)
            return {r.low, r.high};
    return {};
}

std::array<QString, 5> bandMapTicks(const SpotRing &ring, const QString &band)
{
    BandEdges e = bandMapEdges(band);
    // min and max start inverted at the band's edges and become a range only if two spots on
    // different frequencies lie strictly inside. Example: spots at 14.010 and 14.030 on band "20"
    // give ticks running from 14.009 to 14.031.
    double min = e.high, max = e.low;
    for (int s = 1; s < SpotRing::Size; ++s) {
        const double f = ring.at(s).SpotFreq;
        if (f > e.low && f < e.high) {
            min = std::min(min, f);
            max = std::max(max, f);
        }
    }
    if (max > min) {
        e.low = min - 0.001;
        e.high = max + 0.001;
    }
    std::array<QString, 5> ticks;
    for (int k = 0; k < 5; ++k)
        ticks[k] = tickText(e.low + k * 0.25 * (e.high - e.low));
    return ticks;
}

BandMapLayout layoutBandMap(const SpotRing &ring, const QString &band, const BandMapGeometry &g,
                            const QDateTime &now, double utcOffsetHours)
{
    BandMapLayout out;
    const auto texts = bandMapTicks(ring, band);
    const double tickTop = g.y + 0.004 * g.windowHeight;
    for (int k = 0; k < 5; ++k)
        out.ticks[k] = {texts[k], tickRect(g.x1 + k * 0.25 * (g.x2 - g.x1), tickTop, g.tickSize)};
    // The range comes from the rounded tick texts rather than from e, so labels line up with the
    // printed ticks.
    out.lo = tickValue(texts[0]);
    out.hi = tickValue(texts[4]);
    const float lo = float(out.lo), hi = float(out.hi);
    for (int i = SpotRing::Size - 1; i >= 0; --i) {
        const SpotEntry &e = ring.at(i);
        if (!(e.SpotFreq > lo && e.SpotFreq < hi))
            continue;
        const auto colour = spotAgeColour(spotAgeSeconds(e, now));
        // An empty slot also ends the pass, since its age is the maximum.
        if (!colour)
            break;
        MapLabel l;
        l.slot = i;
        l.text = e.SpotLabel;
        l.tooltip = spotTooltip(e, utcOffsetHours);
        l.colour = *colour;
        const double top = g.y - g.labelSize.height() - 0.004 * g.windowHeight;
        // Example: lo 14.000, hi 14.350, x1 0, x2 700, label width 40 and a spot at 14.175 give
        // left = 350 − 20 = 330.
        const double left = (e.SpotFreq - out.lo) / (out.hi - out.lo) * (g.x2 - g.x1) - g.labelSize.width() / 2 + g.x1;
        l.rect = QRectF(QPointF(left, top), g.labelSize);
        out.labels << l;
    }
    return out;
}

// ---- spectrum map ----

BandEdges spectrumEdges(int line)
{
    static const float edges[SpectrumLines][2] = {
        {1.8f, 2.f},      {3.5f, 4.f},   {7.f, 7.3f},   {10.1f, 10.15f}, {14.f, 14.35f},  {18.068f, 18.168f},
        {21.f, 21.45f},   {24.89f, 24.99f}, {28.f, 29.7f}, {50.f, 54.f},   {144.f, 148.f},
    };
    // A line number outside the table gives 0 to 0.
    if (line < 0 || line >= SpectrumLines)
        return {};
    return {edges[line][0], edges[line][1]};
}

int spectrumLineOf(float mhz)
{
    for (int b = 0; b < SpectrumLines; ++b) {
        const BandEdges e = spectrumEdges(b);
        // The test is strict, so a frequency exactly on a table edge belongs to no line.
        if (mhz > float(e.low) && mhz < float(e.high))
            return b;
    }
    return -1;
}

BandEdges zoomBandToSpots(const SpotRing &ring, BandEdges edges)
{
    const float low = float(edges.low), high = float(edges.high);
    float min = high, max = low;
    // Slot 0, the oldest, takes no part (as on the band map).
    for (int s = 1; s < SpotRing::Size; ++s) {
        const float f = ring.at(s).SpotFreq;
        if (low < f && f < high) {
            min = std::min(min, f);
            max = std::max(max, f);
        }
    }
    if (max > min)
        return {toSingle(double(min) - 0.001), toSingle(double(max) + 0.001)};
    return edges;
}

SpectrumLayout layoutSpectrum(const SpotRing &ring, const SpectrumGeometry &g, const QDateTime &now,
                              double utcOffsetHours)
{
    SpectrumLayout out;
    for (int b = 0; b < SpectrumLines; ++b) {
        const BandEdges e = zoomBandToSpots(ring, spectrumEdges(b));
        const SpectrumLine &line = g.lines[b];
        const double top = line.y + 0.004 * g.windowHeight;
        for (int k = 0; k < 5; ++k) {
            const QString text = tickText(e.low + (e.high - e.low) * 0.25 * k);
            out.ticks[5 * b + k] = {text, tickRect(line.x1 + (line.x2 - line.x1) * 0.25 * k, top, g.tickSize)};
        }
        // Each line's range is read back from its first and last tick texts, so labels use the
        // rounded values that are shown.
        out.ranges[b] = {tickValue(out.ticks[5 * b].text), tickValue(out.ticks[5 * b + 4].text)};
    }
    for (int i = SpotRing::Size - 1; i >= 0; --i) {
        const SpotEntry &e = ring.at(i);
        const auto colour = spotAgeColour(spotAgeSeconds(e, now));
        // Age is tested before the line here, so an hour-old spot that lies on no line still ends
        // the pass. Spots outside every line are skipped only after that test.
        if (!colour)
            break;
        const int b = spectrumLineOf(e.SpotFreq);
        if (b < 0)
            continue;
        const SpectrumLine &line = g.lines[b];
        const BandEdges r = out.ranges[b];
        MapLabel l;
        l.slot = i;
        l.line = b;
        l.text = e.SpotLabel;
        l.tooltip = spotTooltip(e, utcOffsetHours);
        l.colour = *colour;
        // The label's bottom sits on line.y with no 0.4% gap, while the ticks start below the
        // line.
        const double left = line.x1 + (e.SpotFreq - r.low) / (r.high - r.low) * (line.x2 - line.x1) -
                            g.labelSize.width() / 2;
        l.rect = QRectF(QPointF(left, line.y - g.labelSize.height()), g.labelSize);
        out.labels << l;
    }
    return out;
}

} // namespace pal
