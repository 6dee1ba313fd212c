#pragma once
// Windows are laid out in design coordinates (twips, 1/1440 inch, on a
// reference screen of 9600 by 7200 twips) and scaled to the real screen, so a
// window covers the same share of any screen.
//
// A window sizes itself with sizeTwips and places each of its controls with
// placeTwips; only controls placed that way are scaled later (their geometry
// and font, a picture label's geometry only, a combo box keeps its height, a
// list or table view also scales its column widths). Then the window calls
// ScaleFormToScreen (or ResizeForm) once, before it is shown.

#include <QRect>
#include <QString>

class QWidget;
class QScreen;

namespace pal {

class Dialogs;

inline constexpr double ReferenceWidthTwips = 9600;
inline constexpr double ReferenceHeightTwips = 7200;
inline constexpr double LiftTwips = 170;

// Twips to pixels at the screen's logical DPI, and back.
double twipsPerPixel(const QWidget *w = nullptr);
int twipsToPixels(double twips, const QWidget *w = nullptr);
double pixelsToTwips(int pixels, const QWidget *w = nullptr);

// Places a control by its design rectangle in twips (relative to its parent's
// client area), before any scaling, and marks it for scaling.
void placeTwips(QWidget *control, double left, double top, double width, double height);
// Sizes a window's client area by its design size in twips.
void sizeTwips(QWidget *window, double width, double height);

// Centres the window horizontally on its screen and liftTwips above the
// vertical centre, keeping its size, then keeps it on the available area.
void centreOnScreen(QWidget *window, double liftTwips = LiftTwips);

// Keeps a window on the available area of its screen: never above its top or
// left of its left edge; moved up or left as far as needed to show its far
// edges when it fits.
void clampToScreen(QWidget *window);

// Scales a window and its controls from the reference screen to its screen
// and centres it 170 twips above the middle, never above the top of the
// available area.
void ScaleFormToScreen(QWidget *window, Dialogs &dialogs);

// The layout rule of the county dialogs and the county list: the window and
// its controls scaled by screen width / 9600 across and screen height / 7200
// down, control fonts by screen width / 9600 but at most 1.5. The window is
// centred across and its top put at (height left free) / topDivisor. With
// workArea the sizes and the place follow the screen less its panels (the
// fonts still follow the whole screen's width).
void ScaleDialogToScreen(QWidget *window, double topDivisor = 2, bool workArea = false);

// The rule of the help page and the multiplier colour dialog: the window and
// its controls scaled by screen width / 9600 across and screen height / 7200
// down, the window exactly centred (no lift). The window's own font follows
// the width ratio; the controls' fonts follow the smaller ratio, or the width
// ratio too with controlFontsByWidth, and grow at most by maxControlFontRatio
// (the voice keyer windows: half again).
void ScaleCentredToScreen(QWidget *window, bool controlFontsByWidth, double maxControlFontRatio = 0);

// The general form: scales from an old reference size to a new target size,
// centred in the target area without the lift. With exactSize the window gets
// exactly the new size. fontFactor damps the font change; fontName, when not
// empty, becomes every font's family.
void ResizeForm(QWidget *window, double newWidth, double newHeight, double oldWidth, double oldHeight,
                bool exactSize, double fontFactor, const QString &fontName, Dialogs &dialogs);

} // namespace pal
