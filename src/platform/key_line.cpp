#include "platform/key_line.h"

#include "platform/stop_signal.h"

namespace pal {

Status KeyLine::setDown(bool down)
{
    if (!down)
        return write(false);
    // Checked and written under one pass: a stop signal's handler either
    // stops this key-down or drops the line after it.
    const stopsignal::KeyDownPass pass;
    if (!pass.granted()) {
        write(false);
        return {StatusCode::Stopping, QStringLiteral("The program is ending: the key stays up.")};
    }
    return write(true);
}

} // namespace pal
