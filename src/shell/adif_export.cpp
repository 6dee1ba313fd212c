#include "shell/adif_export.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/folders.h"
#include "shell/session.h"
#include "shell/valuecodec.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QLocale>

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

QString trimmedRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

// One field: opening, length in bytes, the type for a date, ">", the value
// (in parts) and what follows it. The value goes straight into the file.
void field(ByteSink &out, QByteArrayView opening, std::initializer_list<QStringView> parts, QByteArrayView after,
           bool isDate = false)
{
    bool ascii = true;
    qsizetype length = 0;
    for (QStringView p : parts) {
        ascii = ascii && isAscii(p);
        length += p.size();
    }
    QByteArray bytes;
    if (!ascii) {
        for (QStringView p : parts)
            bytes += p.toUtf8();
        length = bytes.size();
    }
    out.append(opening);
    out.appendInteger(length);
    if (isDate)
        out.append(":d", 2);
    out.append('>');
    if (ascii) {
        for (QStringView p : parts)
            out.appendUtf8(p);
    } else {
        out.append(bytes);
    }
    out.append(after);
}

void field(ByteSink &out, QByteArrayView opening, QStringView value, QByteArrayView after, bool isDate = false)
{
    field(out, opening, {value}, after, isDate);
}

// The log's date "yyyy/mm/dd" as ADIF's YYYYMMDD (8 characters into `out`),
// or false when it is none.
bool adifDate(const QString &logDate, char16_t out[8])
{
    const QStringView t = QStringView(logDate).trimmed();
    // The program writes "yyyy/MM/dd": read it without a date parser.
    auto digit = [&](qsizetype i) { return t[i] >= u'0' && t[i] <= u'9'; };
    if (t.size() == 10 && t[4] == u'/' && t[7] == u'/' && digit(0) && digit(1) && digit(2) && digit(3)
        && digit(5) && digit(6) && digit(8) && digit(9)) {
        auto number = [&](qsizetype from, int count) {
            int v = 0;
            for (int i = 0; i < count; ++i)
                v = v * 10 + (t[from + i].unicode() - u'0');
            return v;
        };
        if (!QDate::isValid(number(0, 4), number(5, 2), number(8, 2)))
            return false;
        const qsizetype from[8] = {0, 1, 2, 3, 5, 6, 8, 9};
        for (int i = 0; i < 8; ++i)
            out[i] = t[from[i]].unicode();
        return true;
    }
    const QDate d = QDate::fromString(t.toString(), QStringLiteral("yyyy/M/d"));
    if (!d.isValid())
        return false;
    const QString text = d.toString(QStringLiteral("yyyyMMdd"));
    if (text.size() != 8)
        return false;
    for (int i = 0; i < 8; ++i)
        out[i] = text[i].unicode();
    return true;
}

// "14:05:09" gives 1405, "9:05" gives 0905, an empty time 0000: the hours,
// two characters after the colon, at most four in all, zeros before.
QStringView adifTime(const QString &logTime, char16_t out[4])
{
    const QStringView t = QStringView(logTime).trimmed();
    char16_t buf[4];
    int n = 0;
    auto take = [&](QStringView part) {
        for (qsizetype i = 0; i < part.size() && n < 4; ++i)
            buf[n++] = part[i].unicode();
    };
    if (const qsizetype colon = t.indexOf(u':'); colon >= 0) {
        take(t.left(colon));
        take(t.mid(colon + 1).left(2));
    } else {
        take(t);
    }
    const int pad = 4 - n;
    for (int i = 0; i < 4; ++i)
        out[i] = i < pad ? u'0' : buf[i - pad];
    return QStringView(out, 4);
}

struct Location {
    QString country;
    QString state;
    QString continent;
};

Location locationOf(const ContactRecord &r, const QString &partyState)
{
    Location loc;
    const QString &spc = r.LogSpc;
    if (spc.size() == 2) {
        const QChar first = r.LogCall.isEmpty() ? QChar() : r.LogCall.at(0);
        loc.state = spc;
        loc.continent = QStringLiteral("NA");
        if (first == u'A' || first == u'K' || first == u'N' || first == u'W') {
            loc.country = QStringLiteral("USA");
            if (spc == QLatin1String("HI"))
                loc.country = QStringLiteral("Hawaii");
            else if (spc == QLatin1String("AK"))
                loc.country = QStringLiteral("Alaska");
        } else {
            // A Canadian station keeps its province and continent.
            loc.country = QStringLiteral("Canada");
        }
    } else if (spc.size() > 2) {
        loc.country = spc; // a DX country name
    } else {
        loc.state = partyState;
    }
    loc.state = loc.state.left(2);
    if (!r.LogCounty.isEmpty()) {
        loc.country = QStringLiteral("USA");
        loc.continent = QStringLiteral("NA");
    }
    return loc;
}

