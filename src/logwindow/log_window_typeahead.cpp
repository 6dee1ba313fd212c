// Warnings while the call is typed: the partial-call line with the calls
// already logged on the band and mode that begin with what is typed, the
// check of the call's start, and the previous-contact check when the call
// field is left.

#include "logwindow/log_window_core.h"

#include "logwindow/call_warnings.h"
#include "platform/dialogs.h"
#include "shell/same_text.h"
#include "shell/session.h"

namespace pal {

void LogWindowCore::PartialDupCheck(int KeyAscii)
{
    view.dialogDupe = false;
    changed(Dialog);
    QString list;
    QString typed;
    typed.reserve(text(EntryField::txtCall).size() + 1);
    typed.append(text(EntryField::txtCall));
    if (KeyAscii > 0)
        typed.append(QChar(char16_t(KeyAscii)));
    if (PartialDupesOn == 1 && isCallKey(KeyAscii)) {
        const StationRecord &st = session.station();
        // Each match goes to the front; the scan stops once the line is full.
        list = dupeIndex().partialCalls(session.log.records(), typed, st.CurrentBand, st.CurrentMode, st.OwnCounty,
                                        variant);
    }
    view.lblDupe = list;
    view.dupeLineTeal = !list.isEmpty();
    changed(DupeLine);

    const PartialCallCaption caption =
        partialCallCaption(text(EntryField::txtCall), KeyAscii, !list.isEmpty(), loggedOn() == 1);
    if (caption.beep)
        session.dialogs.beep();
    if (caption.text != PartialCallCaption::Keep)
        setDialogCaption(caption.caption());
}

void LogWindowCore::cmdDup_Click()
{
    view.dupeLineTeal = false;
    changed(DupeLine);
    if (PartialDupesOn == 1) {
        PartialDupesOn = 0;
        view.cmdDup = QStringLiteral("Off");
    } else {
        PartialDupesOn = 1;
        view.cmdDup = QStringLiteral("On");
    }
    changed(Buttons);
    moveFocus(EntryField::txtCall);
}

void LogWindowCore::DupCheck2()
{
    const StationRecord &st = session.station();
    const LogStore &log = session.log;
    const bool listing = showsPreviousContacts();
    if (inState())
        m_commit.clearDupe();
    if (listing) {
        view.contactRows.clear();
        m_recent.forget();
        m_selectedRecord = 0;
        changed(RecentContacts);
    }
    // The call as typed; a dupe found on the way empties the field. Only the
    // contacts with the call take part (a copy of their numbers: a commit
    // check on the way may change the log's index).
    const QString call = text(EntryField::txtCall);
    const std::vector<int> withCall = dupeIndex().withCall(log.records(), call);
    for (int i : withCall) {
        const ContactRecord &r = log.record(i);
        if (listing)
            addListedContact(i);
        // Empty fields are offered the values of the earliest contact.
        if (text(EntryField::txtSec).isEmpty()) {
            setText(EntryField::txtSec, r.LogCounty());
            selectAll(EntryField::txtSec);
        }
        const bool slot = sameSlot(r, st.CurrentBand, st.CurrentMode, st.OwnCounty, variant);
        if (inState()) {
            if (text(EntryField::txtCntry).isEmpty()) {
                setText(EntryField::txtCntry, r.LogSpc());
                selectAll(EntryField::txtCntry);
            }
            // Outside the party state the county plays no part: the
            // binding dupe test can run now.
            if (!sameText(r.LogSpc(), st.PartyState) && slot)
                DupCheck();
            if (dupeFound() != 0)
                return;
        }
        if (!slot)
            continue;
        if (inState()) {
            setDialog(previousContactMessage(r, i, variant), true);
            clearDupeLine();
        } else {
            setDialog(previousContactMessage(r, i, variant), true);
            view.dupeLineTeal = false;
            changed(DupeLine);
        }
        session.dialogs.beep();
        if (!listing)
            return;
    }
}

} // namespace pal
