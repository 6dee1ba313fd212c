#pragma once
// What the rest of the program asks of rig control: tune the radio. The rig
// controller implements it; the spot list, the band maps, the tuning panel
// and the command test window call it.

namespace pal {

class RigTuner {
public:
    virtual ~RigTuner() = default;
    // True while the radio is being polled; tuning does nothing otherwise.
    virtual bool isPolling() const = 0;
    // Tunes the radio to a frequency in MHz (the band plan's mode first).
    // Returns at once; the commands go out on the rig's own schedule.
    virtual void ChangeFrequency(float qChangeFreq) = 0;
};

} // namespace pal
