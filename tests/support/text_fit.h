#pragma once
// Whether a window can be read whole at the size it has: the texts of its
// labels, buttons, frames, list items and line edits fit their controls, no
// text runs against the window's sides or under a neighbouring control, its
// controls lie on its screen, its menus draw every item uncut, and what it
// paints itself stands whole on its ground; a text a fit made smaller to
// stand whole is still drawn near its size. Every text is measured in the
// face the program asks for, and only when that face is the one drawn: one
// of another face (a missing font package, a name another font answers to)
// is a fault of its own. Each check returns what fails, as "name \"text\"",
// so a failing comparison with an empty list names the culprits.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QFont;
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

// Why a text in `font` is not drawn as the program means it: a face that
// is not one of the program's, or one this machine draws in another face.
// Empty when it is drawn in the face asked for.
QString wrongFace(const QFont &font);

// Visible controls below `window` that show text (labels, buttons, frames,
// line edits, lists and their items, text boxes, combo boxes, menu bars)
// in a wrong face, each with the face asked for and the one drawn.
QStringList wrongFaces(const QWidget *window);

// Visible controls below `window` whose text a fit to its room draws more
// than a tenth below the size the window's scaling gave it (its design
// size), or below the smaller share the window takes on purpose: each with
// its text, the size drawn and the design size.
QStringList shrunkTexts(const QWidget *window);

// Visible labels, check boxes, option buttons, push buttons and frame
// titles below `window` whose text is wider or taller than the room their
// control leaves it; and every text below it in a wrong face or shrunk
// (shrunkTexts).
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

// Texts `surface` paints itself (not those of its child widgets) that are
// cut by the box they are drawn in or by its sides, in a wrong face, drawn
// more than a tenth below the design size the surface keeps for them, or,
// when `grounds` are given, not wholly on one of them (the grounds a text
// is readable on).
QStringList cutPaintedTexts(QWidget *surface, const QList<QRectF> &grounds = {});

// Saves a picture of the window as <name>.png when PAL_SCREENSHOTS names a
// folder, for looking at a layout by eye.
void saveScreenshot(QWidget *w, const QString &name);

} // namespace pal::test
