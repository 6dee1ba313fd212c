/*
 * Builds the contest's Cabrillo submission and the scoring behind it. WriteCabrilloFile normalises
 * the sheet's bonus boxes, asks for a path, hands FormatSubmission's bytes to an atomic write,
 * then stores the address fields through SaveRememberedAddress. FormatSubmission takes its score
 * from ComputeScore, which joins CountQsos' point tally, the MultiplierCounts from LogMultipliers
 * and the sheet's BonusPoints. It writes the header and summary as text lines, then streams one
 * fixed-column contact line per record through QsoLineWriter. Three helpers avoid repeated work:
 * band texts built at compile time, a memo of the previous date and a memo of county
 * abbreviations.
 */
#include "records/submission.h"

#include "contest/bands.h"
#include "contest/rules.h"
#include "contest/scoreboard.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "shell/folders.h"
#include "shell/session.h"
#include "shell/text_memo.h"
#include "shell/valuecodec.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <unordered_map>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace pal {

namespace {

// A number written as an item of its own: one blank before (a minus sign
// takes its place) and one after.
QString numberItem(double value)
{
    // A text without a leading minus gets one blank in front, so signed and unsigned values line
    // up after a label; e.g. a value formatting as "1500" becomes " 1500 ", one formatting as "-3"
    // becomes "-3 ".
    const QString text = formatNumber(value);
    return (text.startsWith(QLatin1Char('-')) ? QString() : QStringLiteral(" ")) + text + QLatin1Char(' ');
}

// Plain decimal digits with no padding, used where a count stands inside running text.
QString joined(qint64 value) { return QString::number(value); }

// Linear scan over the county table, comparing names case-insensitively; the first matching row
// wins, and nothing is returned when no row matches.
std::optional<QString> abbreviationOf(const CountyTable &counties, const QString &countyName)
{
    for (const CountyRow &row : counties.rows) {
        if (row.CountyName.compare(countyName, Qt::CaseInsensitive) == 0)
            return row.CountyAbbrev;
    }
    return std::nullopt;
}

// A contact line written straight into the file's bytes: each field starts
// in its column (counted from 1). A line that already reaches the column gets
// one blank instead, so fields never run together and the contact stays on
// one line. Columns count the characters of the line as the text holds them
// (UTF-16 units).
class QsoLineWriter {
public:
    // "QSO:" fills columns 1 to 4, so m_column counts the characters already on the line and the
    // first field can be placed after it.
    explicit QsoLineWriter(ByteSink &out) : m_out(out)
    {
        m_out.append("QSO:");
        m_column = 4;
    }
    Q_ALWAYS_INLINE void put(int column, std::initializer_list<QStringView> parts)
    {
        // The next free column is m_column + 1. When that lies before the target, the gap is
        // padded; otherwise exactly one blank is written. E.g. after "QSO:" (m_column 4), put(6,
        // ...) writes one blank and the field starts in column 6; with m_column 11, put(12, ...)
        // also writes one blank, so the field starts in 13 and never touches the one before. An
        // empty field still writes its blanks.
        const qsizetype next = m_column + 1;
        const qsizetype blanks = next < column ? column - next : 1;
        m_out.appendBlanks(blanks);
        m_column += blanks;
        // Parts follow one another with no blank between them, so put(26, {"12", "34"}) yields
        // "1234"; the column advances by UTF-16 units, not by the bytes written.
        for (QStringView p : parts) {
            m_out.appendUtf8(p);
            m_column += p.size();
        }
    }
    Q_ALWAYS_INLINE void put(int column, QStringView field) { put(column, {field}); }
    // Only CR LF is added; each contact line takes a fresh writer, since the constructor is what
    // writes "QSO:" and resets the column.
    void end() { m_out.append("\r\n"); }

private:
    ByteSink &m_out;
    qsizetype m_column = 0;
};

// The contest's bands and their frequencies in the file, as UTF-16 texts
// made from the contest's band table when the program is built, so that a
// contact line finds its band's frequency without converting anything.
struct BandTexts {
    // Width bounds both texts; bandTextsFit checks every contest band against it at compile time,
    // so copyText never writes past an array.
    static constexpr std::size_t Width = 8;
    char16_t band[Width];
    qsizetype bandSize;
    char16_t khz[Width];
    qsizetype khzSize;
};

// A compile-time string length, counting bytes up to the terminating zero.
constexpr qsizetype textSize(const char *text)
{
    qsizetype size = 0;
    while (text[size] != 0)
        ++size;
    return size;
}

constexpr bool bandTextsFit()
{
    for (const ContestBand &b : ContestBands) {
        if (std::size_t(textSize(b.band)) > BandTexts::Width || std::size_t(textSize(b.cabrilloKhz)) > BandTexts::Width)
            return false;
    }
    return true;
}
static_assert(bandTextsFit(), "a contest band text is longer than BandTexts::Width");

// Each byte widens to one UTF-16 unit, so the band texts are taken as single-byte characters;
// unused entries stay zero from makeBandTexts' value-initialisation.
constexpr void copyText(const char *from, char16_t (&to)[BandTexts::Width], qsizetype &size)
{
    size = textSize(from);
    for (qsizetype i = 0; i < size; ++i)
        to[i] = char16_t(from[i]);
}

constexpr std::array<BandTexts, ContestBands.size()> makeBandTexts()
{
    std::array<BandTexts, ContestBands.size()> texts{};
    for (std::size_t i = 0; i < ContestBands.size(); ++i) {
        copyText(ContestBands[i].band, texts[i].band, texts[i].bandSize);
        copyText(ContestBands[i].cabrilloKhz, texts[i].khz, texts[i].khzSize);
    }
    return texts;
}

// Built during compilation, so bandText compares against and returns views into static storage
// that lives for the whole program.
constexpr std::array<BandTexts, ContestBands.size()> ContestBandTexts = makeBandTexts();

// The file's frequency of a contest band (exact text), empty for any other
// band.
QStringView bandText(QStringView band)
{
    // Exact, case-sensitive comparison of length and units; a band with other letters or stray
    // blanks finds no entry, and the line gets an empty frequency field.
    for (const BandTexts &t : ContestBandTexts) {
        const QStringView b(t.band, t.bandSize);
        if (b.size() == band.size() && std::equal(b.begin(), b.end(), band.begin()))
            return QStringView(t.khz, t.khzSize);
    }
    return QStringView();
}

// "yyyy/mm/dd" as "yyyy-mm-dd" into `buffer`; the date as the program writes
// it needs no date parser.
QStringView cabrilloDate(QStringView logDate, char16_t buffer[10], QString &other)
{
    // Fast path for a trimmed text of exactly ten units with slashes at positions 4 and 7. Units
    // are copied into buffer while they are checked, and the slashes become dashes. The view is
    // returned only if the eight other units are digits and year, month and day form a real date.
    const QStringView t = trimmed(logDate);
    if (t.size() == 10 && t[4] == u'/' && t[7] == u'/') {
        bool digits = true;
        for (int i = 0; i < 10; ++i) {
            const char16_t c = t[i].unicode();
            const bool separator = i == 4 || i == 7;
            digits = digits && (separator || (c >= u'0' && c <= u'9'));
            buffer[i] = separator ? u'-' : c;
        }
        auto number = [&](int from, int count) {
            int v = 0;
            for (int i = from; i < from + count; ++i)
                v = v * 10 + (buffer[i] - u'0');
            return v;
        };
        if (digits && QDate::isValid(number(0, 4), number(5, 2), number(8, 2)))
            return QStringView(buffer, 10);
    }
    // Any other shape, such as a one-digit month or day, goes through CabrilloDate; the result
    // lives in `other`, so the returned view stays valid only while that string is unchanged.
    other = CabrilloDate(logDate.toString());
    return other;
}

// The date of the contact before as the file writes it: contacts in a row
// mostly share one date, which is then read once.
class DateMemo {
public:
    // The returned view points into m_buffer or m_other, so it is valid until the next call with a
    // different date, and the memo must not move while its view is in use.
    QStringView text(QStringView logDate)
    {
        // A date longer than m_date's 16 units sets m_size to -1, which forces a conversion on
        // every call for it; an empty date is cached with size 0 and nothing copied.
        if (m_size < 0 || logDate != QStringView(m_date, m_size)) {
            m_size = logDate.size() <= qsizetype(std::size(m_date)) ? logDate.size() : -1;
            if (m_size > 0)
                std::memcpy(m_date, logDate.utf16(), size_t(m_size) * sizeof(char16_t));
            m_text = cabrilloDate(logDate, m_buffer, m_other);
        }
        return m_text;
    }

private:
    char16_t m_date[16];
    qsizetype m_size = -1;
    char16_t m_buffer[10];
    QString m_other;
    QStringView m_text;
};

// County abbreviations by the name as the log holds it: each distinct name is
// looked up in the table once. The last few names are kept and a name met
// again is found without hashing, by comparing it.
class AbbreviationMemo {
public:
    // Only a reference is kept; the county table must outlive the memo.
    explicit AbbreviationMemo(const CountyTable &counties) : m_counties(counties) {}
    const std::optional<QString> &find(QStringView name)
    {
        // The lambda runs for names not among the recent ones. It converts the name to a QString
        // once and searches the table only for a name m_memo has not seen; a miss is cached as
        // nullopt too, so it is never searched again.
        return *m_recent.get(name, [&](QStringView n) {
            const QString key = n.toString();
            auto it = m_memo.find(key);
            if (it == m_memo.end())
                it = m_memo.emplace(key, abbreviationOf(m_counties, key)).first;
            return &it->second;
        });
    }

private:
    struct Hash {
        size_t operator()(const QString &s) const { return qHash(s); }
    };

