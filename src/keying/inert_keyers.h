/*
 * Stands in for a keyer when none is wired: every query reports idle, with option 0, speed text
 * "13", no sending, no repeat and WinKeyer version 0. Every command does nothing. With these
 * values cwKeyerTakesEscape and cwKeyerTakesKey both return false, so Esc and typed keys stay with
 * the logging window's own fields.
 */
#pragma once
// Keyer ports that do nothing: what the logging window talks to while no
// keyer is wired to it.

#include "keying/keyer_ports.h"

namespace pal {

class InertCwKeyer : public CwKeyerPort {
public:
    int cwKeyingOption() const override { return 0; }
    void fKeyCw(int) override {}
    void cwSpeedUp() override {}
    void cwSpeedDown() override {}
    // The text is fixed; cwSpeedUp and cwSpeedDown never change it.
    QString cwSpeedText() const override { return QStringLiteral("13"); }
    bool keyboardCwMode() const override { return false; }
    void setKeyboardCwMode(bool) override {}
    bool cwRepeatOn() const override { return false; }
    void endCwRepeat() override {}
    void appendToCwBuffer(QChar) override {}
    // Returning false means a Backspace in keyboard CW is never taken as a take-back.
    bool removeLastCwChar() override { return false; }
    void LoopThroughCWBuffer() override {}
    void clearCwBuffer() override {}
    bool cwSending() const override { return false; }
    // Version 0 makes the key functions skip wk_getstatus entirely.
    int wkVersion() const override { return 0; }
    int wk_getstatus() override { return 0; }
    void wkClearBuf() override {}
    void wk_backspace() override {}
};

class InertVoiceKeyer : public VoiceKeyerPort {
public:
    void fKeyPhone(int) override {}
    bool voicePlaying() const override { return false; }
    void stopVoice() override {}
    bool phoneRepeatOn() const override { return false; }
    void endPhoneRepeat() override {}
    void BlindKeyPhone(const QString &) override {}
};

} // namespace pal
