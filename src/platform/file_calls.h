#pragma once
// The system calls through which the file layer writes, kept replaceable so a
// test can make a disk look full, or a flush fail, at a chosen byte.

#include <sys/types.h>

namespace pal {

struct FileCalls {
    ssize_t (*write)(int fd, const void *data, size_t size);
    int (*fsync)(int fd);
    int (*ftruncate)(int fd, off_t length);
    int (*rename)(const char *from, const char *to);
};

// The calls in use; the system's own unless a test has put others in.
FileCalls &fileCalls();

} // namespace pal
