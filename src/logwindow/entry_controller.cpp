#include "logwindow/entry_controller.h"

#include "shell/key_ascii.h"
#include "shell/tables.h"

namespace pal {

EntryController::EntryController(Fields &fields, const int &reportMaxLength, EntryHandlers &handlers, bool inState)
    : m_fields(fields), m_reportMaxLength(reportMaxLength), m_handlers(handlers), m_inState(inState)
{
}

// ------------------------------------------------------------ the fields

void EntryController::touched()
{
    if (m_opDepth > 0)
        m_dirty = true;
    else
        m_handlers.showEntry();
}

void EntryController::setText(EntryField f, const QString &value)
{
    if (f == EntryField::None)
        return;
    // As with the original controls, the length limit applies to typing only.
    apply(f, entry::assign(edit(f), value));
}

void EntryController::selectAll(EntryField f)
{
    if (f == EntryField::None)
        return;
    entry::selectAll(edit(f));
    touched();
}

void EntryController::fieldEdited(EntryField f, const QString &value, int selStart, int selLength)
{
    if (f == EntryField::None)
        return;
    EntryOperation op(*this);
    // Quotes never reach a field, pasted or typed: they would break log.txt.
    apply(f, entry::edited(edit(f), value, selStart, selLength, maxLength(f)));
}

void EntryController::fieldCaretMoved(EntryField f, int selStart, int selLength)
{
    if (f == EntryField::None)
        return;
    entry::moveCaret(edit(f), selStart, selLength);
}

void EntryController::apply(EntryField f, entry::Effect e)
{
    if (e.touched)
        touched();
    if (e.changed)
        m_handlers.fieldChanged(f);
}

// ------------------------------------------------------------------ keys

void EntryController::keyPress(EntryField field, int key)
{
    EntryOperation op(*this);
    key = m_handlers.previewKey(key);
    if (key == 0 || field == EntryField::None)
        return;
    fieldKey(field, key);
    // What the control does with a key its handler left: Backspace deletes,
    // a printable character replaces the selection or goes in at the caret
    // while the field has room, other control characters do nothing.
    if (key != 0)
        apply(field, entry::typeKey(edit(field), key, maxLength(field)));
}

void EntryController::fieldKey(EntryField field, int &key)
{
    switch (field) {
    case EntryField::txtCall: callKey(key); break;
    case EntryField::txtRSTR: reportReceivedKey(key); break;
    case EntryField::txtRSTS: reportSentKey(key); break;
    case EntryField::txtPostConDate:
    case EntryField::txtPostConTime: postContestKey(field, key); break;
    case EntryField::txtSec: countyKey(key); break;
    case EntryField::txtCntry: stateKey(key); break;
    default: break;
    }
}

void EntryController::callKey(int &KeyAscii)
{
    const EntryText before = edit(EntryField::txtCall);
    const bool enter = KeyAscii == keyascii::Enter;
    m_handlers.callKeyBefore(int(before.text.size()), enter);
    if (KeyAscii == keyascii::DoubleQuote)
        KeyAscii = 0;
    if (entry::typeAheadApplies(before, KeyAscii)) {
        // A digit after a complete call starts the report received.
        forward = {KeyAscii, 4};
        moveFocus(EntryField::txtRSTR);
        int key = KeyAscii;
        reportReceivedKey(key);
        KeyAscii = 0;
    }
    bool committed = false;
    if (KeyAscii == keyascii::Enter) {
        KeyAscii = 0;
        m_handlers.commit();
        committed = true;
    }
    if (KeyAscii == keyascii::Space) {
        KeyAscii = 0;
        moveFocus(EntryField::txtRSTR);
    }
    KeyToUpper(KeyAscii);
    m_handlers.callKeyAfter(KeyAscii, committed);
}

void EntryController::reportReceivedKey(int &KeyAscii)
{
    if (KeyAscii > keyascii::Digit9) {
        // A letter belongs to the next text field: it starts that field.
        if (m_inState)
            KeyToUpper(KeyAscii);
        forward = {KeyAscii, 3};
        int key = KeyAscii;
        if (m_inState)
            stateKey(key);
        else
            countyKey(key);
        KeyAscii = keyascii::Space;
    }
    if (forward.field == 4)
        KeyAscii = forward.key;
    reportKey(KeyAscii, m_inState ? EntryField::txtCntry : EntryField::txtSec);
    if (forward.field == 4) {
        setText(EntryField::txtRSTR, keyascii::text(KeyAscii));
        forward.field = 0;
        KeyAscii = 0;
    }
}

// In a report field Enter commits the contact, Space moves on to `next`, and
// only digits are typed.
void EntryController::reportKey(int &KeyAscii, EntryField next)
{
    if (KeyAscii == keyascii::Enter) {
        KeyAscii = 0;
        m_handlers.commit();
    } else {
        if (KeyAscii == keyascii::Space)
            moveFocus(next);
        KeyToDigits(KeyAscii);
    }
}

void EntryController::reportSentKey(int &KeyAscii)
{
    if (m_inState && KeyAscii > keyascii::Digit9) {
        // A letter belongs to the state/province/country field: it becomes
        // that field's text and the typing goes on there.
        KeyToUpper(KeyAscii);
        forward.key = KeyAscii;
        setText(EntryField::txtCntry, keyascii::text(KeyAscii));
        moveFocus(EntryField::txtCntry);
        KeyAscii = 0;
        return;
    }
    if (forward.field == 1)
        KeyAscii = forward.key;
    reportKey(KeyAscii, nextTabStop(EntryField::txtRSTS));
    if (forward.field == 1) {
        if (KeyAscii != 0)
            setText(EntryField::txtRSTS, keyascii::text(KeyAscii));
        forward.field = 0;
        KeyAscii = 0;
    }
}

void EntryController::countyKey(int &KeyAscii)
{
    if (KeyAscii == keyascii::DoubleQuote)
        KeyAscii = 0;
    if (keyascii::isDigit(KeyAscii)) {
        // A digit belongs to the report sent: it becomes that field's text.
        forward = {KeyAscii, 1};
        int key = KeyAscii;
        reportSentKey(key);
        KeyAscii = keyascii::Space;
    }
    if (!m_inState && forward.field == 3)
        KeyAscii = forward.key;
    if (KeyAscii == keyascii::Enter) {
        KeyAscii = 0;
        m_handlers.commit();
        return;
    }
    EntryText &f = edit(EntryField::txtSec);
    const QString before = f.text;
    const int len = int(f.text.size());
    if (KeyAscii == keyascii::Space) {
        const bool atEnd = f.selStart >= len;
        const bool beforeWord = len - f.selStart >= 2 && f.text[f.selStart] != QLatin1Char(' ');
        if (atEnd || beforeWord) {
            KeyAscii = 0;
            moveFocus(EntryField::txtRSTS);
        }
    }
    if (KeyAscii > 0 && KeyAscii != keyascii::Space && f.selStart == 0) {
        f.text.clear();
        f.selLength = 0;
    }
    if (f.text.isEmpty() && KeyAscii > 0)
        KeyToUpper(KeyAscii);
    if (f.selStart > 0 && f.selStart < f.text.size() && f.text[f.selStart - 1] == QLatin1Char(' '))
        KeyToUpper(KeyAscii);
    if (KeyAscii > 0 && m_handlers.completeName(EntryField::txtSec, f, KeyAscii)) {
        KeyAscii = 0;
        if (!m_inState)
            forward.field = 0;
    }
    if (!m_inState && forward.field == 3) {
        f.text = keyascii::text(KeyAscii);
        f.selStart = 1;
        f.selLength = 0;
        forward.field = 0;
    }
    touched();
    if (f.text != before)
        m_handlers.fieldChanged(EntryField::txtSec);
}

void EntryController::stateKey(int &KeyAscii)
{
    if (KeyAscii == keyascii::DoubleQuote)
        KeyAscii = 0;
    EntryText &f = edit(EntryField::txtCntry);
    if (KeyAscii == keyascii::Enter) {
        KeyAscii = 0;
        m_handlers.commit();
        return;
    }
    if (KeyAscii == keyascii::Space && f.selStart == 0 && forward.field == 0) {
        KeyAscii = 0;
        moveFocus(EntryField::txtSec);
    }
    const QString before = f.text;
    if (forward.field == 3) {
        // A letter typed into the report received starts this field.
        f.text = keyascii::text(KeyAscii);
        f.selStart = 1;
        f.selLength = 0;
        forward.field = 0;
    }
    if (KeyAscii > 0 && KeyAscii != keyascii::Space && f.selStart == 0) {
        f.text.clear();
        f.selLength = 0;
    }
    // The first two letters are capitals (state and province codes); the
    // third lowers the second, for a country name in title case.
    if ((f.text.isEmpty() || f.selStart < 2) && KeyAscii > 0)
        KeyToUpper(KeyAscii);
    if (f.selStart == 2 && KeyAscii > 0 && KeyAscii != keyascii::Space && !f.text.isEmpty()) {
        f.text = f.text.left(1) + f.text.right(1).toLower();
        f.selStart = 2;
        f.selLength = 0;
    }
    if (f.text.size() > 1 && KeyAscii > 0 && m_handlers.completeName(EntryField::txtCntry, f, KeyAscii))
        KeyAscii = 0;
    if (KeyAscii == keyascii::Space) {
        KeyAscii = 0;
        moveFocus(EntryField::txtSec);
    }
    touched();
    if (f.text != before)
        m_handlers.fieldChanged(EntryField::txtCntry);
}

// Space moves on, Enter commits, and only Backspace, the digits and the
// field's separator ("/" in the date, ":" in the time) are typed.
void EntryController::postContestKey(EntryField field, int &KeyAscii)
{
    if (KeyAscii == keyascii::Space) {
        KeyAscii = 0;
        moveFocus(nextTabStop(field));
        return;
    }
    if (KeyAscii == keyascii::Enter) {
        KeyAscii = 0;
        m_handlers.commit();
        return;
    }
    const int separator = field == EntryField::txtPostConDate ? keyascii::Slash : keyascii::Colon;
    if (KeyAscii != keyascii::Backspace && !keyascii::isDigit(KeyAscii) && KeyAscii != separator)
        KeyAscii = 0;
}

// ------------------------------------------------------------- the focus

void EntryController::moveFocus(EntryField f)
{
    m_pendingFocus = f;
    if (m_opDepth == 0)
        settle();
}

void EntryController::fieldFocused(EntryField f)
{
    if (f == m_focus && !m_pendingFocus)
        return;
    EntryOperation op(*this);
    m_pendingFocus = f;
}

EntryField EntryController::nextTabStop(EntryField f) const
{
    return entry::nextTabStop(f, m_inState, m_postContestVisible);
}

void EntryController::settle()
{
    ++m_opDepth;
    for (int guard = 0; m_pendingFocus && guard < 8; ++guard) {
        const EntryField to = *m_pendingFocus;
        m_pendingFocus.reset();
        m_focusMoved = true;
        if (to == m_focus)
            continue;
        const EntryField from = m_focus;
        m_focus = to;
        m_handlers.focusLeft(from);
        m_handlers.focusGot(to);
    }
    m_pendingFocus.reset();
    --m_opDepth;
    if (m_dirty) {
        m_dirty = false;
        m_handlers.showEntry();
    }
    if (m_focusMoved) {
        m_focusMoved = false;
        m_handlers.showFocus(m_focus);
    }
}

} // namespace pal
