#pragma once
// The contest submission file (Cabrillo): the summary sheet's answers, the
// score summary counted from the log, and one fixed-column line per contact.

#include "contest/rules.h"
#include "shell/contact.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace pal {

class Registry;
class Session;

// What the summary sheet asks beyond the log itself. The texts are kept as
// typed; the bonus boxes are texts because the operator may overwrite them.
struct SummarySheet {
    enum class Category { SingleOp, MultiOp, MultiMulti, Mobile };
    enum class Power { High, Low, Qrp };
    enum class Mode { Cw, Ssb, Mixed };

    Category category = Category::SingleOp;
    Power power = Power::Low;
    Mode mode = Mode::Mixed;
    QString operators;    // calls of all operators of a multi-operator station
    QString name;
    QString addressLine1;
    QString addressLine2;
    QString email;
    QString club;
    QString soapbox;
    QString stationBonus = QStringLiteral("0"); // points for contacts with the bonus station
    QString countyBonus = QStringLiteral("0");  // points for counties a rover activated
    bool useAbbreviations = true;               // county abbreviations in the contact lines

    // "SINGLE-OP LOW MIXED" and the like, as the CATEGORY line carries it.
    QString categoryText() const;
};

// The call of the bonus station and the points per item of both bonuses.
inline const QString BonusStationCall = QStringLiteral("Q4XRB");
inline constexpr int BonusPointsEach = 100;
// Contacts a rover needs from one county for it to count as activated.
inline constexpr int ActivationContacts = 15;

// Contacts with the bonus station (its call exactly, any letter case).
qint64 BonusStationContacts(const std::vector<ContactRecord> &log);
// Counties sent (letter case ignored) from which at least 15 contacts were made.
qint64 ActivatedCounties(const std::vector<ContactRecord> &log);

// The two bonus boxes as the sheet opens: 100 per bonus-station contact, and
// for a rover 100 per activated county.
void FillBonusBoxes(const std::vector<ContactRecord> &log, bool isRover, SummarySheet &sheet);
// A bonus box that is not a number becomes "0".
void NormalizeBonusBox(QString &box);
// The bonus points of the two boxes (a box that is not a number counts 0),
// in single precision as the sheet keeps them.
float BonusPoints(const SummarySheet &sheet);

// Name, address, e-mail and club remembered from the last submission.
void LoadRememberedAddress(const Registry &registry, SummarySheet &sheet);
// Stores them (trimmed) in the settings store and publishes them as shared
// preferences. Stops at the first failure, with its description in `error`.
bool SaveRememberedAddress(Session &session, const SummarySheet &sheet, QString *error = nullptr);

// The multipliers of the log, as the logging window counts them over all
// modes. The QSO points come from the log itself.
// (The in-state summary line of states, provinces and DX countries is the
// total less the counties, so the DX count needs no field of its own.)
struct MultiplierCounts {
    qint64 countiesWorked = 0;  // counties of the county table worked
    qint64 multiplierTotal = 0; // in-state: all multipliers (the window's multiplier total)
};

// The multipliers of the session's log on its county table (in-state unless
// OutOfState is 1): the counties worked, and in-state every multiplier.
MultiplierCounts LogMultipliers(const Session &session);

struct QsoTally {
    qint64 phone = 0;       // phone contacts, not with a mobile
    qint64 other = 0;       // every other mode, not with a mobile
    qint64 phoneMobile = 0; // phone contacts with a mobile
    qint64 otherMobile = 0; // other modes with a mobile
    qint64 points() const
    {
        return phone * qsoPoints(true, false) + other * qsoPoints(false, false) + phoneMobile * qsoPoints(true, true)
               + otherMobile * qsoPoints(false, true);
    }
};

struct ScoreSummary {
    QsoTally tally;
    qint64 qsoPoints = 0;        // T
    qint64 counties = 0;         // K
    qint64 otherMultipliers = 0; // in-state: states, provinces and DX countries (total less counties)
    qint64 multipliers = 0;      // M
    float bonus = 0;             // B
    double finalScore = 0;       // T × M + B, which is also the claimed score
};

// A contact with a mobile station: its call ends in "/M" and, for an in-state
// station, the contact's state is "KM".
bool IsMobileContact(const ContactRecord &r, bool inState);
QsoTally CountQsos(const std::vector<ContactRecord> &log, bool inState);
// The one score computation behind both the claimed score and the summary.
ScoreSummary ComputeScore(const std::vector<ContactRecord> &log, bool inState, const MultiplierCounts &mults,
                          float bonus);

// "yyyy/mm/dd" as "yyyy-mm-dd".
QString CabrilloDate(const QString &logDate);

// The whole file: header, score summary, contact lines and the closing line,
// each ended by CR LF. The station is in-state unless OutOfState is 1.
//
// A contact line is always a single line: each field starts in its column,
// and a field that runs past the next column pushes the rest right by one
// blank. It carries the band's lower edge in kHz, five characters wide
// ("14000", " 7000", "   50"; nothing for a band outside the contest's
// list), and the exchanges sent (cut to eight characters) and received; with
// abbreviations, a county of the table (any letter case) is replaced by its
// abbreviation.
QByteArray FormatSubmission(const Session &session, const SummarySheet &sheet, const MultiplierCounts &mults);

struct SubmissionResult {
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Failed;
    QString path; // the file chosen
};

// "Write Cabrillo File": normalises the bonus boxes, trims the own call, asks
// for the file name (preset to the own call's file name in the user data
// folder), writes the file through a temporary file, reports the result and,
// after success, remembers the name and address. A cancelled file dialog ends
// it silently; a failure beeps and shows its description.
SubmissionResult WriteCabrilloFile(Session &session, SummarySheet &sheet, const MultiplierCounts &mults);

} // namespace pal
