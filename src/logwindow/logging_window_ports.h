#pragma once
// What the router reaches in a logging window: the spot windows put a
// spotted call into its call field and the keyers read and commit its
// entry line, without knowing which of the two windows is in use.

#include "keying/keyer_ports.h"
#include "spots/spot_display.h"

class QObject;

namespace pal {

class LoggingWindowPorts : public SpotDisplay, public KeyerTarget {
public:
    // Which of the two windows this is (the in-state one or the other).
    virtual bool isInStateWindow() const = 0;
    // The object whose destruction ends the window's registration.
    virtual QObject *windowObject() = 0;
};

} // namespace pal
