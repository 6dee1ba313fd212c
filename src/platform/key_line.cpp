#include "platform/key_line.h"

#include "platform/stop_signal.h"

namespace pal {

namespace {

Status stopping() { return {StatusCode::Stopping, QStringLiteral("The program is ending: the key stays up.")}; }

} // namespace

Status KeyLine::setDown(bool down)
{
    if (!down)
        return write(false);
    // Checked and written in one step: a drain either refuses this key-down
    // or drops the line after it.
    const stopsignal::DeviceStep step(stopsignal::Step::Engage);
    if (!step.granted()) {
        write(false);
        return stopping();
    }
    const Status st = write(true);
    // A drain that stopped waiting for this step has dropped the line
    // already: up again.
    if (stopsignal::stopRequested()) {
        write(false);
        return stopping();
    }
    return st;
}

} // namespace pal
