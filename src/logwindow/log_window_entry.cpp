// The entry line's handlers in the logging window: the window's key
// preview and the key, focus and change handlers of the call and report
// fields, which the entry controller runs.

#include "logwindow/log_window_core.h"

#include "platform/dialogs.h"
#include "shell/same_text.h"
#include "shell/session.h"

namespace pal {

// ------------------------------------------------------------ the fields

void LogWindowCore::fieldChanged(EntryField f)
{
    switch (f) {
    case EntryField::txtCall: txtCall_Change(); break;
    case EntryField::txtRSTS: txtRSTS_Change(); break;
    case EntryField::txtCntry: txtCntry_Change(); break;
    default: break;
    }
}

void LogWindowCore::emptyEntryFields()
{
    for (EntryField f : {EntryField::txtRSTS, EntryField::txtCntry, EntryField::txtCall, EntryField::txtRSTR,
                         EntryField::txtSec})
        setText(f, QString());
}

void LogWindowCore::clearEntryCaptions()
{
    view.Label19.clear();
    view.Label22.clear();
    view.Label23.clear();
    changed(EntryCaptions);
}

void LogWindowCore::clearDupeLine()
{
    view.lblDupe.clear();
    view.dupeLineTeal = false;
    changed(DupeLine);
}

// Empties the entry line after a commit, a dupe or the Clear command.
void LogWindowCore::resetEntryLine()
{
    emptyEntryFields();
    if (inState())
        view.countyHeadingEnabled = false;
    clearEntryCaptions();
    moveFocus(EntryField::txtCall);
}

void LogWindowCore::applyFieldFill(const FieldFill &f)
{
    EntryOperation op(m_entry);
    if (f.setSec)
        setText(EntryField::txtSec, f.txtSec);
    if (f.setCntry)
        setText(EntryField::txtCntry, f.txtCntry);
    if (f.focus != EntryField::None)
        moveFocus(f.focus);
}

// ------------------------------------------------------------- the focus

void LogWindowCore::focusLeft(EntryField f)
{
    if (f == EntryField::txtCall)
        txtCall_LostFocus();
}

void LogWindowCore::focusGot(EntryField f)
{
    switch (f) {
    case EntryField::txtCall: txtCall_GotFocus(); break;
    case EntryField::txtRSTR: txtRSTR_GotFocus(); break;
    case EntryField::txtRSTS: txtRSTS_GotFocus(); break;
    case EntryField::txtSec: txtSec_GotFocus(); break;
    case EntryField::txtCntry: txtCntry_GotFocus(); break;
    case EntryField::txtPostConDate: txtPostConDate_GotFocus(); break;
    case EntryField::txtPostConTime: txtPostConTime_GotFocus(); break;
    default: break;
    }
}

void LogWindowCore::txtCall_GotFocus()
{
    view.editButtonsVisible = false;
    changed(Buttons);
    const bool empty = text(EntryField::txtCall).isEmpty();
    if (empty) {
        setText(EntryField::txtRSTR, QString());
        setText(EntryField::txtRSTS, QString());
    }
    if (session.prefs.VoiceNavLevel > 0)
        speak(QStringLiteral("Call"));
    // A short listing (the previous contacts of one call) gives way to the
    // recent contacts.
    const int rows = int(view.contactRows.size());
    if (empty && rows < session.log.LogCount() && rows < 18)
        ListRecentContacts();
}

void LogWindowCore::txtRSTR_GotFocus()
{
    if (session.prefs.VoiceNavLevel >= 2)
        speak(QStringLiteral("RstRcvd"));
}

void LogWindowCore::txtRSTS_GotFocus()
{
    if (session.prefs.VoiceNavLevel >= 2)
        speak(QStringLiteral("RstSnt"));
}

void LogWindowCore::txtCall_LostFocus()
{
    const QString call = text(EntryField::txtCall);
    if (!call.isEmpty()) {
        DupCheck2();
        const QString report = sameText(session.station().CurrentMode, "PH") ? QStringLiteral("59")
                                                                              : QStringLiteral("599");
        for (EntryField f : {EntryField::txtRSTR, EntryField::txtRSTS}) {
            if (text(f).isEmpty()) {
                setText(f, report);
                selectAll(f);
            }
        }
    }
    // A dupe found by the check above has emptied the line: nothing to fill.
    const QString callNow = text(EntryField::txtCall);
    if (inState() && callNow.size() > 2 && text(EntryField::txtCntry).isEmpty()) {
        const QString province = canadianProvince(callNow);
        if (!province.isEmpty()) {
            setText(EntryField::txtCntry, province);
            selectAll(EntryField::txtCntry);
        }
    }
}

// ------------------------------------------------------------ change

void LogWindowCore::txtCall_Change()
{
    if (inState())
        LookupPrefix();
}

// The keyers read the report sent through the keyer snapshot.
void LogWindowCore::txtRSTS_Change() {}

// ------------------------------------------------------------------ keys

void LogWindowCore::callKeyBefore(int callLength, bool enter)
{
    if (callLength < 2 && (inState() || !enter)) {
        setText(EntryField::txtCntry, QString());
        clearEntryCaptions();
    }
    if (callLength < 3 && loggedOn() == 1 && (inState() || !enter))
        setDialogCaption(QStringLiteral(" "));
    if (loggedOn() == 0) {
        setDialogCaption(QStringLiteral("Click Log \"Time On\"!"));
        session.dialogs.beep();
    }
}

void LogWindowCore::callKeyAfter(int key, bool committed)
{
    // After Enter the message of the commit stays: the partial-call check
    // would reset the message line.
    if (!committed)
        PartialDupCheck(key);
    if (inState() && dupeFound() == 1)
        HoldDupeFlag();
}

// ------------------------------------------------------------- commands

void LogWindowCore::ClearEntry()
{
    EntryOperation op(m_entry);
    resetEntryLine();
    clearDupeLine();
    setDialog(QString());
}

void LogWindowCore::mnuRecall_Click()
{
    const int n = session.log.LogCount();
    if (n < 1)
        return;
    EntryOperation op(m_entry);
    setText(EntryField::txtCall, session.log.record(n).LogCall());
    moveFocus(EntryField::txtSec);
    selectAll(EntryField::txtSec);
}

} // namespace pal
