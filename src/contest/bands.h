#pragma once
// The band tables of the program side by side: the contest's bands (the band
// menu, the per-band DX lists, the submission file's frequencies) and the
// amateur bands a radio's frequency may fall in.

#include "shell/station_codes.h"

#include <QString>
#include <array>

namespace pal {

struct ContestBand {
    const char *band;        // as the log stores it and the band menu shows it
    bool dxList;             // in-state: the DX countries worked are listed per band
    const char *cabrilloKhz; // the band's lower edge in kHz, five characters wide
};
// In the band menu's order.
inline constexpr std::array<ContestBand, 8> ContestBands = {{
    {"160", true, " 1800"},
    {"80", true, " 3500"},
    {"40", true, " 7000"},
    {"20", true, "14000"},
    {"15", true, "21000"},
    {"10", true, "28000"},
    {"6", true, "   50"},
    {"2", false, "  144"},
}};

namespace detail {
constexpr bool sameCode(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
constexpr bool contestBandsAreTheStationsBands()
{
    if (ContestBands.size() != BandCodes.size())
        return false;
    for (size_t i = 0; i < BandCodes.size(); ++i)
        if (!sameCode(ContestBands[i].band, BandCodes[i]))
            return false;
    return true;
}
} // namespace detail
static_assert(detail::contestBandsAreTheStationsBands(), "the band menu and the station's bands differ");

// The band of a radio frequency: open intervals in MHz, compared in single
// precision. Only the five contest bands of HF switch the logging window; the
// 10 GHz band shares its name with 10 m but must not take the window there.
struct RadioBand {
    float above;
    float below;
    const char *band;
    bool switches;
};
inline constexpr std::array<RadioBand, 19> RadioBands = {{
    {1.7999f, 2.0001f, "160", false},
    {3.4999f, 4.0001f, "80", true},
    {6.9999f, 7.3001f, "40", true},
    {13.9999f, 14.3501f, "20", true},
    {20.9999f, 21.4501f, "15", true},
    {27.9999f, 29.7001f, "10", true},
    {49.9999f, 54.0001f, "6", false},
    {143.9999f, 148.0001f, "2", false},
    {218.9999f, 225.0001f, "1.25", false},
    {419.9999f, 450.0001f, "440", false},
    {901.9999f, 928.0001f, "902", false},
    {1239.9999f, 1300.0001f, "1.24", false},
    {2300.0f, 2450.0f, "2.3", false},
    {3300.0f, 3500.0f, "3.3", false},
    {5650.0f, 5925.0f, "5.6", false},
    {10000.0f, 10500.0f, "10", false},
    {10.0999f, 10.1501f, "30", false},
    {18.0679f, 18.1681f, "17", false},
    {24.8899f, 24.9901f, "12", false},
}};

// The radio band a frequency falls in, nullptr outside every band.
inline const RadioBand *radioBandOf(float mhz)
{
    for (const RadioBand &r : RadioBands) {
        if (mhz > r.above && mhz < r.below)
            return &r;
    }
    return nullptr;
}

} // namespace pal