    const CountyTable &m_counties;
    std::unordered_map<QString, std::optional<QString>, Hash> m_memo; // entries never move
    // m_recent holds pointers to values in m_memo; an unordered_map keeps element addresses
    // through rehashing, which those pointers rely on.
    RecentTexts<const std::optional<QString> *> m_recent;
};

} // namespace

// Each part falls back to its first value when no listed case matches: SINGLE-OP, HIGH, MIXED.
// E.g. MultiOp, Qrp and Cw give "MULTI-OP QRP CW".
QString SummarySheet::categoryText() const
{
    QString cat = QStringLiteral("SINGLE-OP");
    if (category == Category::MultiOp)
        cat = QStringLiteral("MULTI-OP");
    else if (category == Category::Mobile)
        cat = QStringLiteral("MOBILE");
    else if (category == Category::MultiMulti)
        cat = QStringLiteral("MULTI-MULTI");
    QString pow = QStringLiteral(" HIGH");
    if (power == Power::Low)
        pow = QStringLiteral(" LOW");
    else if (power == Power::Qrp)
        pow = QStringLiteral(" QRP");
    QString mod = QStringLiteral("MIXED");
    if (mode == Mode::Ssb)
        mod = QStringLiteral("SSB");
    else if (mode == Mode::Cw)
        mod = QStringLiteral("CW");
    return cat + pow + QLatin1Char(' ') + mod;
}

