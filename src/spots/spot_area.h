#pragma once
// The spot area at the bottom of the logging window, as data: whether it is
// closed or shows the spot list or the band map, and how the window's
// controls make room for it. The window applies the plan to its controls.

#include <QList>
#include <QRectF>
#include <QString>

namespace pal {

enum class SpotAreaMode { Closed, List, BandMap };

// A control of the window as the layout sees it.
struct AreaControl {
    enum Kind { Box, Line, Other }; // Box: label, text box, button, list, list view
    Kind kind = Other;
    QRectF rect; // a line: its two ends are (left, top) and (right, bottom)
};

struct SpotAreaPlan {
    SpotAreaMode mode = SpotAreaMode::Closed;
    bool compress = false;  // the controls make room (first open)
    bool restore = false;   // the controls get their room back (closed)
    bool relayout = false;  // the list and strip get their places
    QList<QRectF> controls; // the controls' new rects, when compress or restore
    double lowest = 0;      // bottom of the lowest control after compressing
};

namespace spot_area {
constexpr double Compress = 0.9;
constexpr double Restore = 1.1111111;
constexpr double Margin = 0.01;
constexpr double Width = 0.97;
constexpr double Parked = 1000; // twips from the top
} // namespace spot_area

// What Done of the spot source window does to the area: switch between list
// and band map, open it below the compressed controls when a source is
// chosen, or close it and give the room back for "None".
SpotAreaPlan planSpotArea(SpotAreaMode mode, bool optList, const QString &source, const QList<AreaControl> &controls);

// Where the list and the strip stand once the area is open: below the lowest
// control, to the bottom of the window's inner area.
QRectF spotAreaRect(double lowest, double outerWidth, double innerHeight);

} // namespace pal
