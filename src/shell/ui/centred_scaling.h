#pragma once
// The small dialogs of the shell (help page, multiplier colours) scale from
// the reference screen like the other windows, but sit exactly in the middle
// of the screen.

class QWidget;

namespace pal {

class Dialogs;

// Width by screen width / 9600 twips, height by screen height / 7200 twips,
// controls alike, fonts by the smaller of the two ratios; centred.
void ScaleCentredToScreen(QWidget *window, Dialogs &dialogs);

} // namespace pal
