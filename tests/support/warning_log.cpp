/*
 * Collects the Qt warning messages the program emits while a WarningLog lives, and still passes
 * every message on to the handler that was installed before it. The static handle() reaches the
 * list through file-scope state guarded by one mutex. The constructor creates that list, take()
 * swaps it for an empty one, and the destructor frees it.
 */
#include "support/warning_log.h"

#include <mutex>
#include <utility>

namespace pal::test {

namespace {
std::mutex logMutex;
QStringList *lines = nullptr;
QtMessageHandler passOn = nullptr;
} // namespace

WarningLog::WarningLog()
{
    std::lock_guard lock(logMutex);
    lines = new QStringList;
    m_previous = qInstallMessageHandler(&WarningLog::handle);
    passOn = m_previous;
}

WarningLog::~WarningLog()
{
    // The previous handler is put back first; handle() checks for a null list under the lock, so a
    // message arriving during teardown is passed on and not stored.
    qInstallMessageHandler(m_previous);
    std::lock_guard lock(logMutex);
    delete lines;
    lines = nullptr;
    passOn = nullptr;
}

QStringList WarningLog::take()
{
    std::lock_guard lock(logMutex);
    return std::exchange(*lines, QStringList());
}

void WarningLog::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        std::lock_guard lock(logMutex);
        if (type == QtWarningMsg && lines)
            lines->append(message);
    }
    // Still shown, so that a failing test's output has them.
    if (passOn)
        passOn(type, context, message);
}

} // namespace pal::test
