#include "logwindow/entry_controller.h"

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
    m_handlers.fieldKey(field, key);
    // What the control does with a key its handler left: Backspace deletes,
    // a printable character replaces the selection or goes in at the caret
    // while the field has room, other control characters do nothing.
    if (key != 0)
        apply(field, entry::typeKey(edit(field), key, maxLength(field)));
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
