#include "logwindow/previous_contact_check.h"

#include "contest/contest_desk.h"
#include "contest/rules.h"
#include "logwindow/commit_sequence.h"
#include "logwindow/entry_controller.h"
#include "platform/dialogs.h"
#include "shell/same_text.h"
#include "shell/session.h"

namespace pal {

void PreviousContactCheck::run(bool listing)
{
    const StationRecord &st = m_session.station();
    const LogStore &log = m_session.log;
    const bool inState = m_variant == LogWindowVariant::InState;
    if (inState)
        m_commit.clearDupe();
    if (listing)
        m_view.startListing();
    // The call as typed; a dupe found on the way empties the field. Only the
    // contacts with the call take part (a copy of their numbers: a commit
    // check on the way may change the log's index).
    const QString call = m_entry.text(EntryField::txtCall);
    const std::vector<int> withCall = m_desk.dupeIndex().withCall(log.records(), call);
    for (int i : withCall) {
        const ContactRecord &r = log.record(i);
        if (listing)
            m_view.listContact(i);
        // Empty fields are offered the values of the earliest contact.
        if (m_entry.text(EntryField::txtSec).isEmpty()) {
            m_entry.setText(EntryField::txtSec, r.LogCounty());
            m_entry.selectAll(EntryField::txtSec);
        }
        const bool slot = sameSlot(r, st.CurrentBand, st.CurrentMode, st.OwnCounty, m_variant);
        if (inState) {
            if (m_entry.text(EntryField::txtCntry).isEmpty()) {
                m_entry.setText(EntryField::txtCntry, r.LogSpc());
                m_entry.selectAll(EntryField::txtCntry);
            }
            // Outside the party state the county plays no part: the
            // binding dupe test can run now.
            if (!sameText(r.LogSpc(), st.PartyState) && slot)
                m_commit.DupCheck();
            if (m_commit.dupeFound() != 0)
                return;
        }
        if (!slot)
            continue;
        m_view.warnPrevious(r, i);
        m_session.dialogs.beep();
        if (!listing)
            return;
    }
}

} // namespace pal
