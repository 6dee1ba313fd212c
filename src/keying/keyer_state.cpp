#include "keying/keyer_state.h"

#include "shell/valuecodec.h"

namespace pal {

bool KeyerStatePorts::removeLastCwChar()
{
    if (state.CwBuffer.isEmpty())
        return false;
    state.CwBuffer.chop(1);
    return true;
}

void KeyerStatePorts::stepSpeed(int delta)
{
    // The speed field goes up or down by one, with no bound; a field that is
    // not a number stays as it is.
    const auto speed = parseNumber(m_settings.cw.Speed);
    if (!speed)
        return;
    m_settings.cw.Speed = formatNumber(*speed + delta);
}

} // namespace pal
