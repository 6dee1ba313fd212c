#pragma once
// The CW engine's wiring: the key lines of a program built without real ones
// (tests): none to open. (The engine reaches the logging window in use
// through Form1, the router's keyer target.)

#include "platform/key_line.h"

namespace pal {

class NoKeyLines : public KeyLineFactory {
public:
    std::unique_ptr<KeyLine> makeKeyLine(KeyLineKind, const QString &) override { return nullptr; }
};

} // namespace pal