// Compares the whole call with letter case ignored, so a call with a suffix such as "/M" does not
// count.
qint64 BonusStationContacts(const std::vector<ContactRecord> &log)
{
    qint64 n = 0;
    for (const ContactRecord &r : log) {
        if (r.LogCall().compare(BonusStationCall, Qt::CaseInsensitive) == 0)
            ++n;
    }
    return n;
}

// The tally is a vector searched linearly, so the cost grows with the square of the distinct
// counties; contacts with an empty county sent are skipped. Spellings that differ only in letter
// case share one entry: e.g. 10 contacts sent as "Abc" and 5 as "ABC" reach 15 and activate it.
qint64 ActivatedCounties(const std::vector<ContactRecord> &log)
{
    // Tally of counties sent, first spelling kept, in order of appearance.
    std::vector<std::pair<QString, qint64>> tally;
    for (const ContactRecord &r : log) {
        if (r.LogCountySent().isEmpty())
            continue;
        auto it = std::find_if(tally.begin(), tally.end(), [&](const auto &e) {
            return e.first.compare(r.LogCountySent(), Qt::CaseInsensitive) == 0;
        });
        if (it == tally.end())
            tally.emplace_back(r.LogCountySent(), 1);
        else
            ++it->second;
    }
    return std::count_if(tally.begin(), tally.end(), [](const auto &e) { return e.second >= ActivationContacts; });
}

