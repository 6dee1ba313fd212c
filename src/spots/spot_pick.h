#pragma once
// A click on a spot row: the call goes into the call field and, with rig
// control on, the radio is tuned to the spot first.

#include "spots/spot_display.h"

#include <QString>

namespace pal {

class RigTuner;

struct SpotPick {
    bool hasRow = false;
    QString frequency; // the row's Frequency column (MHz)
    QString call;      // the row's Call column
};

// Stops when there is no row or the frequency is not a number; tunes (a copy
// of the frequency) unless the rig type is "None"; then the call becomes the
// call field's text, with the focus there. Returns true when the call was
// taken.
bool pickSpot(const SpotPick &pick, const QString &rigType, RigTuner *tuner, SpotDisplay &target);

} // namespace pal
