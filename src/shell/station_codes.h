#pragma once
// The band and mode codes the station can be on: the eight bands of the band
// menu and the three modes. A contact is only ever logged with one of them.

#include "shell/same_text.h"

#include <array>

namespace pal {

// In the band menu's order (metres).
inline constexpr std::array<const char *, 8> BandCodes = {"160", "80", "40", "20", "15", "10", "6", "2"};
inline constexpr std::array<const char *, 3> ModeCodes = {"PH", "CW", "DG"};

inline bool isBandCode(QStringView band)
{
    for (const char *b : BandCodes)
        if (sameText(band, b))
            return true;
    return false;
}

inline bool isModeCode(QStringView mode)
{
    for (const char *m : ModeCodes)
        if (sameText(mode, m))
            return true;
    return false;
}

} // namespace pal
