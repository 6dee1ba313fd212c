// Loaded into a peer program under test (LD_PRELOAD): every bind() of an
// internet socket is moved to the loopback address, so the peer is reachable
// from this machine only.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

extern "C" int bind(int fd, const struct sockaddr *addr, socklen_t len)
{
    using BindFn = int (*)(int, const struct sockaddr *, socklen_t);
    static BindFn real = reinterpret_cast<BindFn>(dlsym(RTLD_NEXT, "bind"));
    if (addr && addr->sa_family == AF_INET && len >= sizeof(sockaddr_in)) {
        sockaddr_in a;
        std::memcpy(&a, addr, sizeof a);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return real(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a);
    }
    if (addr && addr->sa_family == AF_INET6 && len >= sizeof(sockaddr_in6)) {
        sockaddr_in6 a;
        std::memcpy(&a, addr, sizeof a);
        a.sin6_addr = in6addr_loopback;
        return real(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a);
    }
    return real(fd, addr, len);
}
