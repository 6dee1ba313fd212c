#pragma once
// The keyers' state for the whole run, behind the ports the logging window
// uses: the CW buffer, keyboard CW, the repeats, and the speed kept in the
// CW keyer's settings. Sending itself belongs to the keyer controllers; until
// they are wired this object answers the window's keys.

#include "keying/keyer_ports.h"
#include "shell/keyer_settings.h"

namespace pal {

struct KeyerState {
    quint8 KeyboardCwMode = 0; // 1 while keyboard CW mode is on
    QString CwBuffer;          // CW characters still to be sent, taken from the left
    quint8 CwSending = 0;      // 1 while a port line is being keyed
    quint8 CwRepeatOn = 0;     // 1 while the F1 CW message repeats
    quint8 PhoneRepeatOn = 0;  // 1 while the F1 voice message repeats
    quint8 WKVersion = 0;      // 0 while the WinKeyer is closed, else its firmware version
    qint32 WKStatus = 0;       // last WinKeyer status; above 0 while it is busy
};

class KeyerStatePorts : public CwKeyerPort, public VoiceKeyerPort {
public:
    explicit KeyerStatePorts(KeyerSettings &settings) : m_settings(settings) {}

    KeyerState state;

    // CwKeyerPort
    int cwKeyingOption() const override { return m_settings.CwKeyingOption; }
    void fKeyCw(int) override {}
    void cwSpeedUp() override { stepSpeed(+1); }
    void cwSpeedDown() override { stepSpeed(-1); }
    QString cwSpeedText() const override { return m_settings.cw.Speed; }
    bool keyboardCwMode() const override { return state.KeyboardCwMode != 0; }
    void setKeyboardCwMode(bool on) override { state.KeyboardCwMode = on ? 1 : 0; }
    bool cwRepeatOn() const override { return state.CwRepeatOn != 0; }
    void endCwRepeat() override { state.CwRepeatOn = 0; }
    void appendToCwBuffer(QChar c) override { state.CwBuffer += c; }
    bool removeLastCwChar() override;
    void LoopThroughCWBuffer() override {}
    void clearCwBuffer() override { state.CwBuffer.clear(); }
    bool cwSending() const override { return state.CwSending != 0; }
    int wkVersion() const override { return state.WKVersion; }
    int wk_getstatus() override { return state.WKStatus; }
    void wkClearBuf() override {}
    void wk_backspace() override {}

    // VoiceKeyerPort
    void fKeyPhone(int) override {}
    bool voicePlaying() const override { return false; }
    void stopVoice() override {}
    bool phoneRepeatOn() const override { return state.PhoneRepeatOn != 0; }
    void endPhoneRepeat() override { state.PhoneRepeatOn = 0; }
    void BlindKeyPhone(const QString &) override {}

private:
    void stepSpeed(int delta);
    KeyerSettings &m_settings;
};

} // namespace pal
