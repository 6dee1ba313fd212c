// The county field and the state/province/country field of the entry line:
// name completion as the operator types, the keys that move on, and their
// focus handlers.

#include "logwindow/log_window_core.h"

#include "shell/key_ascii.h"
#include "shell/same_text.h"
#include "shell/session.h"
#include "shell/tables.h"

namespace pal {

// Completes the text left of the caret plus the typed key with the
// highest-numbered name that begins with it; the completed tail is selected.
// Returns the row (0-based) of the name used, or -1 when none fits.
template <typename Rows, typename Name>
static int completeName(EntryText &field, int key, const Rows &rows, Name name)
{
    const QString typed = field.text.left(field.selStart) + keyascii::text(key);
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const QString &candidate = name(rows[size_t(i)]);
        if (candidate.size() >= typed.size() && candidate.startsWith(typed, Qt::CaseInsensitive)) {
            field.text = typed + candidate.mid(typed.size());
            field.selStart = int(typed.size());
            field.selLength = int(candidate.size() - typed.size());
            return i;
        }
    }
    return -1;
}

void LogWindowCore::txtSec_KeyPress(int &KeyAscii)
{
    if (KeyAscii == keyascii::DoubleQuote)
        KeyAscii = 0;
    if (keyascii::isDigit(KeyAscii)) {
        // A digit belongs to the report sent: it becomes that field's text.
        m_entry.forward.key = KeyAscii;
        m_entry.forward.field = 1;
        int key = KeyAscii;
        txtRSTS_KeyPress(key);
        KeyAscii = keyascii::Space;
    }
    if (!inState() && m_entry.forward.field == 3)
        KeyAscii = m_entry.forward.key;
    if (KeyAscii == keyascii::Enter) {
        KeyAscii = 0;
        Mains();
        return;
    }
    EntryText &f = edit(EntryField::txtSec);
    const QString before = f.text;
    const int len = int(f.text.size());
    if (KeyAscii == keyascii::Space) {
        const bool atEnd = f.selStart >= len;
        const bool beforeWord = len - f.selStart >= 2 && f.text[f.selStart] != QLatin1Char(' ');
        if (atEnd || beforeWord) {
            KeyAscii = 0;
            moveFocus(EntryField::txtRSTS);
        }
    }
    if (KeyAscii > 0 && KeyAscii != keyascii::Space && f.selStart == 0) {
        f.text.clear();
        f.selLength = 0;
    }
    if (f.text.isEmpty() && KeyAscii > 0)
        KeyToUpper(KeyAscii);
    if (f.selStart > 0 && f.selStart < f.text.size() && f.text[f.selStart - 1] == QLatin1Char(' '))
        KeyToUpper(KeyAscii);
    if (KeyAscii > 0) {
        const auto &rows = session.counties.rows;
        if (completeName(f, KeyAscii, rows, [](const CountyRow &r) -> const QString & { return r.CountyName; }) >= 0) {
            KeyAscii = 0;
            if (!inState())
                m_entry.forward.field = 0;
        }
    }
    if (!inState() && m_entry.forward.field == 3) {
        f.text = keyascii::text(KeyAscii);
        f.selStart = 1;
        f.selLength = 0;
        m_entry.forward.field = 0;
    }
    entryTouched();
    if (f.text != before)
        fieldChanged(EntryField::txtSec);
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

void LogWindowCore::txtCntry_KeyPress(int &KeyAscii)
{
    if (KeyAscii == keyascii::DoubleQuote)
        KeyAscii = 0;
    EntryText &f = edit(EntryField::txtCntry);
    if (KeyAscii == keyascii::Enter) {
        KeyAscii = 0;
        Mains();
        return;
    }
    if (KeyAscii == keyascii::Space && f.selStart == 0 && m_entry.forward.field == 0) {
        KeyAscii = 0;
        moveFocus(EntryField::txtSec);
    }
    const QString before = f.text;
    if (m_entry.forward.field == 3) {
        // A letter typed into the report received starts this field.
        f.text = keyascii::text(KeyAscii);
        f.selStart = 1;
        f.selLength = 0;
        m_entry.forward.field = 0;
    }
    if (KeyAscii > 0 && KeyAscii != keyascii::Space && f.selStart == 0) {
        f.text.clear();
        f.selLength = 0;
    }
    // The first two letters are capitals (state and province codes); the
    // third lowers the second, for a country name in title case.
    if ((f.text.isEmpty() || f.selStart < 2) && KeyAscii > 0)
        KeyToUpper(KeyAscii);
    if (f.selStart == 2 && KeyAscii > 0 && KeyAscii != keyascii::Space && !f.text.isEmpty()) {
        f.text = f.text.left(1) + f.text.right(1).toLower();
        f.selStart = 2;
        f.selLength = 0;
    }
    if (f.text.size() > 1 && KeyAscii > 0) {
        const auto &rows = session.countries.rows;
        const int row =
            completeName(f, KeyAscii, rows, [](const CountryRow &r) -> const QString & { return r.CountryName; });
        if (row >= 0) {
            KeyAscii = 0;
            view.Label19 = rows[size_t(row)].CountryContinent;
            changed(EntryCaptions);
            ShowDistanceBearing(rows[size_t(row)].CountryLatitude, rows[size_t(row)].CountryLongitude);
        }
    }
    if (KeyAscii == keyascii::Space) {
        KeyAscii = 0;
        moveFocus(EntryField::txtSec);
    }
    entryTouched();
    if (f.text != before)
        fieldChanged(EntryField::txtCntry);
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
