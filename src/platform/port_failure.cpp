/*
 * Both helpers write the port's use and the status message as one warning line; tellPortFailure
 * then shows the caller's box, with that same message as its details.
 */
#include "platform/port_failure.h"

#include <QtGlobal>

namespace pal {

Dialogs::Answer tellPortFailure(Dialogs &dialogs, const char *use, const Status &reason, const QString &text,
                                const QString &title, Dialogs::Buttons buttons, Dialogs::Icon icon)
{
    qWarning("%s: %s", use, qPrintable(reason.message()));
    return dialogs.message(text, title, buttons, icon, reason.message());
}

bool refusedForTheEnd(const char *use, const Status &reason)
{
    // Any other code, failures included, returns false and is left to the caller.
    if (reason.code() != StatusCode::Stopping)
        return false;
    qWarning("%s: %s", use, qPrintable(reason.message()));
    return true;
}

} // namespace pal
