#include "records/ui/county_edit.h"

#include "records/county_tools.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace pal {

CountyEdit::CountyEdit(const CountyTable &counties, QWidget *parent) : QLineEdit(parent), m_counties(counties) {}

void CountyEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        emit enterPressed();
        return;
    }
    const QString typed = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plain || typed.size() != 1 || !typed.at(0).isPrint() || isReadOnly()) {
        // Backspace, Delete, the arrows and the editing shortcuts as usual.
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();
    const bool selected = hasSelectedText();
    const CountyEntry field{text(), selected ? int(selectionStart()) : cursorPosition(),
                            selected ? int(selectedText().size()) : 0};
    const CountyEntry after = CountyTypeAhead(m_counties, field, typed.at(0));
    setText(after.text);
    if (after.selLength > 0)
        setSelection(after.selStart, after.selLength);
    else
        setCursorPosition(after.selStart);
}

void CountyEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // From the caret to the end is selected: the whole text when the caret
    // stands at the start, as it does when a dialog opens.
    const int start = hasSelectedText() ? int(selectionStart()) : cursorPosition();
    setSelection(start, int(text().size()) - start);
}

void CountyEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Another window taking the focus (a dialog, a menu) is no leaving.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        emit left();
}

} // namespace pal