// For a non-rover the county box keeps whatever it held. E.g. three bonus-station contacts put
// "300" in the station box.
void FillBonusBoxes(const std::vector<ContactRecord> &log, bool isRover, SummarySheet &sheet)
{
    if (isRover)
        sheet.countyBonus = joined(BonusPointsEach * ActivatedCounties(log));
    sheet.stationBonus = joined(BonusPointsEach * BonusStationContacts(log));
}

// Only the box's validity is tested; a box that parses keeps its exact text as typed.
void NormalizeBonusBox(QString &box)
{
    if (!parseNumber(box))
        box = QStringLiteral("0");
}

// Both parsed values are added before narrowing to float.
float BonusPoints(const SummarySheet &sheet)
{
    return float(parseNumber(sheet.stationBonus).value_or(0) + parseNumber(sheet.countyBonus).value_or(0));
}

namespace {
// field is a pointer to member, so one table drives loading, storing and publishing of every
// field.
struct AddressValue {
    const char *registryName;
    const char *sharedKey;
    QString SummarySheet::*field;
};
// In the order in which they are stored and published; the last key saves
// the shared preferences file.
const AddressValue AddressValues[] = {
    {"UserAddressName", "OWN_ADDRESS_NAME", &SummarySheet::name},
    {"UserAddressLine1", "OWN_ADDRESS_Line1", &SummarySheet::addressLine1},
    {"UserAddressLine2", "OWN_ADDRESS_Line2", &SummarySheet::addressLine2},
    {"UserEMail", "OWN_EMAIL", &SummarySheet::email},
    {"UserClubName", "OWN_CLUB_NAME", &SummarySheet::club},
};
} // namespace

// Every listed field is overwritten with the stored value, whatever the sheet held before.
void LoadRememberedAddress(const Registry &registry, SummarySheet &sheet)
{
    for (const AddressValue &v : AddressValues)
        sheet.*v.field = registry.GetSetting(RegistryAppName, RegistrySection, QLatin1String(v.registryName));
}

bool SaveRememberedAddress(Session &session, const SummarySheet &sheet, QString *error)
{
    // All settings are stored first; a failure here returns before any shared preference is
    // touched, and error receives the store's own description.
    for (const AddressValue &v : AddressValues) {
        if (!session.registry.SaveSetting(RegistryAppName, RegistrySection, QLatin1String(v.registryName),
                                          (sheet.*v.field).trimmed(), error))
            return false;
    }
    const qsizetype last = std::size(AddressValues) - 1;
    // The flag i == last marks the final key, the one that saves the file; error may be null, in
    // which case only the false result reports the failure.
    for (qsizetype i = 0; i <= last; ++i) {
        const AddressValue &v = AddressValues[i];
        QString why;
        if (!session.sharedPrefs.SetSharedPref(QLatin1String(v.sharedKey), (sheet.*v.field).trimmed(), i == last,
                                               &why)) {
            if (error)
                *error = QStringLiteral("The shared preferences file %1 cannot be written: %2")
                             .arg(QDir::toNativeSeparators(session.sharedPrefs.path()), why);
            return false;
        }
    }
    return true;
}

MultiplierCounts LogMultipliers(const Session &session)
{
    // Only OutOfState equal to 1 makes an out-of-state station; every other value counts as
    // in-state.
    const StationKind kind = session.prefs.OutOfState == 1 ? StationKind::OutOfState : StationKind::InState;
    const Scoreboard board = Scoreboard::fromLog(session.log.records(), session.counties, kind);
    MultiplierCounts mults;
    // Only the counties of the table are multipliers, as the window's score
    // counts them.
    mults.countiesWorked = board.tableCountiesWorked();
    // Out-of-state, the total equals the counties worked, so ComputeScore's otherMultipliers is 0
    // in that case.
    mults.multiplierTotal = kind == StationKind::InState ? board.multipliers() : mults.countiesWorked;
    return mults;
}

