#pragma once
// Threads of a program under test that do nothing but may take a signal, as
// the threads of the libraries a program uses do: a process-directed signal
// may go to any of them, and a test can send one to a given thread.

#include "platform/signal_safe_wait.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace pal::test {

// Sends `sig` to thread `tid` of process `pid`.
inline int signalThread(pid_t pid, pid_t tid, int sig) { return int(::syscall(SYS_tgkill, pid, tid, sig)); }

class IdleThreads {
public:
    static constexpr int Count = 3;
    IdleThreads()
    {
        for (std::atomic<pid_t> &id : m_ids)
            std::thread([&id] {
                id.store(signalsafe::threadId());
                for (;;)
                    ::pause();
            }).detach();
        for (const std::atomic<pid_t> &id : m_ids) {
            while (id.load() == 0)
                std::this_thread::yield();
        }
    }
    pid_t id(int i) const { return m_ids[i].load(); }

private:
    std::atomic<pid_t> m_ids[Count] = {};
};

} // namespace pal::test
