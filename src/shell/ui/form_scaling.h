#pragma once
// Windows are laid out in design coordinates (twips, 1/1440 inch, on a
// reference screen of 9600 by 7200 twips) and scaled to the real screen, so a
// window covers the same share of any screen.

#include <QRect>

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
// client area), before any scaling.
void placeTwips(QWidget *control, double left, double top, double width, double height);
// Sizes a window's client area by its design size in twips.
void sizeTwips(QWidget *window, double width, double height);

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

// The general form: scales from an old reference size to a new target size,
// centred in the target area without the lift. With exactSize the window gets
// exactly the new size. fontFactor damps the font change; fontName, when not
// empty, becomes every font's family.
void ResizeForm(QWidget *window, double newWidth, double newHeight, double oldWidth, double oldHeight,
                bool exactSize, double fontFactor, const QString &fontName, Dialogs &dialogs);

} // namespace pal
