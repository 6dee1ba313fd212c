#pragma once
// The test's side of preload/lock_folder_faults.cpp, which the test setup
// loads into the lock tests with LD_PRELOAD: a child switches on what its
// lock folder lacks, and the rest of the test is left as it was.

#include <dlfcn.h>

namespace pal::test {

enum LockFolderFault { SlowFlock = 1, NoFilesWithoutName = 2, NoFlock = 4 };

// Switches the faults `which` (LockFolderFault bits) on for this process;
// false when the preload is not loaded.
inline bool makeLockFolderLack(int which)
{
    const auto set = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "pal_lock_folder_faults"));
    if (!set)
        return false;
    set(which);
    return true;
}

} // namespace pal::test
