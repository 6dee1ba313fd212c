#pragma once
// Our fonts are wider than those the design sizes were made for: a text that
// does not fit the room its control leaves it is drawn in a smaller font, a
// quarter point at a time, down to a share of the size the window's scaling
// gave it (its design size), so nothing is cut off. The design size stays
// known: a later fit starts from it again, and it tells how far a fit shrank
// a text.

#include <QFont>

#include <functional>

class QWidget;

namespace pal {

// How far a fit may shrink a text unless it says otherwise: on a machine
// whose fonts run wider still, a small text is better than a cut one.
inline constexpr double SmallestFitShare = 0.6;
// How far a text may be shrunk and still read as easily as at its size. A
// layout gives every text room enough for this in the program's fonts.
inline constexpr double ReadableShare = 0.9;

using FitsIn = std::function<bool(const QFont &)>;

// `font` made smaller until `fits` holds or the next step would take it
// below `smallestShare` of its size.
QFont shrunkToFit(QFont font, const FitsIn &fits, double smallestShare = SmallestFitShare);

// The font the window's scaling gave a control, before a fit made it smaller:
// its own font unless fitFont shrank it and nothing has set another since.
QFont designFont(const QWidget *control);

// Gives a control its design font, shrunk until `fits` holds, and keeps the
// design font on it, with the share of it the window accepts the text at:
// ReadableShare unless it takes room from the text on purpose.
void fitFont(QWidget *control, const FitsIn &fits, double smallestShare = SmallestFitShare,
             double acceptedShare = ReadableShare);

// The share of its design font a control's text is accepted at.
double acceptedShare(const QWidget *control);

// A label's or button's one-line text fitted to the width of its control.
void shrinkFontToFit(QWidget *control);

// A window that paints texts of its own in fonts fitted to their room keeps
// the size they are designed at; 0 when it keeps none.
void setPaintedTextDesignSize(QWidget *surface, double points);
double paintedTextDesignSize(const QWidget *surface);

} // namespace pal