bool IsMobileContact(const ContactRecord &r, bool inState)
{
    return isMobileContact(r, inState ? StationKind::InState : StationKind::OutOfState);
}

QsoTally CountQsos(const std::vector<ContactRecord> &log, bool inState)
{
    QsoTally t;
    for (const ContactRecord &r : log) {
        // Each contact lands in exactly one of the four counters, chosen by phone mode and by
        // mobile contact; every mode that is not phone counts as other.
        const bool phone = isPhoneModeUtf8(r.utf8(LogField::Mode));
        if (IsMobileContact(r, inState))
            ++(phone ? t.phoneMobile : t.otherMobile);
        else
            ++(phone ? t.phone : t.other);
    }
    return t;
}

ScoreSummary ComputeScore(const std::vector<ContactRecord> &log, bool inState, const MultiplierCounts &mults,
                          float bonus)
{
    ScoreSummary s;
    s.tally = CountQsos(log, inState);
    s.qsoPoints = s.tally.points();
    s.counties = mults.countiesWorked;
    // In-state, states, provinces and DX countries are whatever the total has beyond the counties;
    // e.g. a total of 40 with 25 counties gives 15.
    s.otherMultipliers = inState ? mults.multiplierTotal - mults.countiesWorked : 0;
    s.multipliers = s.counties + s.otherMultipliers;
    s.bonus = bonus;
    // The bonus as the file shows it, so the sum agrees with its parts.
    const double b = parseNumber(formatSingle(bonus)).value_or(0);
    s.finalScore = double(s.qsoPoints) * double(s.multipliers) + b;
    return s;
}

QString CabrilloDate(const QString &logDate)
{
    // Accepts one- or two-digit month and day and writes both with two digits; a text that does
    // not parse keeps its untrimmed form with every slash replaced by a dash.
    const QDate d = QDate::fromString(logDate.trimmed(), QStringLiteral("yyyy/M/d"));
    if (d.isValid())
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString s = logDate;
    return s.replace(QLatin1Char('/'), QLatin1Char('-'));
}

