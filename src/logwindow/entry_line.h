#pragma once
// The entry line's fields without the window: their texts and carets, what
// a key or an edit does to a field, the length limits and the Tab order.
// The logging window core runs its handlers around these.

#include <QString>

namespace pal {

// The entry fields, for focus moves and field fills.
enum class EntryField { None, txtCall, txtRSTR, txtCntry, txtSec, txtRSTS, txtPostConTime, txtPostConDate };
inline constexpr int EntryFieldCount = 8;

// One text field of the entry line: its text, and the caret (or the start
// of the selection) with the length of the selection.
struct EntryText {
    QString text;
    int selStart = 0;
    int selLength = 0;
};

namespace entry {

// What a key or an edit did to a field: whether the field is to be shown
// again, and whether its text changed (its change handler runs).
struct Effect {
    bool touched = false;
    bool changed = false;
};

// The longest text typing may put in a field; the reports follow the mode.
int maxLength(EntryField f, int reportMaxLength);
// The next field after `f` as Tab moves: the state field only in-state, the
// post-contest fields only while they show.
EntryField nextTabStop(EntryField f, bool inState, bool postContestVisible);

// Sets the text as code does (no length limit), the caret at the end.
Effect assign(EntryText &e, const QString &text);
void selectAll(EntryText &e);
// A key the field's handler left: Backspace deletes, a printable character
// replaces the selection or goes in at the caret while the field has room,
// other control characters do nothing.
Effect typeKey(EntryText &e, int key, int maxLength);
// The control's own edit (paste, Delete, the mouse): quotes never reach a
// field, and the text is cut to the limit. Touched when the text shown
// differs from what the control holds.
Effect edited(EntryText &e, const QString &text, int selStart, int selLength, int maxLength);
void moveCaret(EntryText &e, int selStart, int selLength);

// A digit typed right after a complete call starts the report received: the
// call has more than two characters, its characters after the first hold a
// digit and nothing below "0" (a "/" or a blank stops it), the last of those
// digits is not the call's last character, and the caret is at the end.
bool typeAheadApplies(const EntryText &call, int key);

} // namespace entry
} // namespace pal
