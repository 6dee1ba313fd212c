// Warnings while the call is typed: the partial-call line with the calls
// already logged on the band and mode that begin with what is typed, the
// check of the call's start, and the previous-contact check when the call
// field is left.

#include "logwindow/log_window_core.h"

#include "logwindow/call_warnings.h"
#include "platform/dialogs.h"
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

void LogWindowCore::DupCheck2() { m_previousCheck.run(showsPreviousContacts()); }

void LogWindowCore::startListing()
{
    view.contactRows.clear();
    m_recent.forget();
    m_selectedRecord = 0;
    changed(RecentContacts);
}

void LogWindowCore::warnPrevious(const ContactRecord &r, int record)
{
    setDialog(previousContactMessage(r, record, variant), true);
    if (inState()) {
        clearDupeLine();
    } else {
        view.dupeLineTeal = false;
        changed(DupeLine);
    }
}

} // namespace pal
