// Band and mode of the logging window: the menus and caption clicks, the
// radio's frequency and mode as rig polling hands them to the contest desk,
// the frequency text of the next contact, the saved settings and the recount
// after each change.

#include "fixture.h"

#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Two contacts, K1AA on 40 m phone and K2BB on 20 m CW. Tests that check a reload rewrite the file
// with a third contact, W4DD on 15 m, so the count shows whether the log was read again.
const std::vector<Qso> Log = {
    {"K1AA", "", "Ashbury", "PH", "40"},
    {"K2BB", "", "Bellhaven", "CW", "20"},
};

// What QSOpref.txt holds now; an empty record while it was never written.
StationRecord saved(const Station &s)
{
    // Default-constructed, so while QSOpref.txt does not exist the returned record is empty. Tests
    // compare against QString() to prove that nothing was saved.
    QsoPrefs p;
    if (QFile::exists(s.session->prefsFile.path()))
        s.session->prefsFile.LoadQsoPrefs(p);
    return p.Station;
}

// A loaded out-of-state station on `band` and `mode`; the radio's readings
// go to its contest desk, as rig polling hands them on.
struct Rig {
    // Uses the out-of-state variant; the constructor also sets OutOfState to 1, which Station
    // already does for this variant.
    Station s{LogWindowVariant::OutOfState};

    // Band and mode are set before the load so the window opens on them. The log is written first,
    // so the loaded count is the two contacts of Log.
    Rig(const QString &band, const QString &mode)
    {
        s.session->prefs.OutOfState = 1;
        s.session->station().CurrentBand = band;
        s.session->station().CurrentMode = mode;
        s.writeLog(Log);
        s.load();
    }
    // The frequency is passed by reference, as the desk takes it; frequencyFromTheRadio checks
    // afterwards that the value is unchanged.
    void radioFrequency(float &mhz) { s.core->desk().BandFreqConversion(mhz); }
    void radioMode(QString &mode) { s.core->desk().ModeSelection(mode); }
    LogWindowCore &core() { return *s.core; }
    QString band() const { return s.session->station().CurrentBand; }
    QString mode() const { return s.session->station().CurrentMode; }
};

// Counts only viewChanged emissions whose Parts flags include Score, which these tests take as a
// reload and recount. For example, two emissions of which one carries Score give 1.
int reloads(const QSignalSpy &spy)
{
    int n = 0;
    for (const QList<QVariant> &args : spy) {
        if (args.at(0).value<LogWindowCore::Parts>() & LogWindowCore::Score)
            ++n;
    }
    return n;
}

} // namespace

