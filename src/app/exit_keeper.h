#pragma once
// An exit() that comes before the program's orderly end: Qt exits so, on
// the window thread, when the display's connection breaks (the X server
// gone at a session's end or in a crash, xkill, a dropped ssh link), and
// neither the event loop nor the windows' close runs any more. While a
// keeper lives, such an exit first drains the devices (every key up, every
// port given back), then keeps what the keeper keeps (what the logging
// window's close would have kept). One keeper at a time; gone, an exit is
// the program's own.
//
// The exit runs the keeper before the destructors of the statics made
// before the first keeper, and after those made later: make the first one
// once the program has used what its keeper uses (the settings written,
// the log read and dates shown), so that nothing it needs has gone.

#include <functional>

namespace pal {

class ExitKeeper {
public:
    explicit ExitKeeper(std::function<void()> keep);
    ~ExitKeeper();
    ExitKeeper(const ExitKeeper &) = delete;
    ExitKeeper &operator=(const ExitKeeper &) = delete;
};

} // namespace pal