QByteArray FormatSubmission(const Session &session, const SummarySheet &sheet, const MultiplierCounts &mults)
{
    const StationRecord &st = session.prefs.Station;
    const bool inState = session.prefs.OutOfState != 1;
    const std::vector<ContactRecord> &log = session.log.records();
    const ScoreSummary score = ComputeScore(log, inState, mults, BonusPoints(sheet));
    const QsoTally &t = score.tally;
    const QString ss = QStringLiteral("SCORE-SUMMARY:");

    QStringList lines;
    lines << QStringLiteral("START-OF-LOG: 2.0")
          << QStringLiteral("CREATED-BY: Varnholt's ") + st.PartyState + QStringLiteral(" State QSO Party Program ") +
                 VersionText
          << QStringLiteral("CALLSIGN: ") + st.OwnCall << QStringLiteral("ARRL-SECTION: ") + st.OwnArrlSection
          << QStringLiteral("CONTEST: State QSO Party - ") + st.PartyState
          << QStringLiteral("CATEGORY: ") + sheet.categoryText();
    // CLUB-NAME appears only when a club is filled in, and OPERATORS falls back to the own call
    // when the sheet leaves it empty.
    if (!sheet.club.isEmpty())
        lines << QStringLiteral("CLUB-NAME: ") + sheet.club;
    lines << QStringLiteral("CLAIMED-SCORE: ") + numberItem(score.finalScore)
          << QStringLiteral("OPERATORS: ") + (sheet.operators.isEmpty() ? st.OwnCall : sheet.operators)
          << QStringLiteral("NAME: ") + sheet.name << QStringLiteral("ADDRESS: ") + sheet.addressLine1
          << QStringLiteral("ADDRESS: ") + sheet.addressLine2 << QStringLiteral("ADDRESS: (e-mail) ") + sheet.email
          << QStringLiteral("SOAPBOX: ") + sheet.soapbox;

    // The CW line counts every non-phone contact that is not with a mobile, and each product uses
    // the factors printed beside it; the total comes from the score.
    lines << ss + QStringLiteral("   ") << ss + QStringLiteral(" QSO POINTS:")
          << ss + QStringLiteral(" NUMBER OF PHONE QSOs ") + joined(t.phone) + QStringLiteral(" X 1 POINT = ") +
                 joined(t.phone)
          << ss + QStringLiteral(" NUMBER OF CW QSOs ") + joined(t.other) + QStringLiteral(" X 2 POINTS = ") +
                 joined(2 * t.other)
          << ss + QStringLiteral(" NUMBER OF PHONE MOBILE QSOs ") + joined(t.phoneMobile) +
                 QStringLiteral(" X 2 POINTS = ") + joined(2 * t.phoneMobile)
          << ss + QStringLiteral(" NUMBER OF CW MOBILE QSOs ") + joined(t.otherMobile) +
                 QStringLiteral(" X 3 POINTS = ") + joined(3 * t.otherMobile)
          << ss + QStringLiteral("          TOTAL QSO POINTS = ") + numberItem(double(score.qsoPoints))
          << ss + QStringLiteral("   ") << ss + QStringLiteral(" MULTIPLIER POINTS:")
          << ss + QStringLiteral(" TOTAL NUMBER OF KM COUNTIES WORKED ") + numberItem(double(score.counties));
    // Out-of-state, no state or province line is written, since the total multipliers then equal
    // the counties.
    if (inState)
        lines << ss + QStringLiteral(" TOTAL NUMBER OF STATE/PROVINCES/COUNTRIES WORKED ") +
                     numberItem(double(score.otherMultipliers));
    // The bonus lines repeat the box texts as they stand; WriteCabrilloFile normalises them before
    // this is called.
    lines << ss + QStringLiteral("          TOTAL MULTIPLIERS = ") + numberItem(double(score.multipliers)) << ss
          << ss + QStringLiteral(" BONUS POINTS")
          << ss + QStringLiteral(" ADD 100 POINTS PER CONTACT WITH Q4XRB ") + sheet.stationBonus
          << ss + QStringLiteral(" ADD 100 POINTS FOR EACH COUNTY ACTIVATED ") + sheet.countyBonus << ss
          << ss + QStringLiteral(" FINAL SCORE")
          << ss + QStringLiteral(" TOTAL QSO POINTS ") + joined(score.qsoPoints) +
                 QStringLiteral(" X TOTAL MULTIPLIERS ") + joined(score.multipliers) +
                 QStringLiteral(" + BONUS POINTS ") + formatSingle(score.bonus) + QStringLiteral(" = ") +
                 formatNumber(score.finalScore)
          << ss
          << ss + QStringLiteral(" I certify that I have followed the rules of the Kestmark QSO Party and")
          << ss + QStringLiteral(" have obeyed all governing rules applicable to my class of license and that")
          << ss + QStringLiteral(" this report is true and correct.  Futhermore, I agree to be bound by the")
          << ss + QStringLiteral(" decisions of the KM QSO Party Contest Committee.") << ss;

    QByteArray out;
    // About 90 bytes per contact line plus room for the header, an estimate that only spares
    // reallocations.
    out.reserve(qsizetype(log.size()) * 90 + 4096);
    for (const QString &l : lines) {
        appendUtf8(out, l);
        out += "\r\n";
    }

    // The contact lines, written straight into the file.
    {
        // The block closes before out is returned, so the sink and memos that refer to out and the
        // session end first.
        AbbreviationMemo abbreviations(session.counties);
        DateMemo dates;
        ContactTexts r;
        ByteSink sink(out);
        const bool abbreviate = sheet.useAbbreviations;
        // Cut to nine units, like the call worked, so it fits between columns 31 and 41 with a
        // blank to spare.
        const QStringView ownCall = QStringView(st.OwnCall).left(9);
        for (const ContactRecord &record : log) {
            r.fill(record);
            const QStringView county = r[LogField::County];
            const QStringView countySent = r[LogField::CountySent];
            const QStringView spc = r[LogField::Spc];
            const QStringView time = r[LogField::Time];
            // In-state stations send the county they logged, out-of-state stations their own SPC;
            // only an in-state county sent is abbreviated.
            QStringView sent = inState ? countySent : QStringView(st.OwnSpc);
            if (inState && abbreviate) {
                if (const auto &a = abbreviations.find(countySent))
                    sent = *a;
            }
            // Cut to eight units before trimming, so leading blanks count against the eight.
            sent = trimmed(sent.left(8));
            // With no county, a received SPC of up to two characters is kept and anything longer
            // is written as "DX"; e.g. a three-letter SPC becomes "DX". An abbreviation is looked
            // up by the county field, so it replaces the text only when that county is in the
            // table.
            QStringView received = trimmed(county.isEmpty() ? (spc.size() > 2 ? QStringView(u"DX") : spc) : county);
            if (abbreviate) {
                if (const auto &a = abbreviations.find(county))
                    received = trimmed(*a);
            }
            // Fields start in columns 6, 12, 15, 26, 31, 41, 45, 54, 64 and 68; an overlong field
            // pushes the following fields right until they catch up with their columns, without
            // breaking the line.
            QsoLineWriter line(sink);
            line.put(6, bandText(r[LogField::Band]));
            line.put(12, r[LogField::Mode]);
            line.put(15, dates.text(r[LogField::Date]));
            // "hh:mm" or "hh:mm:ss" gives the hours and the two units after the colon, e.g.
            // "09:05:30" becomes "0905".
            line.put(26, {time.left(2), time.mid(3).left(2)});
            line.put(31, ownCall);
            line.put(41, r[LogField::RstSent]);
            line.put(45, sent);
            line.put(54, r[LogField::Call].left(9));
            line.put(64, r[LogField::RstRcvd]);
            line.put(68, received);
            line.end();
        }
        // The closing line goes through the same sink, after every contact line.
        sink.append("END-OF-LOG:\r\n");
    }
    return out;
}

