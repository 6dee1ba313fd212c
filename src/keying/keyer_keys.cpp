/*
 * Decides, for the logging window, whether the CW keyer consumes Esc or a typed key, using only
 * CwKeyerPort calls. A busy WinKeyer is checked first, then line sending. In keyboard CW mode,
 * typed characters are upper-cased, appended to the buffer, and start a drain when none is
 * running.
 */
#include "keying/keyer_keys.h"

#include "shell/key_ascii.h"
#include "shell/tables.h"

namespace pal {

namespace {
constexpr int WinKeyerOption = 5;
}

bool cwKeyerTakesEscape(CwKeyerPort &cw)
{
    // The WinKeyer branch needs option 5, a nonzero version and a positive status. Both the
    // WinKeyer's buffer and the engine's buffer are emptied.
    if (cw.cwKeyingOption() == WinKeyerOption && cw.wkVersion() != 0 && cw.wk_getstatus() > 0) {
        cw.wkClearBuf();
        cw.clearCwBuffer();
        return true;
    }
    if (cw.cwSending()) {
        cw.clearCwBuffer(); // sending stops after the character in progress
        return true;
    }
    return false;
}

bool cwKeyerTakesKey(CwKeyerPort &cw, int KeyAscii, bool cwMode)
{
    // Without a WinKeyer the status counts as 0, so the WinKeyer backspace is never chosen.
    const int wkStatus = cw.wkVersion() != 0 ? cw.wk_getstatus() : 0;
    if (!cw.keyboardCwMode())
        return false;
    if (KeyAscii == keyascii::Backspace && wkStatus > 0) {
        cw.wk_backspace();
        return true;
    }
    // When nothing can be taken back, Backspace falls through and, in CW mode, is appended like
    // any other key.
    if (KeyAscii == keyascii::Backspace && cw.cwSending() && cw.removeLastCwChar())
        return true;
    if (!cwMode)
        return false;
    KeyToUpper(KeyAscii);
    cw.appendToCwBuffer(QChar(char16_t(KeyAscii)));
    // A running drain picks up the appended character on its own, so a new drain starts only when
    // sending is idle.
    if (!cw.cwSending())
        cw.LoopThroughCWBuffer();
    return true;
}

} // namespace pal
