/*
 * Turns a Done of the spot source window into a layout plan without touching any widget. First the
 * mode is matched to the list option. Then, depending on whether a source is chosen, the controls
 * are scaled vertically to open the area or scaled back to close it. scaled() does the rect
 * arithmetic and records the lowest box bottom, which spotAreaRect later takes as the top of the
 * area.
 */
#include "spots/spot_area.h"

#include "shell/same_text.h"

#include <algorithm>

namespace pal {

namespace {

// Only vertical coordinates change: boxes keep their left and width, lines keep their x ends, and
// Other controls pass through unchanged. With k = 0.9, a box at top 100 and height 50 becomes top
// 90, height 45 and bottom 135. Only boxes raise `lowest`, and `lowest` may be null.
QList<QRectF> scaled(const QList<AreaControl> &controls, double k, double *lowest)
{
    QList<QRectF> out;
    out.reserve(controls.size());
    for (const AreaControl &c : controls) {
        QRectF r = c.rect;
        switch (c.kind) {
        case AreaControl::Box:
            r = QRectF(r.left(), r.top() * k, r.width(), r.height() * k);
            if (lowest)
                *lowest = std::max(*lowest, r.top() + r.height());
            break;
        case AreaControl::Line:
            r = QRectF(QPointF(r.left(), r.top() * k), QPointF(r.right(), r.bottom() * k));
            break;
        case AreaControl::Other:
            break;
        }
        out << r;
    }
    return out;
}

} // namespace

SpotAreaPlan planSpotArea(SpotAreaMode mode, bool optList, const QString &source, const QList<AreaControl> &controls)
{
    SpotAreaPlan plan;
    // 1. Switch between list and band map.
    if (mode == SpotAreaMode::List && !optList)
        mode = SpotAreaMode::BandMap;
    else if (optList && mode == SpotAreaMode::BandMap)
        mode = SpotAreaMode::List;
    // A source of "None" in any case counts as no source, the same as an empty one.
    const bool none = source.isEmpty() || sameText(source, "None");
    // 2. Open the area below the compressed controls.
    if (mode == SpotAreaMode::Closed && !none) {
        plan.compress = true;
        plan.relayout = true;
        // Only an area opening from Closed is compressed, so switching sources on an open area
        // keeps the layout. plan.lowest starts at 0, so it ends as the largest scaled box bottom.
        plan.controls = scaled(controls, spot_area::Compress, &plan.lowest);
        mode = optList ? SpotAreaMode::List : SpotAreaMode::BandMap;
    } else if (none && mode != SpotAreaMode::Closed) {
        // 3. Close it and give the room back.
        plan.restore = true;
        // Restore is about 1/Compress, so a top of 90 comes back as 99.999999, close to the
        // original 100.
        plan.controls = scaled(controls, spot_area::Restore, nullptr);
        mode = SpotAreaMode::Closed;
    }
    plan.mode = mode;
    return plan;
}

QRectF spotAreaRect(double lowest, double outerWidth, double innerHeight)
{
    // Example: lowest 135, outer width 1000 and inner height 600 give left 10, top 135, width 970
    // and height 465.
    return {spot_area::Margin * outerWidth, lowest, spot_area::Width * outerWidth, innerHeight - lowest};
}

} // namespace pal
