#pragma once
// The band privileges chart as plain data: for one licence class, one bar
// per band on which the class has a range (in the order of the bands' "O"
// rows in BandPlan.txt), a yellow name box left of each bar, and one segment
// per range of the class, laid on its bar in proportion to frequency. The
// window only paints these rectangles and looks up their tooltips.
//
// Geometry is in the window's own pixels: `width` and `height` of the
// window, `ruleY` the height of the rule under the header; bars go below it.

#include "rig/band_plan.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace pal::rig {

struct ChartBar {
    QString band;
    float low = 0;  // the band's limits, MHz
    float high = 0;
    QRectF rect;     // the bar
    QRectF nameRect; // the band name box left of it
    QString tooltip; // band, two blanks, "low - high"
};

struct ChartSegment {
    int bar = 0;     // index into PrivilegesChart::bars
    bool cw = false; // blue "CW"; anything else is phone, green
    QRectF rect;     // within its bar (a range past the band's ends is clipped)
    QString caption; // "low - high"
    QString tooltip; // "CW  " or "PH  " and the caption
};

struct PrivilegesChart {
    QList<ChartBar> bars;
    QList<ChartSegment> segments;
};

// The class letters and the titles of the six class buttons.
struct LicenceClass {
    const char *button; // "Novice", ...
    const char *letter; // "N", ...
    const char *title;  // "Novice Frequency Privileges", ...
};
extern const LicenceClass LicenceClasses[6];

// "#,###.##0": three decimals, thousands separated, no zero before the
// point below 1 (7.3 gives "7.300", 0.5 gives ".500", 1240 "1,240.000").
QString chartMhzText(double mhz);

// The chart of `licenceClass` ("N", "T", "P", "G", "A", "E") from the rows of
// BandPlan.txt. A band gets a bar when a row of the class follows its "O"
// row before the next band's rows; its limits come from the first row that
// names the band. Bars share 80 % of the height below the rule; any number of
// bands and rows is drawn. The bars leave `gap` free between them (the room a
// caption beside a bar takes), as far as half their thickness allows. A band
// whose limits are equal gets its bar but no segments.
PrivilegesChart LayoutPrivileges(const QList<BandPlanRow> &rows, const QString &licenceClass, double width,
                                 double height, double ruleY, double gap = 0);

} // namespace pal::rig
