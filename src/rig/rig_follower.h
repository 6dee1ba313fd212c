#pragma once
// What rig polling hands on to the logging window in use: the radio's
// frequency and mode. The logging window implements it; the router passes
// each reading to the window that the station's kind chooses.

#include <QString>

namespace pal {

class RigFollower {
public:
    virtual ~RigFollower() = default;
    // The radio's frequency in MHz.
    virtual void BandFreqConversion(float &frequencyValue) = 0;
    // The radio's mode: "PH", "CW", "AM", "FM" or empty.
    virtual void ModeSelection(QString &strMode) = 0;
};

} // namespace pal
