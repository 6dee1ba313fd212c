// The county field and the state/province/country field of the entry line:
// name completion as the operator types (the entry controller routes their
// keys), and their focus and change handlers.

#include "logwindow/log_window_core.h"

#include "logwindow/name_completion.h"
#include "shell/same_text.h"
#include "shell/session.h"
#include "shell/tables.h"

namespace pal {

bool LogWindowCore::completeName(EntryField field, EntryText &f, int key)
{
    if (field == EntryField::txtSec)
        return completeCountyName(f, key, session.counties.rows);
    const auto &rows = session.countries.rows;
    const int row = completeCountryName(f, key, rows);
    if (row < 0)
        return false;
    view.Label19 = rows[size_t(row)].CountryContinent;
    changed(EntryCaptions);
    ShowDistanceBearing(rows[size_t(row)].CountryLatitude, rows[size_t(row)].CountryLongitude);
    return true;
}

void LogWindowCore::txtSec_GotFocus()
{
    if (inState()) {
        const bool partyState = sameText(text(EntryField::txtCntry), session.station().PartyState);
        if (!partyState)
            moveFocus(EntryField::txtRSTS);
        view.countyHeadingEnabled = partyState;
        changed(EntryCaptions);
    }
    if (session.prefs.VoiceNavLevel >= 2)
        speak(QStringLiteral("County"));
}

void LogWindowCore::txtCntry_GotFocus()
{
    if (session.prefs.VoiceNavLevel >= 2)
        speak(QStringLiteral("SPC"));
    if (text(EntryField::txtCntry).isEmpty()) {
        setText(EntryField::txtCntry, session.station().PartyState);
        selectAll(EntryField::txtCntry);
    }
}

void LogWindowCore::txtCntry_Change()
{
    const QString spc = text(EntryField::txtCntry);
    view.countyHeadingEnabled = sameText(spc, session.station().PartyState);
    if (spc.size() == 2) {
        for (const StateRow &state : session.states.rows) {
            if (sameText(state.StateCode, spc)) {
                view.Label19 = QStringLiteral("NA");
                ShowDistanceBearing(state.StateLatitude, state.StateLongitude);
                break;
            }
        }
    }
    // "New": a DX country not yet worked on this band (a band without a list
    // has worked none).
    view.Label3Visible = isDxCountry(spc) && !scoreboard().score.dxByBand.contains(session.station().CurrentBand, spc);
    changed(EntryCaptions);
}

} // namespace pal
