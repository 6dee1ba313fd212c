#pragma once
// A port the program could not use is told in its own box, whose text and
// title stay as they are; the status's message (the device, what the system
// said, for a lock file the file with its owner and process number) goes with
// it as the box's details, and to standard error as one line: the port's
// use, then the message.
//
// A port refused because the program is ending (a stop signal has come) is
// no fault of the port or of the operator's settings: it gets no box, no
// window and no beep, only its line on standard error.

#include "platform/dialogs.h"
#include "platform/status.h"

namespace pal {

Dialogs::Answer tellPortFailure(Dialogs &dialogs, const char *use, const Status &reason, const QString &text,
                                const QString &title, Dialogs::Buttons buttons = Dialogs::Buttons::Ok,
                                Dialogs::Icon icon = Dialogs::Icon::None);

// Whether `reason` is a refusal because the program is ending; if so, it is
// told on standard error (the port's use, then the message), and the
// caller's box and window do not follow.
bool refusedForTheEnd(const char *use, const Status &reason);

} // namespace pal
