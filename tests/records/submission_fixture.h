/*
 * Builds two golden submission cases and a fixture whose session they are loaded into. A test
 * constructs SubmissionFixture, takes a GoldenCase from outOfStateCase or inStateRoverCase, and
 * passes both to installCase, which copies the station and the out-of-state and rover flags into
 * the session's preferences, appends the log and returns a filled summary sheet. In every case,
 * fields[i] holds the expected reading of log[i], so the two vectors must stay the same length and
 * in the same order.
 */
#pragma once
// A session in a temporary folder tree with the shipped county table, a
// settings store and shared preferences of its own, and the two small logs
// whose submission files are kept as golden files.

#include "records/submission.h"
#include "shell/session.h"
#include "support/fakes.h"

#include <QDir>

namespace pal::test {

struct SubmissionFixture {
    // Declared before session on purpose: members are built in declaration order, so tree, dialogs
    // and clock exist when the session's constructor uses tree.work(), dialogs and clock.
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    Session session;

    SubmissionFixture()
        : session(Folders{tree.work(), tree.documents() + QStringLiteral("/Varnholt Software/Kestmark"),
                          tree.documents() + QStringLiteral("/Varnholt Software/Shared")},
                  dialogs, clock)
    {
        QDir().mkpath(session.folders.UserDataDir);
        QDir().mkpath(session.folders.SharedDir);
        // Replaces the session's store with one rooted inside the temporary tree, so settings
        // written by a test land under tree.root.
        session.registry = Registry(tree.root + QStringLiteral("/registry"));
        session.sharedPrefs.LoadSharedPrefs(session.sharedPrefsPath());
        // The county file is installed before the table is read from the work folder on the next
        // line; swapping the two steps would load from a folder without the file.
        tree.installData(QStringLiteral("county2.txt"));
        session.counties.LoadCountyTable(tree.work(), QStringLiteral("KM"));
        session.station().PartyState = QStringLiteral("KM");
    }

