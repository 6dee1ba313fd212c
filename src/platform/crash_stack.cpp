#include "platform/crash_stack.h"

#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace pal {

CrashStack::CrashStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    // A page below the stack that nothing may touch: a handler that
    // outgrows its stack faults there rather than writing over other memory.
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t length = page + Size;
    void *memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = static_cast<char *>(memory) + page;
    stack.ss_size = Size;
    if (::mprotect(memory, page, PROT_NONE) != 0 || sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, length);
        return;
    }
    m_memory = memory;
    m_length = length;
}

CrashStack::~CrashStack()
{
    if (!m_memory)
        return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    ::munmap(m_memory, m_length);
}

} // namespace pal
