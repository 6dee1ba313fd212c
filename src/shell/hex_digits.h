#pragma once
// Hexadecimal digits as the program's texts write them: the rig's command
// and poll strings, and the TNC's command-mode character of the spot
// settings.

#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace pal {

// The byte that one or two hexadecimal digits write, upper or lower case;
// nothing for an empty or longer text, or one that holds any other
// character.
constexpr std::optional<quint8> hexByteValue(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        int d = -1;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        if (d < 0)
            return std::nullopt;
        value = value * 16 + d;
    }
    return quint8(value);
}

} // namespace pal
