#pragma once
// A system call's failure as the program's status: the code it can act on,
// and "what: the system's words" for the operator.

#include "platform/status.h"

#include <QString>

namespace pal {

// The system's words for `err` ("Permission denied").
QString errnoText(int err);

// `what` (the device, or "Cannot open /dev/ttyS0") and the system's words,
// with the code that fits `err`.
Status errnoStatus(int err, const QString &what);

} // namespace pal
