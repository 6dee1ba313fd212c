#pragma once
// What the spot subsystem asks of the logging window in use: show a new spot
// row and redraw the band map. The logging window core implements it; Form1
// routes to the window that OutOfState chooses.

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

class SpotDisplay {
public:
    virtual ~SpotDisplay() = default;
    // Puts the row on top of the spot list (the list keeps 200 rows).
    virtual void addSpotRow(const SpotRow &row) = 0;
    // The ring changed or the band map is due for its periodic redraw.
    virtual void DisplayBandMapLabels() = 0;
    // The spot area is to be laid out again (Done of the spot source window).
    virtual void PacketResize() = 0;
};

// Where a picked spot goes: the call field of the logging window in use.
class SpottedCallTarget {
public:
    virtual ~SpottedCallTarget() = default;
    virtual void focusCallField() = 0;
    // Replaces the call field's text and gives it the focus, so the window's
    // own handling of a changed call runs.
    virtual void takeSpottedCall(const QString &call) = 0;
};

} // namespace pal
