#pragma once
// What the logging window asks of the program's other windows: the keyers,
// the rig interface, the spot windows, the editors and reports. Each of them
// fills in its part; until then the default does nothing, so a menu item
// whose window does not exist yet is simply inert.

#include <QString>

namespace pal {

enum class ToolWindow {
    // unloaded with the logging window, in this order
    PhoneFrm,
    CWFrm,
    BlindFrm,
    PacketSpotfrm,
    SpectrumMap,
    RigControlfrm,
    Form1,
    frmCountyChangeRover,
    frmWinKey,
    // opened from the menus and keys
    DECabrilloIn,
    CountyMapKM,
    GraphQSO,
    frmCountyList,
    frmBandPlan,
    frmRigTune,
    frmCountyChange,
    HelpPage,
    ColorDialog,
    // the contact editors, on the record EditIndex
    DEEditOut,
    DEEditInfrm,
};

class LogWindowServices {
public:
    virtual ~LogWindowServices() = default;

    // Shows a tool window as its menu item does.
    virtual void show(ToolWindow) {}
    // Shows a tool window as its Ctrl shortcut does: the CW and voice keyer
    // settings and the spotting setup modeless and restored when minimised,
    // the others as their menu item does.
    virtual void showFromShortcut(ToolWindow w) { show(w); }
    // Closes and releases a tool window if it is open.
    virtual void unload(ToolWindow) {}
    // Starts rig polling with the stored rig settings.
    virtual void startRigPolling() {}
    // The CW keyer's text still to send, and whether it is keying a line now.
    virtual void clearCwBuffer() {}
    virtual bool cwSending() const { return false; }

    // --- the keyers, for the window's keys ---
    // CW keying: 0 none, 1 RTS line, 2 DTR line, 3 printer port, 5 WinKeyer.
    virtual int cwKeyingOption() const { return 0; }
    // The CW message of a function key: 112 to 120 for F1 to F9, 124 for F10,
    // 122 for F11.
    virtual void fKeyCw(int /*keyCode*/) {}
    // The voice message of F1 to F9 (112 to 120).
    virtual void fKeyPhone(int /*keyCode*/) {}
    // The CW speed one word per minute up or down, and the speed as shown in
    // the CW keyer settings.
    virtual void cwSpeedUp() {}
    virtual void cwSpeedDown() {}
    virtual QString cwSpeedText() const { return QStringLiteral("13"); }
    // Keyboard CW: typed characters are sent as CW while it is on.
    virtual bool keyboardCwMode() const { return false; }
    virtual void setKeyboardCwMode(bool) {}
    // The repeating F1 messages: whether each one repeats, and its stop
    // (the repeat ends and its timer stops).
    virtual bool cwRepeatOn() const { return false; }
    virtual void endCwRepeat() {}
    virtual bool phoneRepeatOn() const { return false; }
    virtual void endPhoneRepeat() {}
    // The WinKeyer: its firmware version while it is open (0 when closed), and
    // the emptying of its own send buffer.
    virtual int wkVersion() const { return 0; }
    virtual void wkClearBuf() {}

    // --- what the entry line asks of the keyers ---
    // Typed characters in keyboard CW go to the CW buffer instead of the fields.
    virtual void appendToCwBuffer(QChar) {}
    // Takes back the last character not yet sent; false when none is left.
    virtual bool removeLastCwChar() { return false; }
    // Starts sending what the CW buffer holds (returns at once).
    virtual void LoopThroughCWBuffer() {}
    // The WinKeyer's status (above 0 while busy) and the removal of the last
    // character of its buffer.
    virtual int wk_getstatus() { return 0; }
    virtual void wk_backspace() {}
    // The voice keyer: a message playing, and stopping it.
    virtual bool voicePlaying() const { return false; }
    virtual void stopVoice() {}
    // Voice navigation: plays "<name>.wav" of the working folder and returns
    // at once; the callers test the navigation level.
    virtual void BlindKeyPhone(const QString &) {}
    // The call and the report sent, for the "$" and "*" of CW messages.
    virtual void setCwCallWildcard(const QString &) {}
    virtual void setCwRstWildcard(const QString &) {}
};

} // namespace pal
