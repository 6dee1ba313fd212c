/*
 * Handles a click on a spot row. The frequency text must parse as a number. The rig is tuned when
 * rig control is requested and a tuner exists, and then the call goes to the call field.
 */
#include "spots/spot_pick.h"

#include "rig/radio_types.h"
#include "rig/rig_tuner.h"
#include "spots/cluster_line.h"

namespace pal {

bool pickSpot(const SpotPick &pick, const QString &rigType, RigTuner *tuner, SpotDisplay &target)
{
    if (!pick.hasRow)
        return false;
    const auto mhz = numericValue(pick.frequency);
    if (!mhz)
        return false;
    // Without a tuner the call is still taken and true is returned.
    if (rig::rigControlRequested(rigType) && tuner) {
        tuner->ChangeFrequency(float(*mhz));
    }
    target.showSpottedCall(pick.call);
    return true;
}

} // namespace pal
