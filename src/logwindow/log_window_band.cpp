// The logging window's band and mode: the menus, the caption clicks and the
// radio's frequency and mode.

#include "logwindow/log_window_core.h"

#include "contest/bands.h"
#include "shell/same_text.h"
#include "shell/session.h"

namespace pal {

namespace {

int bandItemOf(const QString &band)
{
    const QStringList &bands = LogWindowCore::bandTexts();
    for (int i = 0; i < bands.size(); ++i) {
        if (sameText(bands[i], band))
            return i;
    }
    return -1;
}

} // namespace

QString LogWindowCore::formatFrequency(float mhz)
{
    // Always a point; nothing before it below 1 MHz (".500").
    QString text = QString::number(double(mhz), 'f', 3);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

void LogWindowCore::mnuBandCh_Click(int item)
{
    const QStringList &bands = bandTexts();
    if (item < 0 || item >= bands.size())
        return;
    session.station().CurrentBand = bands[item];
    AfterBandChange();
    view.bandItem = item;
    view.Label24 = bands[item];
    changed(Captions);
    session.SaveQsoPrefs();
    ReloadAndRecount();
}

void LogWindowCore::AfterBandChange()
{
    view.bandItem = -1;
    changed(BandMap);
    recheckCountryField();
}

void LogWindowCore::recheckCountryField()
{
    if (inState() && !text(EntryField::txtCall).isEmpty())
        txtCntry_Change();
}

void LogWindowCore::showMode(const QString &mode)
{
    view.Label30 = mode;
    view.modeItem = sameText(mode, QStringLiteral("PH")) ? 1 : sameText(mode, QStringLiteral("DG")) ? 2 : 0;
    view.reportMaxLength = view.modeItem == 1 ? 2 : 3;
}

void LogWindowCore::selectMode(const QString &mode)
{
    session.station().CurrentMode = mode;
    session.SaveQsoPrefs();
    ReloadAndRecount();
    showMode(mode);
    changed(Captions);
    if (mode != QLatin1String("DG"))
        recheckCountryField();
}

void LogWindowCore::mnu160_Click() { selectMode(QStringLiteral("CW")); }
void LogWindowCore::mnuSSB_Click() { selectMode(QStringLiteral("PH")); }
void LogWindowCore::mnuDigital_Click() { selectMode(QStringLiteral("DG")); }

void LogWindowCore::Label24_Click()
{
    // 80, 40, 20, 15, 10 and round again; the other bands stay.
    static const QStringList next = {QStringLiteral("80"), QStringLiteral("40"), QStringLiteral("20"),
                                     QStringLiteral("15"), QStringLiteral("10")};
    for (int i = 0; i < next.size(); ++i) {
        if (sameText(session.station().CurrentBand, next[i])) {
            mnuBandCh_Click(bandItemOf(next[(i + 1) % next.size()]));
            return;
        }
    }
}

void LogWindowCore::Label30_Click()
{
    if (sameText(session.station().CurrentMode, QStringLiteral("CW")))
        mnuSSB_Click();
    else
        mnu160_Click();
}

void LogWindowCore::BandFreqConversion(float &frequencyValue)
{
    // A poll on the same band costs nothing but the frequency text; a new band
    // reloads and recounts the log.
    const RadioBand *range = radioBandOf(frequencyValue);
    if (range && range->switches && !sameText(session.station().CurrentBand, QLatin1String(range->band)))
        mnuBandCh_Click(bandItemOf(QLatin1String(range->band)));
    PendingFreq = formatFrequency(frequencyValue);
}

void LogWindowCore::ModeSelection(QString &strMode)
{
    if (strMode.isEmpty() || sameText(strMode, session.station().CurrentMode))
        return;
    if (sameText(strMode, QStringLiteral("PH")))
        mnuSSB_Click();
    else if (sameText(strMode, QStringLiteral("CW")))
        mnu160_Click();
}

} // namespace pal