    // Appends in the given order without checking for repeats, so the same call on another band
    // reaches the log as its own record.
    void addLog(const std::vector<ContactRecord> &records)
    {
        for (const ContactRecord &r : records)
            session.log.addRecord(r);
    }
};

// The arguments follow the setter order: the exchange received (spc, then county) comes before the
// county sent.
inline ContactRecord qso(const QString &call, const QString &rstSent, const QString &rstRcvd, const QString &spc,
                         const QString &county, const QString &countySent, const QString &date, const QString &time,
                         const QString &mode, const QString &band)
{
    ContactRecord r;
    r.setLogCall(call);
    r.setLogRstSent(rstSent);
    r.setLogRstRcvd(rstRcvd);
    r.setLogSpc(spc);
    r.setLogCounty(county);
    r.setLogCountySent(countySent);
    r.setLogDate(date);
    r.setLogTime(time);
    r.setLogMode(mode);
    r.setLogBand(band);
    return r;
}

// One golden case: station, log, the operator's answers, the window's
// multipliers, and the fields an independent reader must find per contact
// (own call, report sent, exchange sent, call, report received, exchange
// received).
struct GoldenCase {
    QString goldenFile;
    bool outOfState = false;
    bool isRover = false;
    StationRecord station;
    std::vector<ContactRecord> log;
    SummarySheet sheet;
    MultiplierCounts mults;
    // One row of six strings per contact, matched to log by index.
    std::vector<QStringList> fields;
    qint64 claimedScore = 0;
};

inline GoldenCase outOfStateCase()
{
    GoldenCase g;
    g.goldenFile = QStringLiteral("out_of_state.log");
    g.outOfState = true;
    g.station.OwnCall = QStringLiteral("K1ABC");
    g.station.OwnSpc = QStringLiteral("CT");
    g.station.OwnArrlSection = QStringLiteral("CT");
    g.station.PartyState = QStringLiteral("KM");
    // Edge cases: N0XYZ again on another band with its county in lower case, a time without
    // seconds, and a contact after midnight on the next date.
    g.log = {
        qso("N0XYZ", "599", "599", "", "Ashbury", "", "2026/09/12", "14:05:33", "CW", "20"),
        qso("K0ABC/M", "59", "59", "", "Bellhaven", "", "2026/09/12", "14:20:07", "PH", "40"),
        qso("W0DEF", "59", "59", "", "Birch Hollow", "", "2026/09/12", "15:01:44", "PH", "80"),
        qso("K0ABC/M", "599", "599", "", "Calder", "", "2026/09/12", "16:30:00", "CW", "40"),
        qso("N0XYZ", "599", "599", "", "ashbury", "", "2026/09/12", "23:59", "CW", "15"),
        qso("Q4XRB", "59", "59", "", "Dunmore", "", "2026/09/13", "00:10:10", "PH", "20"),
    };
    g.sheet.name = QStringLiteral("Ann Example");
    g.sheet.addressLine1 = QStringLiteral("12 Main Street");
    g.sheet.addressLine2 = QStringLiteral("Hartford, CT 06101");
    g.sheet.email = QStringLiteral("k1abc@example.org");
    g.sheet.soapbox = QStringLiteral("Good fun.");
    // Ashbury, Bellhaven, Birch Hollow, Calder and Dunmore make 5, with "ashbury" counted as
    // Ashbury.
    g.mults.countiesWorked = 5;
    const QStringList exch = {"ASH", "BELL", "BIRC", "CALD", "ASH", "DUN"};
    for (size_t i = 0; i < g.log.size(); ++i)
        g.fields.push_back(
            {"K1ABC", g.log[i].LogRstSent(), "CT", g.log[i].LogCall(), g.log[i].LogRstRcvd(), exch[qsizetype(i)]});
    g.claimedScore = 155;
    return g;
}

inline GoldenCase inStateRoverCase()
{
    GoldenCase g;
    g.goldenFile = QStringLiteral("in_state_rover.log");
    g.isRover = true;
    g.station.OwnCall = QStringLiteral("W0RVR");
    g.station.OwnSpc = QStringLiteral("KM");
    g.station.OwnArrlSection = QStringLiteral("KM");
    g.station.PartyState = QStringLiteral("KM");
    const QString d1 = QStringLiteral("2026/09/12");
    const QString d2 = QStringLiteral("2026/09/13");
    // Edge cases: a lower-case "/m" suffix and state "km", the county sent in capitals, Q4XRB
    // twice on different bands and modes, a DG contact, and a time without seconds.
    g.log = {
        qso("K1AA", "59", "59", "MA", "", "Ashbury", d1, "14:00:10", "PH", "20"),
        qso("W2BB/M", "59", "59", "NY", "", "Ashbury", d1, "14:02:20", "PH", "20"),
        qso("N0CC/M", "599", "599", "KM", "Calder", "Ashbury", d1, "14:05:00", "CW", "40"),
        qso("K0DD/m", "59", "59", "km", "Carrow", "Ashbury", d1, "14:07:30", "PH", "40"),
        qso("DL1EE", "599", "599", "Germany", "", "ASHBURY", d1, "14:10:00", "CW", "20"),
        qso("VE3FF", "599", "599", "ON", "", "Ashbury", d1, "14:12:00", "CW", "15"),
        qso("Q4XRB", "59", "59", "KM", "Dunmore", "Ashbury", d1, "14:15:00", "PH", "40"),
        qso("Q4XRB", "599", "599", "KM", "Dunmore", "Ashbury", d1, "14:20:00", "CW", "80"),
        qso("W9GG", "599", "599", "IL", "", "Ashbury", d1, "14:25:00", "DG", "80"),
        qso("K0HH", "59", "59", "KM", "Elkhorn", "Ashbury", d1, "14:30:00", "PH", "10"),
        qso("N0II", "599", "599", "KM", "Falconer", "Ashbury", d1, "14:35:00", "CW", "20"),
        qso("W0JJ", "599", "599", "KM", "Fernley", "Ashbury", d1, "14:40:00", "CW", "20"),
        qso("K4KK", "59", "59", "GA", "", "Ashbury", d1, "14:45:00", "PH", "40"),
        qso("JA1LL", "599", "599", "Japan", "", "Ashbury", d1, "14:50:00", "CW", "15"),
        qso("W5MM", "59", "59", "TX", "", "Ashbury", d1, "23:10", "PH", "20"),
        qso("K0NN", "59", "59", "KM", "Foxmoor", "Bellhaven", d2, "00:05:00", "PH", "20"),
        qso("N0CC/M", "599", "599", "KM", "garnet", "Bellhaven", d2, "00:10:00", "CW", "40"),
    };
    g.sheet.category = SummarySheet::Category::Mobile;
    g.sheet.power = SummarySheet::Power::High;
    g.sheet.operators = QStringLiteral("W0RVR N0OP");
    g.sheet.name = QStringLiteral("Bo Rover");
    g.sheet.addressLine1 = QStringLiteral("1 County Road");
    g.sheet.addressLine2 = QStringLiteral("Ashbury, KM 50000");
    g.sheet.email = QStringLiteral("w0rvr@example.net");
    g.sheet.club = QStringLiteral("Kestmark Contest Club");
    g.sheet.soapbox = QStringLiteral("Fifteen from Ashbury!");
    // 7 states and provinces (MA NY KM ON IL GA TX), 8 counties, 2 DX countries.
    g.mults = {8, 17};
    // Foreign contacts give "DX", and the lower-case "garnet" still gives GARN.
    const QStringList exch = {"MA", "NY", "CALD", "CARR", "DX", "ON", "DUN", "DUN", "IL",
                              "ELK", "FALC", "FERN", "GA", "DX", "TX", "FOX", "GARN"};
    for (size_t i = 0; i < g.log.size(); ++i)
        g.fields.push_back({"W0RVR", g.log[i].LogRstSent(), i < 15 ? "ASH" : "BELL", g.log[i].LogCall(),
                            g.log[i].LogRstRcvd(), exch[qsizetype(i)]});
    g.claimedScore = 793;
    return g;
}

// Puts a golden case into the fixture's session; the bonus boxes are
// computed from the log as the summary sheet does when it opens.
inline SummarySheet installCase(SubmissionFixture &f, const GoldenCase &g)
{
    f.session.prefs.Station = g.station;
    // The preferences keep these flags as 1 or 0, not as bool.
    f.session.prefs.OutOfState = g.outOfState ? 1 : 0;
    f.session.prefs.IsRover = g.isRover ? 1 : 0;
    f.addLog(g.log);
    // The case's sheet is copied, so filling the bonus boxes leaves the GoldenCase unchanged for
    // later comparisons.
    SummarySheet sheet = g.sheet;
    // Reads the records as the session's log holds them after addLog, not g.log, so the boxes
    // reflect what the log actually stored.
    FillBonusBoxes(f.session.log.records(), g.isRover, sheet);
    return sheet;
}

} // namespace pal::test
