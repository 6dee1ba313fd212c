// The logging window's band, mode and county sent: the menus and the caption
// clicks hand them to the desk, and the window shows what the desk has in use.

#include "logwindow/log_window_core.h"

#include "shell/same_text.h"
#include "shell/session.h"

namespace pal {

void LogWindowCore::mnuBandCh_Click(int item)
{
    const QStringList &bands = ContestDesk::bandTexts();
    if (item < 0 || item >= bands.size())
        return;
    m_desk->selectBand(bands[item]);
}

void LogWindowCore::showBand()
{
    // Order matters: AfterBandChange clears bandItem, and the line after sets it again from the
    // current band.
    AfterBandChange();
    view.bandItem = ContestDesk::bandItemOf(session.station().CurrentBand);
    view.Label24 = session.station().CurrentBand;
    changed(Captions);
}

void LogWindowCore::AfterBandChange()
{
    view.bandItem = -1;
    changed(BandMap);
    recheckCountryField();
}

void LogWindowCore::recheckCountryField()
{
    // Reruns the country field's change handler only in-state and only once a call has been typed.
    if (inState() && !text(EntryField::txtCall).isEmpty())
        txtCntry_Change();
}

void LogWindowCore::showMode(const QString &mode)
{
    view.Label30 = mode;
    // "PH" gives item 1 and reports of 2 characters. "DG" gives item 2, and any other mode gives
    // 0, both with reports of 3.
    view.modeItem = sameText(mode, QStringLiteral("PH")) ? 1 : sameText(mode, QStringLiteral("DG")) ? 2 : 0;
    view.reportMaxLength = view.modeItem == 1 ? 2 : 3;
}

void LogWindowCore::showModeChange()
{
    const QString mode = session.station().CurrentMode;
    showMode(mode);
    changed(Captions);
    // A switch to digital skips the country recheck.
    if (mode != QLatin1String("DG"))
        recheckCountryField();
}

void LogWindowCore::mnu160_Click() { m_desk->selectMode(QStringLiteral("CW")); }
void LogWindowCore::mnuSSB_Click() { m_desk->selectMode(QStringLiteral("PH")); }
void LogWindowCore::mnuDigital_Click() { m_desk->selectMode(QStringLiteral("DG")); }

void LogWindowCore::Label24_Click()
{
    // 80, 40, 20, 15, 10 and round again; the other bands stay.
    static const QStringList next = {QStringLiteral("80"), QStringLiteral("40"), QStringLiteral("20"),
                                     QStringLiteral("15"), QStringLiteral("10")};
    // "10" wraps to "80" through (4+1)%5=0. A band not in the list matches nothing, and no band is
    // selected.
    for (int i = 0; i < next.size(); ++i) {
        if (sameText(session.station().CurrentBand, next[i])) {
            m_desk->selectBand(next[(i + 1) % next.size()]);
            return;
        }
    }
}

void LogWindowCore::Label30_Click()
{
    // Only CW switches to phone; phone, digital or any other mode goes to CW.
    if (sameText(session.station().CurrentMode, QStringLiteral("CW")))
        mnuSSB_Click();
    else
        mnu160_Click();
}

void LogWindowCore::showCountySent()
{
    view.Label25 = session.station().OwnCounty;
    Label25_Change();
    changed(Captions);
}

} // namespace pal
