#pragma once
// The narrow ports between the logging window and the keyers. The window
// calls a CW port and a voice port for its keys; the keyers read the entry
// line and ask for a commit through the window's keyer target.

#include <QChar>
#include <QString>
#include <functional>

namespace pal {

// What the logging window asks of the CW keyer.
class CwKeyerPort {
public:
    virtual ~CwKeyerPort() = default;
    // 0 none, 1 RTS line, 2 DTR line, 3 printer port, 5 WinKeyer.
    virtual int cwKeyingOption() const = 0;
    // The message of a function key: 112 to 120 for F1 to F9, 124 for F10,
    // 122 for F11.
    virtual void fKeyCw(int keyCode) = 0;
    virtual void cwSpeedUp() = 0;
    virtual void cwSpeedDown() = 0;
    virtual QString cwSpeedText() const = 0;
    virtual bool keyboardCwMode() const = 0;
    virtual void setKeyboardCwMode(bool on) = 0;
    virtual bool cwRepeatOn() const = 0;
    virtual void endCwRepeat() = 0;
    // Keyboard CW: a typed character, and taking back the last one not sent.
    virtual void appendToCwBuffer(QChar c) = 0;
    virtual bool removeLastCwChar() = 0;
    virtual void LoopThroughCWBuffer() = 0;
    // Drops what is still to be sent; sending stops after the character in
    // progress.
    virtual void clearCwBuffer() = 0;
    virtual bool cwSending() const = 0;
    // The WinKeyer: its version while open (0 when closed), its status
    // (above 0 while busy), emptying its buffer and taking back a character.
    virtual int wkVersion() const = 0;
    virtual int wk_getstatus() = 0;
    virtual void wkClearBuf() = 0;
    virtual void wk_backspace() = 0;
};

// What the logging window asks of the voice keyer.
class VoiceKeyerPort {
public:
    virtual ~VoiceKeyerPort() = default;
    virtual void fKeyPhone(int keyCode) = 0; // 112 to 120 for F1 to F9
    virtual bool voicePlaying() const = 0;
    virtual void stopVoice() = 0;
    virtual bool phoneRepeatOn() const = 0;
    virtual void endPhoneRepeat() = 0;
    // Voice navigation: plays the prompt "<name>.wav"; the callers test the
    // navigation level.
    virtual void BlindKeyPhone(const QString &name) = 0;
    // True while a navigation prompt plays.
    virtual bool promptPlaying() const { return false; }
    // Asked while a prompt plays: `fn` runs once no prompt plays any more
    // (the prompt ended or failed, and any prompt that cut it short has
    // ended too). A later call replaces it; an empty function drops it.
    virtual void whenPromptEnds(std::function<void()> fn) { (void)fn; }
};

// What the keyers ask of the logging window in use.
class KeyerTarget {
public:
    struct Snapshot {
        QString call;        // the call field, for "$"
        QString reportSent;  // the report sent, for "*"
        QString countySent;  // the county sent, upper-cased, for "^"
    };
    virtual ~KeyerTarget() = default;
    virtual Snapshot keyerSnapshot() const = 0;
    // "!" in a message: commits the contact on the entry line, as Enter does.
    virtual void commitFromKeyer() = 0;
    // The text being sent, for the echo line (when echo is on).
    virtual void keyerEcho(const QString &text) = 0;
};

} // namespace pal
