#pragma once
// The contest desk: one per run, owned by the program. It takes a contact
// draft through the field checks, the dupe test, the write to log.txt and
// the score update, recounts the standing from log.txt, keeps the band and
// mode in use with the radio's frequency for the next contact, and logs a
// rover's contact again for each further county of its line. It is the only
// writer of the scoreboard; the logging window renders from its signals.

#include "contest/contact_draft.h"
#include "contest/scoreboard.h"
#include "shell/log_store.h"
#include "shell/tables.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace pal {

class Session;

// Where the two kinds of station differ at the desk.
struct DeskRules {
    StationKind kind = StationKind::OutOfState;
    bool logsStateAndCountySent = false; // the record keeps the state field and the county sent
    bool relogsRover = false;            // a rover's contact goes out once for each county of its line
    bool countyListsByMode = false;      // the county lists may count the contacts of the current mode only
    static DeskRules of(StationKind kind);
};

class ContestDesk : public QObject {
    Q_OBJECT
public:
    ContestDesk(Session &session, StationKind kind, QObject *parent = nullptr);

    StationKind kind() const { return m_rules.kind; }
    const Scoreboard &scoreboard() const { return m_board; }
    // The dupe index of the log as it is now.
    const DupeIndex &dupeIndex();

    // --- the log and its standing ---
    // Reads the party state's counties from county2.txt.
    TableResult loadCountyTable();
    // The log and the county table are loaded: contacts may be logged.
    bool ready() const;
    // Reads log.txt again (logLoaded) and counts everything anew (recounted).
    void recount();
    // In-state: the county lists count the contacts of the current mode only.
    void setCountyListsOfCurrentMode(bool on) { m_countyListsByMode = on && m_rules.countyListsByMode; }

    // --- a contact ---
    std::vector<CommitOutcome> missingFields(const ContactDraft &d) const;
    std::optional<CommitOutcome> invalidSection(const ContactDraft &d) const;
    std::optional<CommitOutcome> invalidCounty(const ContactDraft &d) const;
    // The dupe test of the entry line: the contacts with the call are walked
    // oldest first; while the draft's county (in-state also its state field)
    // is empty it takes that contact's, and the walk stops at the first dupe.
    struct DupeTest {
        int dupe = 0;             // the earlier contact the draft duplicates, 0 for none
        bool countyFilled = false; // the county was empty and a contact with the call was found
        bool spcFilled = false;
    };
    DupeTest dupeTest(ContactDraft &d);
    // The record the draft becomes: quotes and control characters dropped.
    ContactRecord recordOf(const ContactDraft &d) const;
    // The earlier contact the draft duplicates (record number), 0 for none.
    int dupeOf(const ContactDraft &d);
    // Writes the draft and counts it (contactAdded): Written with its record
    // number, or WriteFailed with the reason (a full log, a file that cannot
    // be written; nothing is kept then).
    CommitOutcome write(const ContactDraft &d) { return store(recordOf(d)); }
    // The dupe test, then the write.
    CommitOutcome commit(const ContactDraft &d);
    // Appends a record to the log and log.txt and counts it.
    CommitOutcome store(const ContactRecord &r);

    // --- band and mode ---
    // "160" ... "2", the band menu's order.
    static const QStringList &bandTexts();
    static int bandItemOf(const QString &band); // -1 for a band not in the menu
    // A band of the menu (any other changes nothing) or a mode becomes the
    // one in use: saved, then the log recounted.
    void selectBand(const QString &band);
    void selectMode(const QString &mode);
    // The radio's frequency (MHz) and mode as rig polling hands them on.
    void BandFreqConversion(float &frequencyValue);
    void ModeSelection(QString &strMode);
    // A frequency in MHz as the log stores it: three decimals, a point.
    static QString formatFrequency(float mhz);
    // The rig frequency for the next contact; set as the radio reports it.
    const QString &pendingFreq() const { return m_pendingFreq; }
    void setPendingFreq(const QString &freq) { m_pendingFreq = freq; }

    // --- a rover on a county line ---
    struct RelogHooks {
        // Dates a draft as a commit now dates it.
        std::function<void(ContactDraft &)> date;
        // Shows what became of the contact for one further county.
        std::function<void(const ContactDraft &, const CommitOutcome &)> relogged;
    };
    // In-state: the contact just written goes out again for each further
    // county of `counties` (entry 0 is the one it was typed with), with that
    // county sent; a county already worked is a dupe and passed over, a
    // contact that cannot be written ends the relogging and keeps its
    // frequency. The county sent is then back to what it was.
    void relogRover(const QStringList &counties, const RelogHooks &hooks);
    int roverRelogIndex() const { return m_roverRelogIndex; }

signals:
    void logLoaded(const pal::LogStore::Result &result);
    void recounted();
    // A contact was added to the log and counted.
    void contactAdded(int record, pal::ScoreChange change);
    void bandChanged();
    void modeChanged();
    // The county sent changed for the rover's relogging, or came back.
    void countySentChanged();

private:
    QString countyListMode() const;

    Session &m_session;
    const DeskRules m_rules;
    Scoreboard m_board;
    bool m_countyTableOk = false;
    bool m_countyListsByMode = false;
    QString m_pendingFreq; // "#####.##0" MHz
    int m_roverRelogIndex = 0;
};

} // namespace pal
