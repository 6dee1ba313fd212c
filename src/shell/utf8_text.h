#pragma once
// Tests of texts held as UTF-8 bytes (a contact's texts), exact for any
// text and without a string of their own for the ASCII ones, which nearly
// all are.

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace pal {

inline bool isAsciiUtf8(QByteArrayView bytes)
{
    unsigned char bits = 0;
    for (char c : bytes)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

// The length of a text in UTF-16 units (its QString's size); the bytes are
// valid UTF-8.
inline qsizetype utf16Length(QByteArrayView bytes)
{
    qsizetype n = 0;
    for (char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        n += (u & 0xC0) != 0x80 ? 1 : 0; // a character starts here
        n += u >= 0xF0 ? 1 : 0;          // and takes a surrogate pair
    }
    return n;
}

// The same text as an ASCII one, letter case ignored as QString::compare
// ignores it.
inline bool sameTextUtf8(QByteArrayView text, QLatin1StringView ascii)
{
    if (!isAsciiUtf8(text))
        return QString::fromUtf8(text).compare(ascii, Qt::CaseInsensitive) == 0;
    if (text.size() != ascii.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char a = text[i];
        char b = ascii.data()[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = char(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

// The same text, letter case ignored, as a QString::compare without regard
// to case finds it.
inline bool sameTextUtf8(QByteArrayView text, QStringView other)
{
    if (!isAsciiUtf8(text))
        return QString::fromUtf8(text).compare(other, Qt::CaseInsensitive) == 0;
    if (text.size() != other.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t a = static_cast<unsigned char>(text[i]);
        char16_t b = other[i].unicode();
        if (a == b)
            continue;
        if (b >= 0x80)
            return QString::fromUtf8(text).compare(other, Qt::CaseInsensitive) == 0;
        if (a >= 'A' && a <= 'Z')
            a = char16_t(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = char16_t(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

} // namespace pal
