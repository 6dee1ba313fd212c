/*
 * Implements the entry fields' operations without the window. Each edit routine changes an
 * EntryText in place and returns an Effect, so the caller decides whether to show the field again
 * and whether to run its change handler. typeKey applies a key the handler left, edited takes the
 * control's own edit, and assign sets text from code. maxLength and nextTabStop give the limits
 * and the Tab order.
 */
#include "logwindow/entry_line.h"

#include "shell/key_ascii.h"

#include <QtGlobal>
#include <iterator>

namespace pal::entry {

namespace {
QString withoutQuotes(QString s)
{
    s.remove(QLatin1Char('"'));
    s.remove(QLatin1Char('\''));
    return s;
}
} // namespace

int maxLength(EntryField f, int reportMaxLength)
{
    switch (f) {
    case EntryField::txtCall: return 12;
    case EntryField::txtRSTR:
    case EntryField::txtRSTS: return reportMaxLength;
    case EntryField::txtCntry: return 30;
    case EntryField::txtSec: return 20;
    case EntryField::txtPostConTime: return 5;
    case EntryField::txtPostConDate: return 10;
    case EntryField::None: break;
    }
    return 0;
}

EntryField nextTabStop(EntryField f, bool inState, bool postContestVisible)
{
    static constexpr EntryField order[] = {EntryField::txtCall, EntryField::txtRSTR,        EntryField::txtCntry,
                                           EntryField::txtSec,  EntryField::txtRSTS,        EntryField::txtPostConTime,
                                           EntryField::txtPostConDate};
    constexpr int n = int(std::size(order));
    // A field missing from the order, such as None, leaves `at` at n, so the walk begins at
    // order[1], the report received.
    int at = 0;
    while (at < n && order[at] != f)
        ++at;
    // The walk wraps around the ring. From txtPostConDate, step 1 gives txtCall. From txtRSTR when
    // not in-state, txtCntry is hidden, so txtSec comes next.
    for (int step = 1; step <= n; ++step) {
        const EntryField next = order[(at + step) % n];
        const bool shown = next == EntryField::txtCntry                                               ? inState
                           : next == EntryField::txtPostConTime || next == EntryField::txtPostConDate ? postContestVisible
                                                                                                       : true;
        if (shown)
            return next;
    }
    return EntryField::txtCall;
}

Effect assign(EntryText &e, const QString &text)
{
    const bool differs = e.text != text;
    e.text = text;
    e.selStart = int(text.size());
    e.selLength = 0;
    return {true, differs};
}

void selectAll(EntryText &e)
{
    e.selStart = 0;
    e.selLength = int(e.text.size());
}

Effect typeKey(EntryText &e, int key, int maxLength)
{
    const int len = int(e.text.size());
    // Clamps the stored caret and selection to the text, so stale values never index past its end.
    // For "AB" with selStart 5, start is 2 and sel is 0.
    int start = qBound(0, e.selStart, len);
    const int sel = qBound(0, e.selLength, len - start);
    QString t = e.text;
    if (key == keyascii::Backspace) {
        // Backspace deletes the selection if there is one, otherwise the character left of the
        // caret, and does nothing at the start.
        if (sel > 0) {
            t.remove(start, sel);
        } else if (start > 0) {
            t.remove(start - 1, 1);
            --start;
        }
    } else if (key < keyascii::Space) {
        // An empty Effect: the field is neither shown again nor changed.
        return {};
    } else {
        // The selection counts as freed room. With limit 3, "599" fully selected gives 3-3+1=1 and
        // the key replaces it; with no selection it gives 4, and the key is dropped.
        if (len - sel + 1 > maxLength)
            return {};
        t.replace(start, sel, QChar(char16_t(key)));
        ++start;
    }
    // Touched is always set here. A Backspace at the start touches the field without changing it.
    const bool differs = t != e.text;
    e.text = t;
    e.selStart = start;
    e.selLength = 0;
    return {true, differs};
}

Effect edited(EntryText &e, const QString &text, int selStart, int selLength, int maxLength)
{
    // Quotes go before the cut. Touched means the control shows something other than the field:
    // pasting W1"AW stores W1AW and is touched.
    const QString clean = withoutQuotes(text).left(maxLength);
    const bool differs = e.text != clean;
    e.text = clean;
    // Clamped to the cleaned text, which may be shorter than what the control reported.
    e.selStart = qBound(0, selStart, int(clean.size()));
    e.selLength = qBound(0, selLength, int(clean.size()) - e.selStart);
    return {clean != text, differs};
}

void moveCaret(EntryText &e, int selStart, int selLength)
{
    e.selStart = qBound(0, selStart, int(e.text.size()));
    e.selLength = qBound(0, selLength, int(e.text.size()) - e.selStart);
}

bool typeAheadApplies(const EntryText &call, int key)
{
    const QString &c = call.text;
    if (c.size() <= 2 || !keyascii::isDigit(key) || call.selStart != c.size() || call.selLength != 0)
        return false;
    qsizetype lastDigit = -1;
    // Index 0 is not checked. For "W1AW" and key 5, lastDigit is 1, not 3, so the check applies.
    // "W1AW/3" stops at "/", and "AB1" ends in its last digit, so neither applies.
    for (qsizetype i = 1; i < c.size(); ++i) {
        const char16_t u = c[i].unicode();
        if (u < keyascii::Digit0)
            return false;
        if (u <= keyascii::Digit9)
            lastDigit = i;
    }
    return lastDigit > 0 && lastDigit != c.size() - 1;
}

} // namespace pal::entry
