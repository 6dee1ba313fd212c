#pragma once
// The logging window's own keys: the Ctrl shortcuts that open tool windows,
// the function keys of the CW and voice keyers, the CW speed keys, and the
// window's key preview (Esc, quotes, the keys the CW keyer takes). The
// window shows what a key changed.

#include <QtGlobal>

namespace pal {

class LogWindowServices;
class Session;

class WindowKeys {
public:
    // Key codes of the window's keys.
    enum KeyCodes : int {
        KeyUp = 38,
        KeyDown = 40,
        KeyF1 = 112,
        KeyF9 = 120,
        KeyF10 = 121,
        KeyF12 = 123,
        KeyF10ToKeyer = 124, // F10 as the CW keyer knows it
    };
    // What a key changed that the window shows.
    enum class Shown { Nothing, CwSpeed, KeyboardCw };
    // The preview's answer for an Esc the keyers leave: the entry line is cleared.
    static constexpr int ClearEntry = -1;

    WindowKeys(Session &session, LogWindowServices &services) : m_session(session), m_services(services) {}

    // A key pressed (Shift: 1 Shift, 2 Ctrl, 4 Alt, added). Sets KeyCode to 0
    // when the key is consumed; a Ctrl key sets `skipNextKey`, so its
    // character reaches no field.
    Shown keyDown(int &KeyCode, int Shift, quint8 &skipNextKey);
    // A character typed: the key left for the control, 0 when taken here,
    // ClearEntry for an Esc that clears the entry line.
    int preview(int KeyAscii, quint8 &skipNextKey);

private:
    Session &m_session;
    LogWindowServices &m_services;
};

} // namespace pal
