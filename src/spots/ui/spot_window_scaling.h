#pragma once
// The spot source window's fit to the screen when it loads: the window and
// every control scaled from the 9600 x 7200 twips reference screen to the
// real one, control fonts grown at most by half, the window centred across
// and put 2 twips below the top of the screen.

#include <QRectF>

class QAbstractButton;
class QWidget;

namespace pal {

struct SpotWindowScale {
    double sx = 1;   // screen width / 9600 twips
    double sy = 1;   // screen height / 7200 twips
    double font = 1; // sx, at most 1.5
};

// The factors for a screen of the given size in twips.
SpotWindowScale spotWindowScale(double screenWidthTwips, double screenHeightTwips);

// A control's new rectangle. A control parked left of the window (negative
// left) keeps its distance from the parking place: (left + park) x sx - park.
QRectF scaleSpotControl(const QRectF &r, const SpotWindowScale &s, double park);

// Scales the window and its controls to its screen and places it.
void ScaleSpotWindowToScreen(QWidget *window);

// A button's or check box's caption too wide for one line is broken at
// blanks over the lines it takes (the controls are as high as two lines at
// design, and their captions wrap there); the words stay as they are. Runs
// again after a change of size or font.
void wrapButtonCaption(QAbstractButton *button);

} // namespace pal
