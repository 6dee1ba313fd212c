#pragma once
// Whether a window can be read whole at the size it has: the texts of its
// labels, buttons, frames, list items and line edits fit their controls, no
// text runs against the window's sides or under a neighbouring control, its
// controls lie on its screen, and its menus draw every item uncut. Each check
// returns what fails, as "name \"text\"", so a failing comparison with an
// empty list names the culprits.

#include <QString>
#include <QStringList>

class QMenuBar;
class QMenu;
class QLabel;
class QRect;
class QWidget;

// Fails the test with the list's entries unless it is empty.
#define NONE_OF(list)                                                                                                  \
    do {                                                                                                               \
        const QStringList found_ = (list);                                                                             \
        QVERIFY2(found_.isEmpty(), qPrintable(found_.join(QStringLiteral("; "))));                                    \
    } while (false)

namespace pal::test {

// Where a label draws its text, in the label's own coordinates (wrapped
// over as many lines as it takes when the label wraps).
QRect labelTextRect(const QLabel *label);

// Visible labels, check boxes, option buttons, push buttons and frame
// titles below `window` whose text is wider or taller than the room their
// control leaves it.
QStringList clippedTexts(const QWidget *window);

// Visible labels whose text comes closer than `gap` pixels to the left or
// right side of `window`.
QStringList textsAtTheSides(const QWidget *window, int gap = 2);

// Visible labels whose text shares its place with another visible control
// beside them: what that control draws there lies over or under the text
// (a label that fills its own background over a control hides it instead).
QStringList coveredTexts(const QWidget *window);

// Items of visible lists below `window` that the list does not show whole:
// wider than the room its viewport leaves them, a scroll bar taking its share.
QStringList hiddenListItems(const QWidget *window);

// Visible line edits below `window` whose text runs past the room the box
// leaves it, or whose box reaches partly into a control beside it.
QStringList overrunEdits(const QWidget *window);

// Visible controls below `window` that do not lie wholly on its screen.
QStringList offTheScreen(const QWidget *window);

// The items of a menu and its submenus that the style draws cut short (the
// texts it actually paints are recorded), each menu popped up as the
// operator opens it.
QStringList cutMenuItems(QMenu *menu);
QStringList cutMenuItems(QMenuBar *bar);

// Saves a picture of the window as <name>.png when PAL_SCREENSHOTS names a
// folder, for looking at a layout by eye.
void saveScreenshot(QWidget *w, const QString &name);

} // namespace pal::test
