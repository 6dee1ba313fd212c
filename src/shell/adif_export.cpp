#include "shell/adif_export.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/folders.h"
#include "shell/session.h"
#include "shell/text_memo.h"
#include "shell/valuecodec.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QLocale>

#include <cstring>

namespace pal {

QString AdifCountryTable::locate(const Folders &folders)
{
    const QString name = QString::fromLatin1(FileName);
    for (const QString &dir : {folders.SharedDir, folders.UserDataDir, folders.WorkDir}) {
        if (!dir.isEmpty() && fileExistsNoCase(dir, name))
            return resolveFile(dir, name);
    }
    return QString();
}

TableResult AdifCountryTable::load(const QString &path)
{
    rows.clear();
    QByteArray data;
    QString err;
    if (!readWholeFile(path, data, &err))
        return {false, QStringLiteral("%1: %2").arg(path, err)};
    ValueReader in(std::move(data));
    while (!in.atEnd()) {
        const int line = in.line();
        auto fail = [&](const QString &why) {
            rows.clear();
            return TableResult{false, QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(why)};
        };
        if (int(rows.size()) >= MaxRows)
            return fail(QStringLiteral("more than %1 countries").arg(MaxRows));
        auto name = in.next();
        if (!name)
            return fail(QStringLiteral("the row is cut short"));
        if (in.atEnd())
            return fail(QStringLiteral("the row is cut short"));
        const auto number = in.nextInteger(-32768, 32767);
        if (!number)
            return fail(QStringLiteral("the country number is not a whole number"));
        rows.emplace_back(std::move(*name), qint16(*number));
    }
    return {};
}

int AdifCountryTable::number(const QString &country) const
{
    for (const auto &[name, n] : rows) {
        if (name == country)
            return n;
    }
    return 0;
}

namespace {

// Whether a text is exactly the two characters `a` and `b`.
inline bool isPair(QStringView s, char16_t a, char16_t b) { return s.size() == 2 && s[0] == a && s[1] == b; }

QStringView trimmedRight(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

// A field whose value is not all ASCII: the length counts its UTF-8 bytes.
Q_NEVER_INLINE void utf8Field(ByteSink &out, QByteArrayView opening, std::initializer_list<QStringView> parts,
                              QByteArrayView after)
{
    QByteArray bytes;
    for (QStringView p : parts)
        bytes += p.toUtf8();
    out.append(opening);
    out.appendInteger(bytes.size());
    out.append('>');
    out.append(bytes);
    out.append(after);
}

// One field: "<Name:length>", the value (in parts) and what follows it,
// straight into the file. The length counts the value's UTF-8 bytes.
Q_ALWAYS_INLINE void field(ByteSink &out, QByteArrayView opening, std::initializer_list<QStringView> parts,
                           QByteArrayView after)
{
    qsizetype length = 0;
    for (QStringView p : parts) {
        if (!isAscii(p))
            return utf8Field(out, opening, parts, after);
        length += p.size();
    }
    if (length >= 1000)
        return utf8Field(out, opening, parts, after);
    // All of it through one pointer into room claimed at once.
    char *d = out.claim(opening.size() + 4 + length + after.size());
    std::memcpy(d, opening.data(), size_t(opening.size()));
    d += opening.size();
    if (length >= 100)
        *d++ = char('0' + length / 100);
    if (length >= 10)
        *d++ = char('0' + length / 10 % 10);
    *d++ = char('0' + length % 10);
    *d++ = '>';
    for (QStringView p : parts) {
        for (QChar c : p)
            *d++ = char(c.unicode());
    }
    std::memcpy(d, after.data(), size_t(after.size()));
    out.commit(d + after.size());
}

Q_ALWAYS_INLINE void field(ByteSink &out, QByteArrayView opening, QStringView value, QByteArrayView after)
{
    field(out, opening, {value}, after);
}

// A number of `count` ASCII digits.
int digitsValue(const char *digits, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i)
        v = v * 10 + (digits[i] - '0');
    return v;
}

// The log's date "yyyy/mm/dd" as ADIF's YYYYMMDD (8 digits into `out`),
// or false when it is none.
bool adifDate(QStringView logDate, char out[8])
{
    const QStringView t = trimmed(logDate);
    // The program writes "yyyy/MM/dd": read it without a date parser.
    if (t.size() == 10 && t[4] == u'/' && t[7] == u'/') {
        static constexpr int From[8] = {0, 1, 2, 3, 5, 6, 8, 9};
        bool digits = true;
        for (int i = 0; i < 8; ++i) {
            const char16_t c = t[From[i]].unicode();
            digits = digits && c >= u'0' && c <= u'9';
            out[i] = char(c);
        }
        if (digits)
            return QDate::isValid(digitsValue(out, 4), digitsValue(out + 4, 2), digitsValue(out + 6, 2));
    }
    const QDate d = QDate::fromString(t.toString(), QStringLiteral("yyyy/M/d"));
    if (!d.isValid())
        return false;
    const QString text = d.toString(QStringLiteral("yyyyMMdd"));
    if (text.size() != 8)
        return false;
    for (int i = 0; i < 8; ++i)
        out[i] = char(text[i].unicode());
    return true;
}

// "14:05:09" gives 1405, "9:05" gives 0905, an empty time 0000: the hours,
// two characters after the colon, at most four in all, zeros before.
QStringView adifTime(QStringView logTime, char16_t out[4])
{
    const QStringView t = trimmed(logTime);
    qsizetype colon = 0;
    while (colon < t.size() && t[colon] != u':')
        ++colon;
    char16_t buf[4];
    int n = 0;
    for (qsizetype i = 0; i < colon && n < 4; ++i)
        buf[n++] = t[i].unicode();
    for (qsizetype i = colon + 1; i < t.size() && i <= colon + 2 && n < 4; ++i)
        buf[n++] = t[i].unicode();
    const int pad = 4 - n;
    for (int i = 0; i < 4; ++i)
        out[i] = i < pad ? u'0' : buf[i - pad];
    return QStringView(out, 4);
}

// Whether a time text sorts at or above "0000".
bool notBelowZeros(QStringView time)
{
    for (QChar c : time) {
        if (c != u'0')
            return c > u'0';
    }
    return true;
}

// The mode as the file writes it: "PH" as "SSB", all in capitals. A short
// ASCII mode is put in capitals into `buffer`, any other into `other`.
QStringView modeText(QStringView logMode, char16_t (&buffer)[8], QString &other)
{
    if (isPair(logMode, u'P', u'H'))
        return u"SSB";
    if (logMode.size() > qsizetype(std::size(buffer)) || !isAscii(logMode)) {
        other = logMode.toString().toUpper();
        return other;
    }
    for (qsizetype i = 0; i < logMode.size(); ++i) {
        const char16_t c = logMode[i].unicode();
        buffer[i] = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
    }
    return QStringView(buffer, logMode.size());
}

// Where a contact was: views of the record's texts, the party state or
// literals.
struct Location {
    QStringView country;
    QStringView state;
    QStringView continent;
};

Location locationOf(const ContactTexts &r, QStringView partyState)
{
    Location loc;
    const QStringView spc = r[LogField::Spc];
    if (spc.size() == 2) {
        const QStringView call = r[LogField::Call];
        const QChar first = call.isEmpty() ? QChar() : call.at(0);
        loc.state = spc;
        loc.continent = u"NA";
        if (first == u'A' || first == u'K' || first == u'N' || first == u'W') {
            loc.country = u"USA";
            if (isPair(spc, u'H', u'I'))
                loc.country = u"Hawaii";
            else if (isPair(spc, u'A', u'K'))
                loc.country = u"Alaska";
        } else {
            // A Canadian station keeps its province and continent.
            loc.country = u"Canada";
        }
    } else if (spc.size() > 2) {
        loc.country = spc; // a DX country name
    } else {
        loc.state = partyState;
    }
    loc.state = loc.state.left(2);
    if (!r[LogField::County].isEmpty()) {
        loc.country = u"USA";
        loc.continent = u"NA";
    }
    return loc;
}

// The number of the first row of each country name. The names looked up are
// mostly the same few texts (the program's own country names, the log's DX
// countries), so the last few are kept and a name met again is found without
// hashing, by comparing it.
class CountryIndex {
public:
    explicit CountryIndex(const AdifCountryTable &countries)
    {
        // Backwards, so that the first row of a name is the one kept.
        m_numbers.reserve(qsizetype(countries.rows.size()));
        for (auto row = countries.rows.rbegin(); row != countries.rows.rend(); ++row)
            m_numbers.insert(row->first, row->second);
    }
    int number(QStringView name) const
    {
        return m_recent.get(name, [this](QStringView n) { return m_numbers.value(n.toString(), 0); });
    }

private:
    QHash<QString, int> m_numbers;
    mutable RecentTexts<int> m_recent;
};

// What every record of one export writes alike.
struct CommonFields {
    QStringView power;   // without trailing blanks
    QStringView comment;
    QStringView partyState;
};

// The date of the record before as ADIF writes it: records in a row mostly
// share one date, which is then read once.
class DateMemo {
public:
    // The date's 8 digits, or nothing when it is none.
    const char *digits(QStringView logDate)
    {
        if (m_size < 0 || logDate != QStringView(m_text, m_size)) {
            m_size = logDate.size() <= qsizetype(std::size(m_text)) ? logDate.size() : -1;
            if (m_size > 0)
                std::memcpy(m_text, logDate.utf16(), size_t(m_size) * sizeof(char16_t));
            m_valid = adifDate(logDate, m_digits);
        }
        return m_valid ? m_digits : nullptr;
    }

private:
    char16_t m_text[16];
    qsizetype m_size = -1;
    bool m_valid = false;
    char m_digits[8];
};

void appendRecord(ByteSink &out, const ContactTexts &r, const CommonFields &common, const CountryIndex &countries,
                  DateMemo &dates)
{
    const char *date = dates.digits(r[LogField::Date]);
    char16_t timeText[4];
    const QStringView time = adifTime(r[LogField::Time], timeText);
    char16_t modeBuffer[8];
    QString otherMode;
    const QStringView mode = modeText(r[LogField::Mode], modeBuffer, otherMode);
    const Location loc = locationOf(r, common.partyState);
    const int dxcc = countries.number(trimmed(loc.country));
    const QStringView freq = trimmed(r[LogField::Freq]);
    const QStringView rstRcvd = trimmedRight(r[LogField::RstRcvd]);
    const QStringView rstSent = trimmedRight(r[LogField::RstSent]);
    const QStringView call = r[LogField::Call];
    const QStringView band = r[LogField::Band];
    const QStringView county = r[LogField::County];

    if (!call.isEmpty())
        field(out, "<Call:", call, " ");
    if (date) {
        out.append("<Qso_Date:8:d>");
        out.append(date, 8);
        out.append(' ');
    }
    if (!band.isEmpty())
        field(out, "<Band:", {band, u"M"}, " ");
    if (!mode.isEmpty())
        field(out, "<Mode:", mode, "\r\n");
    if (!common.power.isEmpty())
        field(out, "<Tx_Pwr:", common.power, " ");
    if (notBelowZeros(time))
        field(out, "<Time_On:", time, " ");
    if (!freq.isEmpty())
        field(out, "<Freq:", freq, " ");
    if (dxcc > 0) {
        out.append("<DXCC:");
        out.appendInteger(dxcc < 10 ? 1 : dxcc < 100 ? 2 : dxcc < 1000 ? 3 : dxcc < 10000 ? 4 : 5);
        out.append('>');
        out.appendInteger(dxcc);
        out.append(' ');
    }
    if (!loc.state.isEmpty())
        field(out, "<State:", loc.state, " ");
    if (!county.isEmpty())
        field(out, "<Cnty:", {loc.state, u",", county}, " ");
    if (!loc.continent.isEmpty())
        field(out, "<Cont:", loc.continent, " ");
    if (!rstRcvd.isEmpty())
        field(out, "<RST_Rcvd:", rstRcvd, " ");
    if (!rstSent.isEmpty())
        field(out, "<RST_Sent:", rstSent, " ");
    if (!common.comment.isEmpty())
        field(out, "<Comment:", common.comment, "\r\n");
    out.append("<eor>\r\n\r\n");
}

} // namespace

QByteArray formatAdif(const std::vector<ContactRecord> &records, const AdifOptions &options,
                      const AdifCountryTable &countries)
{
    const CommonFields common{trimmedRight(options.power), options.comment, options.partyState};
    QByteArray out;
    // Room for all of it at once: more than any ASCII record needs.
    out.reserve(qsizetype(records.size()) * (300 + common.power.size() + common.comment.size()) + 400);
    out += "Exported from Varnholt's Pallistor Logging Program " + VersionText.toUtf8() + "\r\n";
    out += "Log exported on: " + options.exportedAt.toUtf8() + "\r\n";
    out += "\r\n<EOH>\r\n\r\n";
    const CountryIndex index(countries);
    DateMemo dates;
    ContactTexts texts;
    ByteSink sink(out);
    for (const ContactRecord &r : records) {
        texts.fill(r);
        appendRecord(sink, texts, common, index, dates);
    }
    return out;
}

AdifExportResult ExportAdif(Session &session)
{
    Dialogs &dialogs = session.dialogs;
    AdifOptions options;
    options.power = dialogs.input(
        QStringLiteral("Please enter the power value that you would like to record.  This is an optional value "
                       "that will be included in each QSO record and displayed in Brimwell's power output column."),
        QStringLiteral("Please enter your transmitter output power."), QStringLiteral("100"));
    options.comment = dialogs.input(
        QStringLiteral("Please enter a comment that you would like to appear on each QSO record.  This is an "
                       "optional description that will be displayed in Brimwell's Comments column."),
        QStringLiteral("Please enter a comment."), QStringLiteral("Pallistor Contest"));
    options.partyState = session.station().PartyState;

    AdifExportResult result;
    auto fail = [&](const QString &why) {
        result.outcome = AdifExportResult::Outcome::Failed;
        result.error = why;
        dialogs.beep();
        dialogs.message(why, QStringLiteral("Unable to write file."));
        return result;
    };

    AdifCountryTable countries;
    const QString tablePath = AdifCountryTable::locate(session.folders);
    if (tablePath.isEmpty()) {
        return fail(QStringLiteral("%1: File not found")
                        .arg(QDir(session.folders.WorkDir).filePath(QString::fromLatin1(AdifCountryTable::FileName))));
    }
    if (const TableResult r = countries.load(tablePath); !r)
        return fail(r.message);

    const QString defaultPath =
        QDir(session.folders.UserDataDir).filePath(options.partyState + QStringLiteral(".adi"));
    const QString path = dialogs.saveFileName(QString(), defaultPath, QStringLiteral("ADIF Files (*.adi)"));
    if (path.isEmpty())
        return result; // cancelled

    options.exportedAt = QLocale::system().toString(session.clock.localNow(), QLocale::ShortFormat);
    const QByteArray data = formatAdif(session.log.records(), options, countries);
    QString err;
    if (!writeFileAtomic(path, data, &err))
        return fail(QStringLiteral("%1: %2").arg(path, err));

    result.outcome = AdifExportResult::Outcome::Written;
    result.path = path;
    dialogs.message(QStringLiteral("The file was successfully written to the directory:\r\n\r\n") + path
                        + QLatin1Char('.'),
                    QStringLiteral("File Written Successfully."));
    return result;
}

} // namespace pal
