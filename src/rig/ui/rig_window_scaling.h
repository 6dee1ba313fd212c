#pragma once
// What the rig windows (the rig setup window, the tuning panel and the
// command test window) share of their layout: they are placed in twips for
// the design font and scaled once, when first shown, by the dialog rule of
// the shared form scaling.

class QWidget;

namespace pal {

// The font size the rig windows are laid out for, in points.
inline constexpr double RigDesignFontPoints = 8.25;

// Gives the window the design font; its controls inherit it.
void useRigDesignFont(QWidget *window);

// Scales the window and its controls by the screen's width / 9600 across
// and height / 7200 down (against the work area with `workArea`, else the
// whole screen), control fonts by the screen's width / 9600 but at most 1.5,
// and centres it there. A combo box then takes the height its font needs,
// a label's or button's one-line text that still does not fit its control
// takes a smaller font, and the window keeps its size.
void scaleRigWindow(QWidget *window, bool workArea);

} // namespace pal
