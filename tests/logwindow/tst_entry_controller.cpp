// The entry controller on its own, with recording field handlers: focus
// moves asked for during an operation take effect when the outermost one
// ends (the last request wins, the handlers run leaving then entering), the
// fields are shown once per operation, and a key runs through the preview,
// the field's handler and the typing in that order.

#include "logwindow/entry_controller.h"

#include <QStringList>
#include <QtTest>

using namespace pal;

namespace {

QString name(EntryField f)
{
    static const char *const names[] = {"None", "call", "rstr", "cntry", "sec", "rsts", "time", "date"};
    return QString::fromLatin1(names[int(f)]);
}

struct Recorder : EntryHandlers {
    QStringList calls;
    int takenByPreview = 0;         // the preview takes this key
    // completes a county or state that starts with "Ash"
    std::function<void()> onComplete;
    std::function<void(EntryField)> onGot;

    int previewKey(int key) override
    {
        calls << QStringLiteral("preview %1").arg(key);
        return key == takenByPreview ? 0 : key;
    }
    bool completeName(EntryField f, EntryText &t, int key) override
    {
        calls << QStringLiteral("complete %1 %2").arg(name(f)).arg(key);
        if (onComplete)
            onComplete();
        const QString typed = t.text.left(t.selStart) + QChar(key);
        if (!QStringLiteral("Ashbury").startsWith(typed, Qt::CaseInsensitive))
            return false;
        t.text = typed + QStringLiteral("Ashbury").mid(typed.size());
        t.selStart = int(typed.size());
        t.selLength = int(t.text.size() - typed.size());
        return true;
    }
    void commit() override { calls << QStringLiteral("commit"); }
    void callKeyBefore(int callLength, bool enter) override
    {
        calls << QStringLiteral("call before %1 %2").arg(callLength).arg(enter);
    }
    void callKeyAfter(int key, bool committed) override
    {
        calls << QStringLiteral("call after %1 %2").arg(key).arg(committed);
    }
    void fieldChanged(EntryField f) override { calls << QStringLiteral("changed ") + name(f); }
    void focusLeft(EntryField f) override { calls << QStringLiteral("left ") + name(f); }
    void focusGot(EntryField f) override
    {
        calls << QStringLiteral("got ") + name(f);
        if (onGot)
            onGot(f);
    }
    void showEntry() override { calls << QStringLiteral("show"); }
    void showFocus(EntryField f) override { calls << QStringLiteral("focus ") + name(f); }
};

struct Line {
    EntryController::Fields fields{};
    int reportMaxLength = 3;
    Recorder handlers;
    EntryController entry{fields, reportMaxLength, handlers, false};
};

} // namespace

class TestEntryController : public QObject {
    Q_OBJECT
private slots:
    void focusMovesSettleWhenTheOperationEnds()
    {
        Line l;
        {
            EntryOperation outer(l.entry);
            {
                EntryOperation inner(l.entry);
                l.entry.moveFocus(EntryField::txtRSTR);
                l.entry.setText(EntryField::txtCall, QStringLiteral("K1AB"));
            }
            l.entry.moveFocus(EntryField::txtSec); // the last request wins
            QCOMPARE(l.entry.focus(), EntryField::None);
        }
        QCOMPARE(l.entry.focus(), EntryField::txtSec);
        QCOMPARE(l.handlers.calls,
                 (QStringList{"changed call", "left None", "got sec", "show", "focus sec"}));

        // Outside an operation a move takes effect at once; a field handler
        // that moves the focus on is followed.
        l.handlers.calls.clear();
        l.handlers.onGot = [&l](EntryField f) {
            if (f == EntryField::txtCall)
                l.entry.moveFocus(EntryField::txtRSTS);
        };
        l.entry.moveFocus(EntryField::txtCall);
        QCOMPARE(l.entry.focus(), EntryField::txtRSTS);
        QCOMPARE(l.handlers.calls,
                 (QStringList{"left sec", "got call", "left call", "got rsts", "focus rsts"}));

        // The control reporting the focus where it already is changes nothing.
        l.handlers.calls.clear();
        l.entry.fieldFocused(EntryField::txtRSTS);
        QVERIFY(l.handlers.calls.isEmpty());
    }

