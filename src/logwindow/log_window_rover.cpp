// A rover on a county line: the desk logs the contact just committed again
// for each further county of the rover's list; the window shows the county
// sent as it changes and what became of each contact.

#include "logwindow/log_window_core.h"

#include "records/county_tools.h"
#include "shell/session.h"

namespace pal {

// Runs right after a commit that wrote a contact (see ContestDesk::relogRover).
void LogWindowCore::RelogRoverCounties()
{
    EntryOperation op(m_entry);
    ContestDesk::RelogHooks hooks;
    hooks.date = [this](ContactDraft &d) { contactDate(d); };
    hooks.relogged = [this](const ContactDraft &d, const CommitOutcome &out) { showRelogged(d, out); };
    // The list is copied, so nothing done during a commit can change the
    // counties being worked through.
    m_desk->relogRover(services().roverCounties().entries(), hooks);
}

void LogWindowCore::showCountySent()
{
    view.Label25 = session.station().OwnCounty;
    Label25_Change();
    changed(Captions);
}

void LogWindowCore::showRelogged(const ContactDraft &d, const CommitOutcome &out)
{
    m_dupeHold.clear();
    if (out.kind == CommitOutcome::WriteFailed) {
        // The contact stays on the entry line for another try.
        setText(EntryField::txtCall, d.call);
        setText(EntryField::txtRSTR, d.rstRcvd);
        setText(EntryField::txtCntry, d.spc);
        setText(EntryField::txtSec, d.county);
        setText(EntryField::txtRSTS, d.rstSent);
        showWritten(out);
        clearDupeLine();
        UpdateRates();
        return;
    }
    if (out.kind == CommitOutcome::Dupe)
        reportDupe(out.record); // this county was worked already: the next one follows
    else
        showWritten(out);
    resetEntryLine();
    clearDupeLine();
    UpdateRates();
}

} // namespace pal
