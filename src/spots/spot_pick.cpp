#include "spots/spot_pick.h"

#include "rig/rig_tuner.h"
#include "shell/same_text.h"
#include "spots/cluster_line.h"

namespace pal {

bool pickSpot(const SpotPick &pick, const QString &rigType, RigTuner *tuner, SpotDisplay &target)
{
    if (!pick.hasRow)
        return false;
    const auto mhz = numericValue(pick.frequency);
    if (!mhz)
        return false;
    if (!sameText(rigType, "None") && tuner) {
        tuner->ChangeFrequency(float(*mhz));
    }
    target.showSpottedCall(pick.call);
    return true;
}

} // namespace pal
