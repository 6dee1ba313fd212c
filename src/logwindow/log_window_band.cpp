// The logging window's band and mode: the menus, the caption clicks and the
// radio's frequency and mode.

#include "logwindow/log_window_core.h"

#include "shell/same_text.h"
#include "shell/session.h"

#include <array>

namespace pal {

namespace {


// The band of a frequency: open intervals in MHz, compared in single
// precision. Only the five contest bands switch the window; the 10 GHz band
// shares its name with 10 m but must not take the window there.
struct BandRange {
    float above;
    float below;
    const char *band;
    bool switches;
};
constexpr std::array<BandRange, 19> BandRanges = {{
    {1.7999f, 2.0001f, "160", false},
    {3.4999f, 4.0001f, "80", true},
    {6.9999f, 7.3001f, "40", true},
    {13.9999f, 14.3501f, "20", true},
    {20.9999f, 21.4501f, "15", true},
    {27.9999f, 29.7001f, "10", true},
    {49.9999f, 54.0001f, "6", false},
    {143.9999f, 148.0001f, "2", false},
    {218.9999f, 225.0001f, "1.25", false},
    {419.9999f, 450.0001f, "440", false},
    {901.9999f, 928.0001f, "902", false},
    {1239.9999f, 1300.0001f, "1.24", false},
    {2300.0f, 2450.0f, "2.3", false},
    {3300.0f, 3500.0f, "3.3", false},
    {5650.0f, 5925.0f, "5.6", false},
    {10000.0f, 10500.0f, "10", false},
    {10.0999f, 10.1501f, "30", false},
    {18.0679f, 18.1681f, "17", false},
    {24.8899f, 24.9901f, "12", false},
}};

const BandRange *bandOf(float mhz)
{
    for (const BandRange &r : BandRanges) {
        if (mhz > r.above && mhz < r.below)
            return &r;
    }
    return nullptr;
}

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
    const BandRange *range = bandOf(frequencyValue);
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
