/*
 * Turns the logging window's key events into keyer and tool-window actions. keyDown sees a key
 * press first. A Ctrl shortcut opens a tool window and sets skipNextKey. Any other key ends a
 * repeating CW or phone message. In PH mode F1 to F9 go to the voice keyer. In CW mode with a
 * keying option, the arrows step the speed and the function keys go to the CW keyer. preview then
 * sees the typed character, dropping the skipped one, quotes, and keys a keyer takes.
 */
#include "logwindow/window_keys.h"

#include "keying/keyer_keys.h"
#include "logwindow/log_window_services.h"
#include "shell/key_ascii.h"
#include "shell/same_text.h"
#include "shell/session.h"

#include <optional>

namespace pal {

namespace {

// Shift value for Ctrl alone. Ctrl combined with Shift or Alt, such as 3 or 6, does not match.
constexpr int ShiftCtrl = 2;

// The Ctrl shortcuts and the windows they open.
std::optional<ToolWindow> shortcutWindow(int keyCode)
{
    switch (keyCode) {
    case 'B': return ToolWindow::SpectrumMap;
    case 'C':
    case 'S': return ToolWindow::CWFrm;
    case 'D': return ToolWindow::PacketSpotfrm;
    case 'F': return ToolWindow::frmBandPlan;
    case 'G': return ToolWindow::frmRigTune;
    case 'P': return ToolWindow::PhoneFrm;
    case 'R': return ToolWindow::RigControlfrm;
    default: return std::nullopt;
    }
}

} // namespace

WindowKeys::Shown WindowKeys::keyDown(int &KeyCode, int Shift, quint8 &skipNextKey)
{
    CwKeyerPort &keyer = m_services.cwKeyer();
    VoiceKeyerPort &voice = m_services.voiceKeyer();
    if (Shift == ShiftCtrl) {
        // The character a Ctrl combination makes never reaches a field.
        skipNextKey = 1;
        if (const auto window = shortcutWindow(KeyCode)) {
            KeyCode = 0;
            m_services.showFromShortcut(*window);
            return Shown::Nothing;
        }
    }

    // Any other key stops a repeating F1 message.
    if (keyer.cwRepeatOn()) {
        // The WK buffer is cleared only when a WK version is reported; the program's CW buffer is
        // cleared in every case.
        if (keyer.wkVersion() != 0)
            keyer.wkClearBuf();
        keyer.clearCwBuffer();
        keyer.endCwRepeat();
    }
    if (voice.phoneRepeatOn())
        voice.endPhoneRepeat();

    const QString &mode = m_session.station().CurrentMode;
    if (mode.compare(QLatin1String("PH"), Qt::CaseInsensitive) == 0) {
        // F10 is consumed in phone mode, F1 to F9 go to the voice keyer, and F11 and F12 pass on
        // unchanged.
        if (KeyCode == KeyF10)
            KeyCode = 0;
        else if (KeyCode >= KeyF1 && KeyCode <= KeyF9)
            voice.fKeyPhone(KeyCode);
    } else if (mode.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0 && keyer.cwKeyingOption() != 0) {
        if (KeyCode == KeyDown || KeyCode == KeyUp) {
            if (KeyCode == KeyDown)
                keyer.cwSpeedDown();
            else
                keyer.cwSpeedUp();
            KeyCode = 0;
            return Shown::CwSpeed;
        }
        // F10 is handed to the keyer as 124. F12 toggles keyboard CW instead, returning before
        // fKeyCw and leaving KeyCode as it was.
        if (KeyCode >= KeyF1 && KeyCode <= KeyF12) {
            if (KeyCode == KeyF10)
                KeyCode = KeyF10ToKeyer;
            if (KeyCode == KeyF12) {
                keyer.setKeyboardCwMode(!keyer.keyboardCwMode());
                return Shown::KeyboardCw;
            }
            keyer.fKeyCw(KeyCode);
        }
    }
    return Shown::Nothing;
}

int WindowKeys::preview(int KeyAscii, quint8 &skipNextKey)
{
    // The skip covers exactly one character, and the flag is reset here.
    if (skipNextKey) {
        skipNextKey = 0;
        return 0;
    }
    CwKeyerPort &keyer = m_services.cwKeyer();
    VoiceKeyerPort &voice = m_services.voiceKeyer();
    const QString &mode = m_session.station().CurrentMode;
    // Esc stops the voice only in PH mode while a message plays. Otherwise it falls through to the
    // Esc rule below.
    if (KeyAscii == keyascii::Esc && sameText(mode, "PH") && voice.voicePlaying()) {
        voice.stopVoice();
        return 0;
    }
    if (KeyAscii == keyascii::Quote || KeyAscii == keyascii::DoubleQuote)
        return 0;
    // Returns 0 when the CW keyer takes Esc, and ClearEntry (-1) otherwise.
    if (KeyAscii == keyascii::Esc)
        return cwKeyerTakesEscape(keyer) ? 0 : ClearEntry;
    if (cwKeyerTakesKey(keyer, KeyAscii, sameText(mode, "CW")))
        return 0;
    return KeyAscii;
}

} // namespace pal
