#pragma once
// A port the program could not use is told in its own box, whose text and
// title stay as they are; the status's message (the device, what the system
// said, for a lock file the file with its owner and process number) goes with
// it as the box's details, and to standard error as one line: the port's
// use, then the message.

#include "platform/dialogs.h"
#include "platform/status.h"

namespace pal {

Dialogs::Answer tellPortFailure(Dialogs &dialogs, const char *use, const Status &reason, const QString &text,
                                const QString &title, Dialogs::Buttons buttons = Dialogs::Buttons::Ok,
                                Dialogs::Icon icon = Dialogs::Icon::None);

} // namespace pal
