#pragma once
// The band and mode codes the station can be on: the eight bands of the band
// menu and the three modes. A contact is only ever logged with one of them.

#include "shell/same_text.h"

#include <QString>
#include <array>

namespace pal {

// In the band menu's order (metres).
inline constexpr std::array<const char *, 8> BandCodes = {"160", "80", "40", "20", "15", "10", "6", "2"};
inline constexpr std::array<const char *, 3> ModeCodes = {"PH", "CW", "DG"};

// The program's own form of a band or mode written in any letter case; an
// empty text for one outside the set.
template <std::size_t N> QString codeOf(QStringView text, const std::array<const char *, N> &codes)
{
    for (const char *c : codes)
        if (sameText(text, c))
            return QString::fromLatin1(c);
    return QString();
}

inline QString bandCode(QStringView band) { return codeOf(band, BandCodes); }
inline QString modeCode(QStringView mode) { return codeOf(mode, ModeCodes); }

} // namespace pal
