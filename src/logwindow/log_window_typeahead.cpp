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
    const QString list = m_partialLine.calls(text(EntryField::txtCall), KeyAscii);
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
    m_partialLine.setOn(m_partialLine.on() != 1);
    view.cmdDup = m_partialLine.on() == 1 ? QStringLiteral("On") : QStringLiteral("Off");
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
