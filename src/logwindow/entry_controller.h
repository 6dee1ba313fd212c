#pragma once
// The entry line's controller: the focus and the moves asked for while an
// operator action runs, the key one field hands on to another, the key a Ctrl
// press swallows, and the chains a key, an edit or a focus change runs
// through. The fields' texts and carets are the window's view; the handlers
// of each field (the logging window core) are reached through EntryHandlers.
// Enter reaches the commit through a field's key handler, which hands the
// entry line to the contest desk as a draft.

#include "logwindow/entry_line.h"

#include <QtGlobal>
#include <array>
#include <optional>

namespace pal {

class EntryHandlers {
public:
    virtual ~EntryHandlers() = default;
    // The window's key preview: the key left for the field, 0 when taken.
    virtual int previewKey(int key) = 0;
    // The county or state field's name completion: the text left of the
    // caret plus `key` completed with a name of the table, the completed tail
    // selected; false when no name fits.
    virtual bool completeName(EntryField field, EntryText &text, int key) = 0;
    // Enter: the entry line goes to the commit (a draft for the contest desk).
    virtual void commit() = 0;
    // Around the call field's key: before, the captions and message of a
    // short call (`callLength` as it was); after, the partial-call check
    // (not after a commit) and the dupe hold.
    virtual void callKeyBefore(int callLength, bool enter) = 0;
    virtual void callKeyAfter(int key, bool committed) = 0;
    // The field's text changed.
    virtual void fieldChanged(EntryField field) = 0;
    virtual void focusLeft(EntryField field) = 0;
    virtual void focusGot(EntryField field) = 0;
    // The fields are to be shown again; the focus goes to `field` on screen.
    virtual void showEntry() = 0;
    virtual void showFocus(EntryField field) = 0;
};

class EntryController {
public:
    using Fields = std::array<EntryText, EntryFieldCount>;
    // `fields` and `reportMaxLength` are the window's view of the line.
    EntryController(Fields &fields, const int &reportMaxLength, EntryHandlers &handlers, bool inState);

    // A key one field hands on to another.
    struct Forward {
        int key = 0; // character code of the forwarded key
        // 0 none; 1 county -> report sent; 3 report received -> next text
        // field; 4 call -> report received (a letter in the report sent goes
        // to the state field at once, without a pending code)
        quint8 field = 0;
    };
    Forward forward;
    // Set for a key pressed with Ctrl alone: its character reaches no field.
    quint8 skipNextKey = 0;

    // --- the fields ---
    const QString &text(EntryField f) const { return m_fields[size_t(f)].text; }
    EntryText &edit(EntryField f) { return m_fields[size_t(f)]; }
    int maxLength(EntryField f) const { return entry::maxLength(f, m_reportMaxLength); }
    // Sets a field's text as code does (caret at the end; its change handler
    // runs when the text changes).
    void setText(EntryField f, const QString &text);
    void selectAll(EntryField f);
    // A field's handler changed its text or caret itself: shown again.
    void touched();
    // What the controls report: the operator's edit (paste, Delete, the
    // mouse) and a caret moved.
    void fieldEdited(EntryField f, const QString &text, int selStart, int selLength);
    void fieldCaretMoved(EntryField f, int selStart, int selLength);

    // --- keys ---
    // A character typed while `field` has the focus (None: another control
    // of the window): the key preview, the field's key handler, and what is
    // left of the key is typed into the field.
    void keyPress(EntryField field, int key);
    // The key handlers of the call, the reports and the post-contest fields:
    // where a key moves the focus or goes on to another field, and Enter.
    // Each may change the key or take it (0).
    void callKey(int &key);
    void reportReceivedKey(int &key);
    void reportSentKey(int &key);
    void reportKey(int &key, EntryField next);
    void countyKey(int &key);
    void stateKey(int &key); // the state/province/country field (in-state)
    void postContestKey(EntryField field, int &key);

    // --- the focus ---
    EntryField focus() const { return m_focus; }
    // Inside an operation the move takes effect when it ends (the last
    // request wins).
    void moveFocus(EntryField f);
    void fieldFocused(EntryField f);
    // The next field after `f` as Tab moves.
    EntryField nextTabStop(EntryField f) const;
    bool postContestVisible() const { return m_postContestVisible; }
    void setPostContestVisible(bool visible) { m_postContestVisible = visible; }

    // --- operations ---
    void beginOperation() { ++m_opDepth; }
    void endOperation()
    {
        if (--m_opDepth == 0)
            settle();
    }

private:
    void apply(EntryField f, entry::Effect e);
    void fieldKey(EntryField field, int &key);
    // Runs the focus handlers of the moves requested during the operation
    // that ends, then shows the fields and hands the focus to the window.
    void settle();

    Fields &m_fields;
    const int &m_reportMaxLength;
    EntryHandlers &m_handlers;
    const bool m_inState;
    bool m_postContestVisible = false;
    int m_opDepth = 0;
    std::optional<EntryField> m_pendingFocus;
    EntryField m_focus = EntryField::None;
    bool m_dirty = false;
    bool m_focusMoved = false;
};

// One operator action on the entry line (a key, a commit, a menu command).
// Focus moves requested inside it take effect, and the entry fields are
// shown, when the outermost one ends.
class EntryOperation {
public:
    explicit EntryOperation(EntryController &entry) : m_entry(entry) { m_entry.beginOperation(); }
    ~EntryOperation() { m_entry.endOperation(); }
    EntryOperation(const EntryOperation &) = delete;
    EntryOperation &operator=(const EntryOperation &) = delete;

private:
    EntryController &m_entry;
};

} // namespace pal
