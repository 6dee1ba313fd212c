#pragma once
// The WinKeyer host protocol as bytes: the commands the program sends and the
// bytes the keyer sends back. Pure functions, no device.
//
// Host to keyer: a byte below 0x20 starts a command, anything else is a
// character to send in Morse. Keyer to host: 0xC0 | bits is a status byte,
// 0x80 | value a speed pot reading, and everything else the echo of a
// character the keyer has started to send (or the answer to a command).

#include <QByteArray>
#include <QChar>
#include <QString>

namespace pal::wk {

// The serial line the keyer speaks: 1200 baud, 8 data bits, no parity, two
// stop bits.
constexpr int Baud = 1200;
constexpr int DataBits = 8;
constexpr int StopBits = 2;

// Command bytes.
enum Command : quint8 {
    Admin = 0x00,
    Sidetone = 0x01,
    Speed = 0x02,
    Weight = 0x03,
    PttLeadTail = 0x04,
    SpeedPot = 0x05,
    Pause = 0x06,
    GetSpeedPot = 0x07,
    Backspace = 0x08,
    PinConfig = 0x09,
    ClearBuffer = 0x0A,
    KeyImmediate = 0x0B,
    Hscw = 0x0C,
    Farnsworth = 0x0D,
    WinkeyMode = 0x0E,
    LoadDefaults = 0x0F,
    FirstExtension = 0x10,
    KeyComp = 0x11,
    PaddleSwitchpoint = 0x12,
    Null = 0x13,
    SoftwarePaddle = 0x14,
    RequestStatus = 0x15,
    BufferPointer = 0x16,
    DitDahRatio = 0x17,
    BufferedPtt = 0x18,
    KeyBuffered = 0x19,
    BufferedWait = 0x1A,
    MergeLetters = 0x1B,
    BufferedSpeed = 0x1C,
    HscwSpeed = 0x1D,
    CancelBufferedSpeed = 0x1E,
    BufferedNop = 0x1F,
};

// Admin sub-commands (after 0x00).
enum AdminCommand : quint8 {
    AdminCalibrate = 0x00,
    AdminReset = 0x01,
    AdminHostOpen = 0x02,
    AdminHostClose = 0x03,
    AdminEcho = 0x04,
};

// Bits of a status byte (0xC0 | bits).
enum StatusBit : quint8 {
    StatusXoff = 0x01,    // the keyer's buffer is more than two thirds full
    StatusBreakIn = 0x02, // the paddles are in use
    StatusBusy = 0x04,    // the keyer is sending
    StatusKeyDown = 0x08, // key down (tune) in effect
    StatusWait = 0x10,    // a buffered wait is running
};

// The mode register bit that makes the keyer echo each character it sends;
// the program's sending is paced by those echoes, so it is always set.
constexpr quint8 ModeSerialEcho = 0x04;

QByteArray hostOpen();
QByteArray hostClose();
QByteArray echoTest(quint8 value);
QByteArray speed(quint8 wpm);
QByteArray weight(quint8 value);
QByteArray pttLeadTail(quint8 lead, quint8 tail);
QByteArray pinConfig(quint8 value);
QByteArray clearBuffer();
QByteArray backspace();
QByteArray setMode(quint8 value); // the serial echo bit is added
QByteArray ditDahRatio(quint8 value);

// A character as the keyer is to send it: letters upper-cased; digits,
// space and . , ? / as they are; the prosign characters as merged letters
// ("[" AR, "]" SK, ";" KN, backslash CL, "-" and "=" BT). Every other
// character (the commit marker "!" included) gives no bytes, as it keys
// nothing on a port line either.
QByteArray encodeChar(QChar c);
// How many echo bytes the keyer returns for encodeChar(c): 0, 1 or 2.
int echoCount(QChar c);

// One byte from the keyer.
struct Input {
    enum Kind { Status, SpeedPotValue, Echo } kind;
    quint8 value; // status bits, pot value (0-63) or the echoed byte
};
Input decode(quint8 byte);

} // namespace pal::wk
