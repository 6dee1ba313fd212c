#pragma once
// The contact-rate curve over the whole log: for every contact the number of
// contacts in the 10 minutes up to it, times 6, spread over 1500 time slots
// between the first and the last contact, gaps of up to 16 slots bridged by
// straight ramps, smoothed by a 7-slot mean; with the colour of the band in
// use per slot for the band strip under the curve.

#include "shell/contact.h"

#include <QDateTime>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace pal {

// A colour as 0xRRGGBB.
using Rgb = quint32;

inline constexpr Rgb RgbBlack = 0x000000;
inline constexpr Rgb RgbWhite = 0xFFFFFF;

// The band key under the graph; the colour of a key is its band's colour in
// the strip.
struct RateGraphBandKey {
    const char *caption;
    Rgb color;
    bool shown;
};
inline constexpr std::array<RateGraphBandKey, 7> RateGraphBandKeys{{
    {"160", 0xFFFFFF, false},
    {"80", 0x0000FF, true},
    {"40", 0xFF0000, true},
    {"20", 0x00FF00, true},
    {"15", 0x80FFFF, true},
    {"10", 0xFF00FF, true},
    {"Other", 0xFFFF00, false},
}};

// The strip colour of a band code; bands without a key of their own take the
// colour of "Other".
Rgb RateGraphBandColor(const QString &band);

// A contact's UTC date and time ("yyyy/mm/dd" and "hh:mm:ss" or "hh:mm");
// nothing when they do not read as a date and time.
std::optional<QDateTime> ContactTimestamp(const ContactRecord &r);

struct RateGraph {
    static constexpr int Slots = 1500;
    static constexpr int MinContacts = 7;
    static constexpr int TimeLabels = 15;
    static constexpr int ValueLabels = 17;

    enum class Status {
        Drawn,          // the curve and the strip are ready
        TooFewContacts, // fewer than MinContacts contacts in the log
        NoSpan,         // no two contacts at least a second apart: nothing to draw
    };
    Status status = Status::TooFewContacts;

    // Slots 0 to Slots; slot 0 only ever holds 0 and is the curve's start.
    std::vector<double> value;
    std::vector<Rgb> color;
    double min = 0;
    double max = 0;

    // Set whenever the log has enough contacts with a readable time:
    // "hh:mm" and "MM/dd" at 15 even steps from the first to the last
    // contact, and the 17 value-axis texts from min to max.
    QStringList timeLabels;
    QStringList dateLabels;
    QStringList valueLabels;
};

// Computes the graph of the log on the given background colour (slots
// without a band of their own take the running band colour, and a band whose
// colour is the background's counts as none). Contacts are taken in time
// order; contacts whose date or time do not read are left out.
RateGraph ComputeRateGraph(const std::vector<ContactRecord> &records, Rgb background);

} // namespace pal