class TestBandMode : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the start band, the polled MHz, the band expected afterwards and the
    // frequency text kept for the next contact. 3.4999 is below 80 m, so the band stays 20, but
    // the text still rounds to three decimals, "3.500". Below 1 MHz the text has no leading zero
    // (0.5 gives ".500"). 160, 30, 6 and 2 m never change the band.
    void frequencyFromTheRadio_data()
    {
        QTest::addColumn<QString>("startBand");
        QTest::addColumn<float>("mhz");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("pendingFreq");

        QTest::newRow("80 m lower edge is outside") << "20" << 3.4999f << "20" << "3.500";
        QTest::newRow("80 m inside") << "20" << 3.5731f << "80" << "3.573";
        QTest::newRow("80 m 4.0 inside") << "20" << 4.0f << "80" << "4.000";
        QTest::newRow("80 m upper edge is outside") << "20" << 4.0001f << "20" << "4.000";
        QTest::newRow("40 m") << "20" << 7.0f << "40" << "7.000";
        QTest::newRow("40 m upper edge is outside") << "20" << 7.3001f << "20" << "7.300";
        QTest::newRow("20 m") << "40" << 14.025f << "20" << "14.025";
        QTest::newRow("20 m top 14.35") << "40" << 14.35f << "20" << "14.350";
        QTest::newRow("20 m upper edge is outside") << "40" << 14.3501f << "40" << "14.350";
        QTest::newRow("15 m") << "40" << 21.2f << "15" << "21.200";
        QTest::newRow("10 m lower edge is outside") << "40" << 27.9999f << "40" << "28.000";
        QTest::newRow("10 m") << "40" << 28.4f << "10" << "28.400";
        QTest::newRow("10 m 29.7 inside") << "40" << 29.7f << "10" << "29.700";
        QTest::newRow("160 m never switches") << "40" << 1.85f << "40" << "1.850";
        QTest::newRow("30 m never switches") << "40" << 10.12f << "40" << "10.120";
        QTest::newRow("6 m never switches") << "40" << 50.125f << "40" << "50.125";
        QTest::newRow("2 m never switches") << "40" << 146.52f << "40" << "146.520";
        QTest::newRow("10 GHz is not 10 m") << "20" << 10368.0f << "20" << "10368.000";
        QTest::newRow("no band, rounded") << "40" << 5.3305f << "40" << "5.331";
        QTest::newRow("below 1 MHz") << "40" << 0.5f << "40" << ".500";
        QTest::newRow("zero") << "40" << 0.0f << "40" << ".000";
    }
    void frequencyFromTheRadio()
    {
        QFETCH(QString, startBand);
        QFETCH(float, mhz);
        QFETCH(QString, band);
        QFETCH(QString, pendingFreq);
        Rig r(startBand, QStringLiteral("PH"));
        QSignalSpy views(&r.core(), &LogWindowCore::viewChanged);
        // The copy f lets the test confirm that the desk leaves its argument as it was.
        float f = mhz;
        r.radioFrequency(f);
        QCOMPARE(r.band(), band);
        QCOMPARE(r.core().view.Label24, band);
        // The station record, the band caption and the selected menu item must all name the same
        // band.
        QCOMPARE(ContestDesk::bandTexts().at(r.core().view.bandItem), band);
        QCOMPARE(r.core().pendingFreq(), pendingFreq);
        QCOMPARE(f, mhz);
        // Only a new band is saved and reloads the log.
        const bool switched = band != startBand;
        QCOMPARE(reloads(views), switched ? 1 : 0);
        QCOMPARE(saved(r.s).CurrentBand, switched ? band : QString());
    }

    // The German default locale writes a comma as the decimal separator; the expected "7.025"
    // shows the text always uses a point. 7.0251 rounds to 7.025.
    void frequencyTextUsesAPointInAnyLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Rig r(QStringLiteral("40"), QStringLiteral("CW"));
        float f = 7.0251f;
        r.radioFrequency(f);
        // Restored before the compare, because a failing QCOMPARE returns at once and would
        // otherwise leave the German locale in place for later tests.
        QLocale::setDefault(before);
        QCOMPARE(r.core().pendingFreq(), QStringLiteral("7.025"));
    }

    // The frequency of the last poll goes with the next contact, on the band
    // the poll chose, and only with that one.
    void frequencyGoesWithTheNextContact_data()
    {
        QTest::addColumn<float>("mhz");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("freq");
        QTest::newRow("20 m") << 14.025f << "20" << "14.025";
        QTest::newRow("160 m keeps the band") << 1.85f << "40" << "1.850";
        QTest::newRow("10 GHz keeps the band") << 10368.0f << "40" << "10368.000";
    }
    void frequencyGoesWithTheNextContact()
    {
        QFETCH(float, mhz);
        QFETCH(QString, band);
        QFETCH(QString, freq);
        Rig r(QStringLiteral("40"), QStringLiteral("CW"));
        // Logged on so that Mains logs the filled line.
        r.core().cmdLogOn_Click();
        float f = mhz;
        r.radioFrequency(f);
        fill(r.core(), {QStringLiteral("K9ZZ"), QStringLiteral("599"), QString(), QStringLiteral("ash"),
                        QStringLiteral("599")});
        // The first contact takes the pending frequency of the last poll.
        r.core().Mains();
        fill(r.core(), {QStringLiteral("K9ZY"), QStringLiteral("599"), QString(), QStringLiteral("ash"),
                        QStringLiteral("599")});
        r.core().Mains();
        // The second Mains leaves the pending frequency empty; a poll's reading goes with exactly
        // one contact.
        QVERIFY(r.core().pendingFreq().isEmpty());

        // A separate LogStore reads the file from disk, so the check does not rest on the
        // session's copy in memory.
        LogStore file(r.s.session->folders.WorkDir, r.s.session->folders.UserDataDir);
        QVERIFY(file.LoadLog());
        // Two contacts from Log plus the two new ones give 4. Record indices run from 1 here, so
        // record 3 is K9ZZ.
        QCOMPARE(file.LogCount(), 4);
        const ContactRecord &first = file.record(3);
        QCOMPARE(first.LogCall(), QStringLiteral("K9ZZ"));
        QCOMPARE(first.LogBand(), band);
        QCOMPARE(first.LogFreq(), freq);
        // The quoted frequency followed by CRLF shows it is written as the last field of the
        // record's line.
        QVERIFY(r.s.tree.read(QStringLiteral("work/log.txt")).contains("\"" + freq.toLatin1() + "\"\r\n"));
        QCOMPARE(file.record(4).LogFreq(), QString());
    }

    // The third contact is written after the load. Polling 21.2 MHz while already on 15 m does not
    // reload, so the count stays 2. Moving to 14.2 MHz switches to 20 m and reloads, so the count
    // becomes 3 and lblsectogo is recomputed to "2".
    void sameBandFromTheRadioCostsNoReload()
    {
        Rig r(QStringLiteral("15"), QStringLiteral("CW"));
        // A contact added behind the window's back shows only after a reload.
        r.s.writeLog({Log[0], Log[1], {"W4DD", "", "Blackwater", "CW", "15"}});
        float f = 21.2f;
        r.radioFrequency(f);
        QCOMPARE(r.s.session->log.LogCount(), 2);
        QCOMPARE(r.core().pendingFreq(), QStringLiteral("21.200"));
        f = 14.2f;
        r.radioFrequency(f);
        QCOMPARE(r.band(), QStringLiteral("20"));
        QCOMPARE(r.s.session->log.LogCount(), 3);
        QCOMPARE(r.core().view.lblsectogo, QStringLiteral("2"));
        QCOMPARE(r.core().pendingFreq(), QStringLiteral("14.200"));
    }

    // The report length is 3 for CW and DG and 2 for PH. The radio's text is upper-cased, so "cw"
    // selects CW. Empty, AM, USB and DG leave the mode as it was; DG is never taken from the
    // radio.
    void modeFromTheRadio_data()
    {
        QTest::addColumn<QString>("startMode");
        QTest::addColumn<QString>("strMode");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("reportLength");
        QTest::newRow("PH to CW") << "PH" << "CW" << "CW" << 3;
        QTest::newRow("small letters") << "PH" << "cw" << "CW" << 3;
        QTest::newRow("CW to PH") << "CW" << "PH" << "PH" << 2;
        QTest::newRow("DG to CW") << "DG" << "CW" << "CW" << 3;
        QTest::newRow("same mode") << "CW" << "cw" << "CW" << 3;
        QTest::newRow("empty") << "PH" << "" << "PH" << 2;
        QTest::newRow("AM does nothing") << "PH" << "AM" << "PH" << 2;
        QTest::newRow("USB does nothing") << "CW" << "USB" << "CW" << 3;
        QTest::newRow("never DG") << "CW" << "DG" << "CW" << 3;
    }
    void modeFromTheRadio()
    {
        QFETCH(QString, startMode);
        QFETCH(QString, strMode);
        QFETCH(QString, mode);
        QFETCH(int, reportLength);
        Rig r(QStringLiteral("40"), startMode);
        QSignalSpy views(&r.core(), &LogWindowCore::viewChanged);
        QString m = strMode;
        r.radioMode(m);
        QCOMPARE(r.mode(), mode);
        QCOMPARE(r.core().view.Label30, mode);
        QCOMPARE(r.core().view.reportMaxLength, reportLength);
        // The desk upper-cases a copy for comparison; the caller's string keeps its small letters.
        QCOMPARE(m, strMode);
        const bool switched = mode != startMode;
        QCOMPARE(reloads(views), switched ? 1 : 0);
        QCOMPARE(saved(r.s).CurrentMode, switched ? mode : QString());
    }

    // The action column picks the handler: mnu160_Click, mnuSSB_Click and mnuDigital_Click set CW,
    // PH and DG, with items 0, 1 and 2. The caption click cycles PH to CW, CW to PH and DG to CW.
    // Unlike the radio, every menu and caption change saves and recounts, even PH again.
    void modeMenusAndCaption_data()
    {
        QTest::addColumn<QString>("startMode");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("modeItem");
        QTest::addColumn<int>("reportLength");
        QTest::newRow("menu CW") << "PH" << "cw" << "CW" << 0 << 3;
        QTest::newRow("menu PH") << "CW" << "ph" << "PH" << 1 << 2;
        QTest::newRow("menu DG") << "PH" << "dg" << "DG" << 2 << 3;
        QTest::newRow("menu PH again") << "PH" << "ph" << "PH" << 1 << 2;
        QTest::newRow("caption in DG") << "DG" << "click" << "CW" << 0 << 3;
        QTest::newRow("caption in CW") << "CW" << "click" << "PH" << 1 << 2;
        QTest::newRow("caption in PH") << "PH" << "click" << "CW" << 0 << 3;
    }
    void modeMenusAndCaption()
    {
        QFETCH(QString, startMode);
        QFETCH(QString, action);
        QFETCH(QString, mode);
        QFETCH(int, modeItem);
        QFETCH(int, reportLength);
        Rig r(QStringLiteral("40"), startMode);
        // A contact added behind the window's back shows once the change recounts.
        r.s.writeLog({Log[0], Log[1], {"W4DD", "", "Blackwater", "CW", "15"}});
        if (action == QLatin1String("cw"))
            r.core().mnu160_Click();
        else if (action == QLatin1String("ph"))
            r.core().mnuSSB_Click();
        else if (action == QLatin1String("dg"))
            r.core().mnuDigital_Click();
        else
            r.core().Label30_Click();
        QCOMPARE(r.mode(), mode);
        QCOMPARE(r.core().view.Label30, mode);
        QCOMPARE(r.core().view.modeItem, modeItem);
        QCOMPARE(r.core().view.reportMaxLength, reportLength);
        QCOMPARE(saved(r.s).CurrentMode, mode);
        QCOMPARE(r.s.session->log.LogCount(), 3);
        QCOMPARE(r.core().view.lblsectogo, QStringLiteral("2"));
    }

    // The caption steps 80, 40, 20, 15, 10 and wraps back to 80. 160, 6 and 2 m stay put and
    // nothing is saved.
    void bandCaptionSteps_data()
    {
        QTest::addColumn<QString>("startBand");
        QTest::addColumn<QString>("band");
        QTest::newRow("80") << "80" << "40";
        QTest::newRow("40") << "40" << "20";
        QTest::newRow("20") << "20" << "15";
        QTest::newRow("15") << "15" << "10";
        QTest::newRow("10 back to 80") << "10" << "80";
        QTest::newRow("160 stays") << "160" << "160";
        QTest::newRow("6 stays") << "6" << "6";
        QTest::newRow("2 stays") << "2" << "2";
    }
    void bandCaptionSteps()
    {
        QFETCH(QString, startBand);
        QFETCH(QString, band);
        Rig r(startBand, QStringLiteral("CW"));
        r.core().Label24_Click();
        QCOMPARE(r.band(), band);
        QCOMPARE(r.core().view.Label24, band);
        QCOMPARE(saved(r.s).CurrentBand, band == startBand ? QString() : band);
    }

    // For every band item, the three-contact file written before the click must be read by it
    // (count 3) and the band saved.
    void everyBandItemSavesAndRecounts()
    {
        Rig r(QStringLiteral("40"), QStringLiteral("CW"));
        const QStringList &bands = ContestDesk::bandTexts();
        for (int i = 0; i < bands.size(); ++i) {
            r.s.writeLog({Log[0], Log[1], {"W4DD", "", "Blackwater", "CW", "15"}});
            r.core().mnuBandCh_Click(i);
            QCOMPARE(r.band(), bands[i]);
            QCOMPARE(r.core().view.bandItem, i);
            QCOMPARE(r.core().view.Label24, bands[i]);
            QCOMPARE(saved(r.s).CurrentBand, bands[i]);
            QCOMPARE(r.s.session->log.LogCount(), 3);
            r.s.writeLog(Log);
            // Restores the two-contact log and reloads it, so the next iteration's three-contact
            // file is again a change the click must pick up.
            r.core().ReloadAndRecount();
        }
        // The same band again still saves and recounts.
        QFile::remove(r.s.session->prefsFile.path());
        r.core().mnuBandCh_Click(2);
        QCOMPARE(saved(r.s).CurrentBand, QStringLiteral("40"));
    }

    // Label3Visible marks a country not yet worked on the current band and mode. Germany is logged
    // only on 20 m phone, so the marker shows on 40 m. Menu item 2 is 40 m and item 3 is 20 m.
    void inStateNewCountryMarkerFollowsTheBand()
    {
        Station s(LogWindowVariant::InState);
        s.session->station().CurrentBand = QStringLiteral("40");
        s.session->station().CurrentMode = QStringLiteral("PH");
        s.writeLog({{"DL1AA", "Germany", "", "PH", "20"}});
        s.load();
        LogWindowCore &c = *s.core;
        c.setText(EntryField::txtCntry, QStringLiteral("Germany"));
        QVERIFY(c.view.Label3Visible); // not worked on 40 m
        // Without a call typed the marker is left as it is.
        c.mnuBandCh_Click(3); // 20
        QVERIFY(c.view.Label3Visible);
        c.setText(EntryField::txtCall, QStringLiteral("DL2BB"));
        c.mnuBandCh_Click(2); // 40
        c.mnuBandCh_Click(3); // 20, where Germany is worked
        QVERIFY(!c.view.Label3Visible);
        c.Label24_Click(); // 15
        QVERIFY(c.view.Label3Visible);
        c.mnuBandCh_Click(3);
        QVERIFY(!c.view.Label3Visible);
        // A mode change checks again too; the digital mode does not.
        c.view.Label3Visible = true;
        c.mnuDigital_Click();
        QVERIFY(c.view.Label3Visible);
        c.mnuSSB_Click();
        QVERIFY(!c.view.Label3Visible);
    }
};

// QTEST_MAIN creates an application object before running the slots.
QTEST_MAIN(TestBandMode)
#include "tst_band_mode.moc"
