#pragma once
// What the CW keyer makes of the keys the logging window hands it before its
// fields see them: Esc stops sending (a busy WinKeyer drops its own buffer
// too), and in keyboard CW the typed characters are sent instead of typed.

#include "keying/keyer_ports.h"

namespace pal {

// Esc: true when the keyer took it (a busy WinKeyer, or a line being keyed);
// otherwise Esc is the window's own.
bool cwKeyerTakesEscape(CwKeyerPort &cw);
// Any other character: true when keyboard CW took it. Backspace takes back
// the last character not yet sent (on a busy WinKeyer, from its buffer);
// in CW mode every other character goes to the CW buffer, upper-cased, and
// sending starts.
bool cwKeyerTakesKey(CwKeyerPort &cw, int KeyAscii, bool cwMode);

} // namespace pal
