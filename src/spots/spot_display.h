#pragma once
// What the spot windows ask of the logging window in use: a clicked spot's
// call goes into the call field.

#include <QString>

namespace pal {

class SpotDisplay {
public:
    virtual ~SpotDisplay() = default;
    // The call field receives the focus and gets `call` as its whole text;
    // the window's own handling of the focus and of the changed text runs as
    // when the operator types.
    virtual void showSpottedCall(const QString &call) = 0;
    // Moves the focus on from the call field as Tab does, so the window's
    // dupe check runs.
    virtual void moveOnFromCall() = 0;
};

} // namespace pal
