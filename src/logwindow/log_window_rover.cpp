// A rover on a county line: the contact just committed is logged again for
// each further county of the rover's list, the records differing only in
// the county sent. Each one goes straight to the contact commit.

#include "logwindow/log_window_core.h"

#include "records/county_tools.h"
#include "shell/session.h"

namespace pal {

// Runs right after a commit that wrote a contact. Entry 0 of the list is
// the county the contact was typed with; each further entry becomes the
// county sent in turn and the same contact (call, reports, state or
// province, county and the frequency it was logged with) is committed again
// through the contact commit (the dupe test and the write). A county for which the
// contact is already in the log is a dupe and is passed over; any other
// refused commit (the log full, log.txt not writable) ends the relogging,
// with its message left on the message line. The county sent is then back
// to what it was before.
void LogWindowCore::RelogRoverCounties()
{
    const RoverCountyList &rover = services().roverCounties();
    LogStore &log = session.log;
    if (!inState() || RoverRelogIndex != 0 || rover.count() < 2 || log.count() < 1)
        return;

    // A copy: the records grow while the loop runs.
    const ContactRecord logged = log.record(log.count());
    StationRecord &st = session.station();
    const QString countySent = st.OwnCounty;
    auto showCountySent = [this, &st] {
        view.Label25 = st.OwnCounty;
        Label25_Change();
        changed(Captions);
    };

    EntryOperation op(*this);
    // The list is copied too, so nothing done during a commit can change the
    // counties being worked through.
    const QStringList counties = rover.entries();
    for (int i = 1; i < counties.size(); ++i) {
        RoverRelogIndex = i;
        st.OwnCounty = counties.at(i);
        showCountySent();

        // The contact as it was logged, with this county sent, dated as a
        // commit now dates it; the entry checks passed for it already.
        ContactDraft d;
        d.call = logged.LogCall();
        d.rstSent = logged.LogRstSent();
        d.rstRcvd = logged.LogRstRcvd();
        d.spc = logged.LogSpc();
        d.county = logged.LogCounty();
        d.countySent = st.OwnCounty;
        contactDate(d);
        d.mode = st.CurrentMode;
        d.band = st.CurrentBand;
        d.freq = logged.LogFreq();

        DupeFound = 0;
        const CommitOutcome out = m_commit.commit(d);
        if (out.kind == CommitOutcome::WriteFailed) {
            // The contact stays on the entry line for another try.
            setText(EntryField::txtCall, d.call);
            setText(EntryField::txtRSTR, d.rstRcvd);
            setText(EntryField::txtCntry, d.spc);
            setText(EntryField::txtSec, d.county);
            setText(EntryField::txtRSTS, d.rstSent);
            PendingFreq = d.freq;
            showWritten(out);
            clearDupeLine();
            UpdateRates();
            break;
        }
        if (out.kind == CommitOutcome::Dupe)
            reportDupe(out.record); // this county was worked already: the next one follows
        else
            showWritten(out);
        resetEntryLine();
        clearDupeLine();
        UpdateRates();
        PendingFreq.clear();
    }

    st.OwnCounty = countySent;
    showCountySent();
    RoverRelogIndex = 0;
}

} // namespace pal
