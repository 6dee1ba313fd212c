#include "spots/spot_pick.h"

#include "rig/rig_tuner.h"
#include "shell/same_text.h"
#include "spots/cluster_line.h"

namespace pal {

bool pickSpot(const SpotPick &pick, const QString &rigType, RigTuner *tuner, SpottedCallTarget &target)
{
    target.focusCallField();
    if (!pick.hasRow)
        return false;
    const auto mhz = numericValue(pick.frequency);
    if (!mhz)
        return false;
    if (!sameText(rigType, "None") && tuner) {
        tuner->ChangeFrequency(float(*mhz));
    }
    target.takeSpottedCall(pick.call);
    return true;
}

} // namespace pal