SubmissionResult WriteCabrilloFile(Session &session, SummarySheet &sheet, const MultiplierCounts &mults)
{
    // Shared by the write failure and the failure to remember the address: a beep, then a critical
    // message.
    const auto fail = [&](const QString &description) {
        session.dialogs.beep();
        session.dialogs.message(description, QStringLiteral("Unable to write file."), Dialogs::Buttons::Ok,
                                Dialogs::Icon::Critical);
    };

    // Normalised before formatting, so the bonus lines and BonusPoints both see a number.
    NormalizeBonusBox(sheet.countyBonus);
    NormalizeBonusBox(sheet.stationBonus);
    StationRecord &st = session.station();
    // The trimmed call is written back into the session's station record, so it stays trimmed
    // after this call.
    st.OwnCall = st.OwnCall.trimmed();
    const QString preset =
        QDir(session.folders.UserDataDir).filePath(CallToFileName(st.OwnCall) + QStringLiteral(".log"));
    const QString path = session.dialogs.saveFileName(QString(), preset, QStringLiteral("LOG Files (*.log)"));
    // An empty path means the dialog was cancelled: nothing is written and nothing remembered.
    if (path.isEmpty())
        return {SubmissionResult::Status::Cancelled, QString()};

    QString error;
    // The file is formatted only once a path is chosen; on failure the address is not remembered.
    if (!writeFileAtomic(path, FormatSubmission(session, sheet, mults), &error)) {
        fail(QStringLiteral("%1\r\n\r\n%2").arg(QDir::toNativeSeparators(path), error));
        return {SubmissionResult::Status::Failed, path};
    }
    session.dialogs.message(QStringLiteral("The file was successfully written to the directory:\r\n\r\n") +
                                QDir::toNativeSeparators(path) +
                                QStringLiteral(".\r\n\r\nAttach this file to an e-mail addressed for contest "
                                               "submission.  If you wish to print this file, you can open it with "
                                               "Notepad or Wordpad to print."),
                            QStringLiteral("File Written Successfully."), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Information);
    // The file stands; only remembering the address can still fail.
    if (!SaveRememberedAddress(session, sheet, &error))
        fail(error);
    // Written is returned even when remembering the address failed, since the file already stands.
    return {SubmissionResult::Status::Written, path};
}

} // namespace pal
