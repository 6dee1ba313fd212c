/*
 * Builds the WinKeyer command bytes, maps typed characters to what the keyer sends (plain
 * characters as one byte, prosigns as a merge command with two letters), and sorts the keyer's
 * bytes into status, speed pot and echo by their top two bits.
 */
#include "keying/winkeyer_protocol.h"

namespace pal::wk {

namespace {
QByteArray bytes(std::initializer_list<quint8> list)
{
    QByteArray out;
    out.reserve(qsizetype(list.size()));
    for (quint8 b : list)
        out.append(char(b));
    return out;
}

// The two letters sent merged for a prosign character, or nothing.
const char *prosign(char16_t c)
{
    switch (c) {
    case u'[': return "AR";
    case u']': return "SK";
    case u';': return "KN";
    case u'\\': return "CL";
    case u'-':
    case u'=': return "BT";
    default: return nullptr;
    }
}

bool plain(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'.' || c == u','
        || c == u'?' || c == u'/';
}
} // namespace

QByteArray hostOpen() { return bytes({Admin, AdminHostOpen}); }
QByteArray hostClose() { return bytes({Admin, AdminHostClose}); }
QByteArray echoTest(quint8 value) { return bytes({Admin, AdminEcho, value}); }
QByteArray speed(quint8 wpm) { return bytes({Speed, wpm}); }
QByteArray weight(quint8 value) { return bytes({Weight, value}); }
QByteArray pttLeadTail(quint8 lead, quint8 tail) { return bytes({PttLeadTail, lead, tail}); }
QByteArray pinConfig(quint8 value) { return bytes({PinConfig, value}); }
QByteArray clearBuffer() { return bytes({ClearBuffer}); }
QByteArray backspace() { return bytes({Backspace}); }
// The serial echo bit is always added, e.g. mode 16 is sent as 0x14, so the echo pacing in
// WinKeyer keeps working whatever the window chose.
QByteArray setMode(quint8 value) { return bytes({WinkeyMode, quint8(value | ModeSerialEcho)}); }
QByteArray ditDahRatio(quint8 value) { return bytes({DitDahRatio, value}); }

QByteArray encodeChar(QChar ch)
{
    // Upper-casing first means "k" and "K" both give the single byte K.
    const char16_t c = ch.toUpper().unicode();
    if (plain(c))
        return QByteArray(1, char(c));
    if (const char *p = prosign(c))
        return bytes({MergeLetters, quint8(p[0]), quint8(p[1])});
    return {};
}

int echoCount(QChar ch)
{
    const char16_t c = ch.toUpper().unicode();
    if (plain(c))
        return 1;
    return prosign(c) ? 2 : 0;
}

Input decode(quint8 byte)
{
    // E.g. 0xC4 is a status with the busy bit, 0x85 a pot value of 5, and 0x55 an echo.
    if ((byte & 0xC0) == 0xC0)
        return {Input::Status, quint8(byte & 0x3F)};
    if ((byte & 0xC0) == 0x80)
        return {Input::SpeedPotValue, quint8(byte & 0x3F)};
    return {Input::Echo, byte};
}

} // namespace pal::wk
