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

// Focus the call field; stop when there is no row or the frequency is not a
// number; tune (a copy of the frequency) unless rig type is "None"; then the
// call becomes the call field's text. Returns true when the call was taken.
bool pickSpot(const SpotPick &pick, const QString &rigType, RigTuner *tuner, SpottedCallTarget &target);

} // namespace pal