    void aKeyRunsThroughPreviewRoutingAndTyping()
    {
        Line l;
        l.entry.moveFocus(EntryField::txtSec);
        l.handlers.calls.clear();
        // A county's first letter is a capital; "A" completes.
        l.entry.keyPress(EntryField::txtSec, 'a');
        QCOMPARE(l.entry.text(EntryField::txtSec), QStringLiteral("Ashbury"));
        QCOMPARE(l.fields[size_t(EntryField::txtSec)].selStart, 1);
        QCOMPARE(l.handlers.calls, (QStringList{"preview 97", "complete sec 65", "changed sec", "show"}));

        // Taken by the preview: the field never sees it.
        l.handlers.calls.clear();
        l.handlers.takenByPreview = 'b';
        l.entry.keyPress(EntryField::txtSec, 'b');
        QCOMPARE(l.handlers.calls, (QStringList{"preview 98"}));

        // No name fits: the key is typed over the selected tail.
        l.entry.keyPress(EntryField::txtSec, 'x');
        QCOMPARE(l.entry.text(EntryField::txtSec), QStringLiteral("Ax"));

        // A key with no field (another control has the focus) is previewed only.
        l.handlers.calls.clear();
        l.entry.keyPress(EntryField::None, 'a');
        QCOMPARE(l.handlers.calls, (QStringList{"preview 97"}));
    }

    // The reports' own keys: digits only and up to the limit, Space moves
    // on, Enter commits, a letter goes on to the next text field.
    void reportKeys()
    {
        Line l;
        l.entry.moveFocus(EntryField::txtRSTR);
        for (int key : {'5', '9', '9', '9'})
            l.entry.keyPress(EntryField::txtRSTR, key);
        QCOMPARE(l.entry.text(EntryField::txtRSTR), QStringLiteral("599"));
        l.handlers.calls.clear();
        l.entry.keyPress(EntryField::txtRSTR, ' ');
        QCOMPARE(l.entry.focus(), EntryField::txtSec);
        QCOMPARE(l.entry.text(EntryField::txtRSTR), QStringLiteral("599"));

        // A letter in the report received starts the county (out-of-state).
        l.entry.moveFocus(EntryField::txtRSTR);
        l.handlers.calls.clear();
        l.entry.setText(EntryField::txtSec, QString());
        l.entry.keyPress(EntryField::txtRSTR, 'b');
        QCOMPARE(l.entry.text(EntryField::txtSec), QStringLiteral("B"));
        QCOMPARE(l.entry.forward.field, quint8(0));
        QCOMPARE(l.entry.focus(), EntryField::txtSec);

        l.handlers.calls.clear();
        l.entry.keyPress(EntryField::txtRSTS, '\r');
        QCOMPARE(l.handlers.calls, (QStringList{"preview 13", "commit"}));
    }

    // The call field: a digit after a complete call starts the report
    // received; the window's checks run around the key.
    void callKeys()
    {
        Line l;
        l.entry.moveFocus(EntryField::txtCall);
        for (QChar c : QStringLiteral("k1ab"))
            l.entry.keyPress(EntryField::txtCall, c.unicode());
        QCOMPARE(l.entry.text(EntryField::txtCall), QStringLiteral("K1AB"));
        l.handlers.calls.clear();
        l.entry.keyPress(EntryField::txtCall, '5');
        QCOMPARE(l.entry.text(EntryField::txtCall), QStringLiteral("K1AB"));
        QCOMPARE(l.entry.text(EntryField::txtRSTR), QStringLiteral("5"));
        QCOMPARE(l.entry.focus(), EntryField::txtRSTR);
        QCOMPARE(l.entry.forward.field, quint8(0));
        QCOMPARE(l.handlers.calls.first(), QStringLiteral("preview 53"));
        QVERIFY(l.handlers.calls.contains(QStringLiteral("call before 4 0")));
        QVERIFY(l.handlers.calls.contains(QStringLiteral("call after 0 0")));

        l.entry.moveFocus(EntryField::txtCall);
        l.handlers.calls.clear();
        l.entry.keyPress(EntryField::txtCall, '\r');
        QCOMPARE(l.handlers.calls,
                 (QStringList{"preview 13", "call before 4 1", "commit", "call after 0 1"}));
    }

    void tabOrderFollowsThePostContestFields()
    {
        Line l;
        QCOMPARE(l.entry.nextTabStop(EntryField::txtRSTS), entry::nextTabStop(EntryField::txtRSTS, false, false));
        l.entry.setPostContestVisible(true);
        QCOMPARE(l.entry.nextTabStop(EntryField::txtRSTS), entry::nextTabStop(EntryField::txtRSTS, false, true));
        QVERIFY(entry::nextTabStop(EntryField::txtRSTS, false, true)
                != entry::nextTabStop(EntryField::txtRSTS, false, false));
    }
};

QTEST_MAIN(TestEntryController)
#include "tst_entry_controller.moc"
