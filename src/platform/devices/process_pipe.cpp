/*
 * The stored pid is compared with getpid(), so a forked child, whose pid differs, closes its
 * copies of the inherited ends and makes a pipe of its own.
 */
#include "platform/devices/process_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace pal {

bool ProcessPipe::make()
{
    const pid_t self = ::getpid();
    if (m_madeBy == self)
        return true;
    if (m_fds[0] >= 0) {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return false;
    }
    m_madeBy = self;
    return true;
}

} // namespace pal
