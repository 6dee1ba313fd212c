#pragma once
// What the spot board asks of the spot list of the logging window in use:
// a new row on top, the band-map redraw, and the spot area's layout.

#include <QString>

namespace pal {

// One row of the spot list, newest on top.
struct SpotRow {
    QString call;
    QString frequency; // MHz in its general form ("14.025")
    QString qth;       // country of the call
    QString status;    // always empty (hidden column)
    QString comments;  // spotter and comment
    QString prefix;
    QString time;
    QString from;
    float mhz = 0;     // for tuning on a click
};

class SpotListDisplay {
public:
    virtual ~SpotListDisplay() = default;
    // Puts the row on top of the spot list (the list keeps 200 rows).
    virtual void addSpotRow(const SpotRow &row) = 0;
    // The ring changed or the band map is due for its periodic redraw.
    virtual void DisplayBandMapLabels() = 0;
    // The spot area is to be laid out again (Done of the spot source window).
    virtual void PacketResize() = 0;
};

} // namespace pal
