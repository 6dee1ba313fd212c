// A rover on a county line: the contact just committed is logged again for
// each further county of the rover's list, the records differing only in
// the county sent.

#include "logwindow/log_window_core.h"

#include "records/county_tools.h"
#include "shell/session.h"

namespace pal {

// Runs right after a commit that wrote a contact. Entry 0 of the list is
// the county the contact was typed with; each further entry becomes the
// county sent in turn and the same contact (call, reports, state or
// province, county and the frequency it was logged with) is committed again
// through the ordinary commit and its checks. A county for which the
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

        setText(EntryField::txtCall, logged.LogCall);
        setText(EntryField::txtRSTR, logged.LogRstRcvd);
        setText(EntryField::txtCntry, logged.LogSpc);
        setText(EntryField::txtSec, logged.LogCounty);
        setText(EntryField::txtRSTS, logged.LogRstSent);
        PendingFreq = logged.LogFreq;

        const int before = log.count();
        DupeFound = 0;
        Mains();
        if (log.count() == before && DupeFound != 1)
            break;
    }

    st.OwnCounty = countySent;
    showCountySent();
    RoverRelogIndex = 0;
}

} // namespace pal
