/*
 * Turns an errno value into a Status: a code the caller can act on, and the text "what: the
 * system's words", built once whatever the code.
 */
#include "platform/devices/errno_status.h"

#include <cerrno>
#include <cstring>

namespace pal {

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

Status errnoStatus(int err, const QString &what)
{
    const QString text = QStringLiteral("%1: %2").arg(what, errnoText(err));
    // The missing-device errors share NoSuchDevice, and any errno not listed here falls to
    // IoError.
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return {StatusCode::NoSuchDevice, text};
    case EBUSY:
        return {StatusCode::DeviceBusy, text};
    case EACCES:
    case EPERM:
        return {StatusCode::PermissionDenied, text};
    default:
        return {StatusCode::IoError, text};
    }
}

} // namespace pal