// The number of the first row of each country name. The names looked up are
// mostly the same few texts (the program's own country names, the shared
// strings of the log), so a lasting name is first sought by where its text
// lies.
class CountryIndex {
public:
    explicit CountryIndex(const AdifCountryTable &countries)
    {
        m_numbers.reserve(qsizetype(countries.rows.size()));
        for (const auto &[name, n] : countries.rows) {
            if (!m_numbers.contains(name))
                m_numbers.insert(name, n);
        }
    }
    // `lasting` says that the name's text outlives the export (a record's own
    // text or a literal): only such a text may be found by where it lies.
    int number(const QString &name, bool lasting) const
    {
        if (!lasting)
            return m_numbers.value(name, 0);
        Recent &recent = m_recent[(quintptr(name.constData()) >> 4) % RecentSlots];
        if (recent.text != name.constData() || recent.size != name.size())
            recent = {name.constData(), name.size(), m_numbers.value(name, 0)};
        return recent.number;
    }

private:
    struct Recent {
        const QChar *text = nullptr;
        qsizetype size = -1;
        int number = 0;
    };
    static constexpr int RecentSlots = 64;
    QHash<QString, int> m_numbers;
    mutable Recent m_recent[RecentSlots];
};

void appendRecord(ByteSink &out, const ContactRecord &r, const AdifOptions &options, const CountryIndex &countries)
{
    char16_t dateText[8];
    const bool hasDate = adifDate(r.LogDate, dateText);
    char16_t timeText[4];
    const QStringView time = adifTime(r.LogTime, timeText);
    const QString mode = (r.LogMode == QLatin1String("PH") ? QStringLiteral("SSB") : r.LogMode).toUpper();
    const Location loc = locationOf(r, options.partyState);
    const QString country = loc.country.trimmed();
    const int dxcc = countries.number(country, country.constData() == loc.country.constData());
    const QString freq = r.LogFreq.trimmed();
    const QString rstRcvd = trimmedRight(r.LogRstRcvd);
    const QString rstSent = trimmedRight(r.LogRstSent);

    if (!r.LogCall.isEmpty())
        field(out, "<Call:", r.LogCall, " ");
    if (hasDate)
        field(out, "<Qso_Date:", QStringView(dateText, 8), " ", true);
    if (!r.LogBand.isEmpty())
        field(out, "<Band:", {r.LogBand, u"M"}, " ");
    if (!mode.isEmpty())
        field(out, "<Mode:", mode, "\r\n");
    if (!options.power.isEmpty())
        field(out, "<Tx_Pwr:", options.power, " ");
    if (time >= QLatin1String("0000"))
        field(out, "<Time_On:", time, " ");
    if (!freq.isEmpty())
        field(out, "<Freq:", freq, " ");
    if (dxcc > 0) {
        char16_t digits[8];
        int at = 8;
        for (int n = dxcc; n > 0 && at > 0; n /= 10)
            digits[--at] = char16_t(u'0' + n % 10);
        field(out, "<DXCC:", QStringView(digits + at, 8 - at), " ");
    }
    if (!loc.state.isEmpty())
        field(out, "<State:", loc.state, " ");
    if (!r.LogCounty.isEmpty())
        field(out, "<Cnty:", {loc.state, u",", r.LogCounty}, " ");
    if (!loc.continent.isEmpty())
        field(out, "<Cont:", loc.continent, " ");
    if (!rstRcvd.isEmpty())
        field(out, "<RST_Rcvd:", rstRcvd, " ");
    if (!rstSent.isEmpty())
        field(out, "<RST_Sent:", rstSent, " ");
    if (!options.comment.isEmpty())
        field(out, "<Comment:", options.comment, "\r\n");
    out.append("<eor>\r\n\r\n");
}

} // namespace

QByteArray formatAdif(const std::vector<ContactRecord> &records, const AdifOptions &options,
                      const AdifCountryTable &countries)
{
    AdifOptions o = options;
    o.power = trimmedRight(o.power);
    QByteArray out;
    out.reserve(qsizetype(records.size()) * 200 + 200);
    out += "Exported from Varnholt's Pallistor Logging Program " + VersionText.toUtf8() + "\r\n";
    out += "Log exported on: " + o.exportedAt.toUtf8() + "\r\n";
    out += "\r\n<EOH>\r\n\r\n";
    const CountryIndex index(countries);
    ByteSink sink(out);
    for (const ContactRecord &r : records)
        appendRecord(sink, r, o, index);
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
