/*
 * Reads and writes the rig interface settings file as fourteen value lines, one item per line, and
 * fills in the radio types' presets. ReadRigSettings finds and reads the file, then
 * parseRigSettings runs a table of fourteen item readers in file order. Each reader either takes
 * its value, replaces it with a default and adds a note, or stops the reading, after which
 * presetFrom fills in the remaining items from the radio type. formatRigSettings writes the same
 * fields in the same order, so the table and the writer must change together. rigPreset turns a
 * type's table row into the values that both presetFrom and applyPreset use.
 */
#include "rig/rig_settings.h"

#include "platform/files.h"
#include "shell/valuecodec.h"

#include <QFileInfo>

#include <cmath>
#include <functional>

namespace pal::rig {

QString RigSettingsRecord::buildPortSettings() const
{
    // Only the baud text is trimmed, because it may carry the padding that fixedBaud adds; "4800 "
    // with N, 8, 2 gives "4800,N,8,2". The other three fields are used as stored.
    return BaudText.trimmed() + QLatin1Char(',') + ParityLetter + QLatin1Char(',') + DataBitsText
        + QLatin1Char(',') + StopBitsText;
}

const QStringList &baudValues()
{
    // Built once on first use; parseRigSettings accepts only a baud text found in this list.
    static const QStringList values = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                       QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
                                       QStringLiteral("28800"), QStringLiteral("38400"), QStringLiteral("56000")};
    return values;
}

std::optional<int> pollIntervalMs(const QString &pollRate)
{
    // The comparison is exact and case-sensitive, so "m" gives nothing while "M" gives 250.
    if (pollRate == QLatin1String("F"))
        return 50;
    if (pollRate == QLatin1String("M"))
        return 250;
    if (pollRate == QLatin1String("S"))
        return 1000;
    if (pollRate == QLatin1String("R"))
        return 5000;
    return std::nullopt;
}

namespace {

// Cuts the text to five characters and pads it with blanks to five: "9600" becomes "9600 ", and
// "115200" becomes "11520".
QString fixedBaud(const QString &text) { return text.left(5).leftJustified(5, QLatin1Char(' ')); }
// An empty field becomes one blank, so each one-character line in the file carries exactly one
// character.
QString oneChar(const QString &text) { return text.isEmpty() ? QStringLiteral(" ") : text.left(1); }

bool oneOf(const QString &value, std::initializer_list<const char *> allowed)
{
    for (const char *a : allowed)
        if (value == QLatin1String(a))
            return true;
    return false;
}

} // namespace

QByteArray formatRigSettings(const RigSettingsRecord &r)
{
    // The written order must match the items table in parseRigSettings, because the reader knows
    // each value only by its line.
    ValueWriter w;
    w.textLine(fixedBaud(r.BaudText))
        .textLine(oneChar(r.ParityLetter))
        .textLine(oneChar(r.DataBitsText))
        .textLine(oneChar(r.StopBitsText))
        .textLine(r.ModePollText)
        .textLine(r.FreqPollText)
        .textLine(r.PortSettings)
        .integerLine(r.CommPortNumber)
        .textLine(oneChar(r.PortPower))
        .textLine(oneChar(r.PollRate))
        .textLine(r.RigType)
        .integerLine(r.ConvertToHex)
        .integerLine(r.UseFrequency)
        .integerLine(r.ModeBy);
    return w.data();
}

void presetFrom(int firstItem, RigSettingsRecord &record)
{
    // A type name that is not in the list is rewritten to "None" whatever firstItem is, so the
    // record's RigType can change even when no other item does.
    const auto type = radioTypeFromName(record.RigType);
    if (!type)
        record.RigType = QStringLiteral("None");
    const RigPreset p = rigPreset(type.value_or(RadioType::None));
    // Items are numbered from 1 in file order. For example, with firstItem 6 only items 6, 7 and
    // 12 can change, and items 1 to 5 keep their values. Items 8 to 11, 13 and 14 are never set
    // here.
    auto from = [firstItem](int item) { return item >= firstItem; };
    if (from(1) && p.baud)
        record.BaudText = *p.baud;
    if (from(2) && p.parity)
        record.ParityLetter = *p.parity;
    if (from(3) && p.dataBits)
        record.DataBitsText = *p.dataBits;
    if (from(4) && p.stopBits)
        record.StopBitsText = *p.stopBits;
    if (from(5))
        record.ModePollText = p.modePoll;
    if (from(6))
        record.FreqPollText = p.freqPoll;
    // Strings of a cut file that came to nothing give way to the preset's.
    if (record.FreqPollText.isEmpty() && record.ModePollText.isEmpty()) {
        record.FreqPollText = p.freqPoll;
        record.ModePollText = p.modePoll;
    }
    if (from(7))
        record.PortSettings = record.buildPortSettings();
    if (from(12))
        record.ConvertToHex = p.convertToHex ? 1 : 0;
}

RigSettingsLoad parseRigSettings(const QByteArray &data, RigSettingsRecord &record)
{
    ValueReader reader(data, SettingsFileReading);
    RigSettingsRecord &r = record;
    // These come from the struct's initializers, not from the record passed in, so they are the
    // window's defaults.
    const RigSettingsRecord defaults;
    // A radio type not in the list gives way to the one stored with the
    // program's settings, or to "None" when that is not in the list either.
    const QString defaultType = radioTypeFromName(r.RigType) ? r.RigType : QStringLiteral("None");
    const QString name = QLatin1String(RigSettingsRecord::FileName);
    int item = 0; // the item being read, which is also its line
    QString fault;
    bool ended = false;
    QStringList notes; // one for each value outside its set
    QList<int> replaced;
    // The next item as text; false (with the fault) at a damaged line or
    // the end of the file.
    auto text = [&](QString &out) {
        // The counter goes up before the end-of-file check, so when reading stops `item` is the
        // number of the line that could not be read and item - 1 items were read.
        ++item;
        // Running out of lines sets `ended`; a line that is present but unreadable sets `fault`.
        // The final message uses this to tell the two cases apart.
        if (reader.atEnd()) {
            ended = true;
            return false;
        }
        const auto v = reader.next();
        if (!v) {
            fault = QStringLiteral("the line is damaged (%1)").arg(reader.damage());
            return false;
        }
        out = *v;
        return true;
    };
    // A value outside its set: the default takes its place, the reading goes
    // on, and the operator is told which line was replaced and by what.
    auto replace = [&](const QString &why, const QString &used) {
        // Item numbers are added in reading order, so the first entry is always the lowest
        // replaced line.
        replaced << item;
        notes << QStringLiteral("%1, line %2: ").arg(name).arg(item)
                     + QStringLiteral("%1; %2 is used instead.").arg(why, used);
    };
    auto quoted = [](const QString &v) { return QLatin1Char('"') + v + QLatin1Char('"'); };
    auto letter = [&](QString &out, std::initializer_list<const char *> allowed, const char *what,
                      const QString &fallback) {
        QString v;
        if (!text(v))
            return false;
        // Only the first character is compared, so a parity line "None" is taken as "N". The text
        // in the note, however, is the whole line.
        if (oneOf(oneChar(v), allowed)) {
            out = oneChar(v);
        } else {
            out = fallback;
            replace(QStringLiteral("the %1 \"%2\" is not one of %3")
                        .arg(QLatin1String(what), v,
                             QStringList(allowed.begin(), allowed.end()).join(QLatin1String(", "))),
                    quoted(fallback));
        }
        return true;
    };
    auto integer = [&](qint16 &out, int low, int high, const char *what, qint16 fallback) {
        QString v;
        if (!text(v))
            return false;
        const auto n = parseNumber(v);
        // The value must be a whole number within the range; "1.5" or "11" for the port takes the
        // fallback. The ranges used here (at most 1 to 10) keep the cast to qint16 exact.
        if (n && *n == std::trunc(*n) && *n >= low && *n <= high) {
            out = qint16(*n);
        } else {
            out = fallback;
            replace(QStringLiteral("the %1 \"%2\" is not %3 to %4")
                        .arg(QLatin1String(what), v, QString::number(low), QString::number(high)),
                    QString::number(fallback));
        }
        return true;
    };
    // Each reader returns false only when text() fails. A replaced value returns true, so the
    // reading always continues past it.
    const std::function<bool()> items[RigSettingsRecord::ValueCount] = {
        [&] {
            QString baud;
            if (!text(baud))
                return false;
            // A padded "9600 " written by formatRigSettings reads back as "9600". A text longer
            // than five characters is cut before the lookup, so it can never match.
            if (baudValues().contains(fixedBaud(baud).trimmed())) {
                r.BaudText = fixedBaud(baud).trimmed();
            } else {
                r.BaudText = defaults.BaudText;
                replace(QStringLiteral("the baud rate \"%1\" is not one the window offers").arg(baud),
                        quoted(defaults.BaudText));
            }
            return true;
        },
        [&] { return letter(r.ParityLetter, {"O", "N", "E"}, "parity", defaults.ParityLetter); },
        [&] { return letter(r.DataBitsText, {"7", "8"}, "data bits", defaults.DataBitsText); },
        [&] { return letter(r.StopBitsText, {"1", "2"}, "stop bits", defaults.StopBitsText); },
        [&] { return text(r.ModePollText); },
        [&] { return text(r.FreqPollText); },
        [&] { return text(r.PortSettings); },
        [&] {
            qint16 port = 0;
            if (!integer(port, 1, CommPortCount, "port number", defaults.CommPortNumber))
                return false;
            r.CommPortNumber = quint8(port);
            return true;
        },
        [&] { return letter(r.PortPower, {"N", "R", "D"}, "connection power", defaults.PortPower); },
        [&] { return letter(r.PollRate, {"F", "M", "S", "R"}, "polling rate", defaults.PollRate); },
        [&] {
            QString type;
            if (!text(type))
                return false;
            // The fallback type was fixed before reading began, from the RigType the record held
            // on entry.
            if (radioTypeFromName(type)) {
                r.RigType = type;
            } else {
                r.RigType = defaultType;
                replace(QStringLiteral("the radio type \"%1\" is not one of the list (letter case counts)").arg(type),
                        quoted(defaultType));
            }
            return true;
        },
        [&] {
            return integer(r.ConvertToHex, 0, 1, "\"Convert to Hex\" value", defaults.ConvertToHex);
        },
        [&] {
            return integer(r.UseFrequency, 0, 1, "\"Use Frequency\" value", defaults.UseFrequency);
        },
        [&] { return integer(r.ModeBy, 1, 3, "\"Mode by\" choice", defaults.ModeBy); },
    };
    // The settings text follows serial values that were replaced.
    auto settingsText = [&] {
        if (!replaced.isEmpty() && replaced.front() <= 4)
            r.PortSettings = r.buildPortSettings();
    };
    for (const auto &next : items) {
        if (!next()) {
            // What was read stands; the rest is the radio type's preset.
            presetFrom(item, r);
            settingsText();
            QString message = !ended      ? QStringLiteral("%1, line %2: ").arg(name).arg(item) + fault + u'.'
                              : item == 1 ? QStringLiteral("%1 is empty.").arg(name)
                                          : QStringLiteral("%1 ends after line %2.").arg(name).arg(item - 1);
            if (!notes.isEmpty())
                message.prepend(notes.join(u'\n') + u'\n');
            message += item > 1 ? QStringLiteral("\n\nLines 1 to %1 are used; the rest are the settings of the radio "
                                                 "type \"%2\".").arg(item - 1).arg(r.RigType)
                                : QStringLiteral("\n\nThe settings are those of the radio type \"%1\".").arg(r.RigType);
            // itemsRead is item - 1, the count of lines that were taken from the file.
            return {RigSettingsLoad::Invalid, message, item - 1, replaced};
        }
    }
    if (!replaced.isEmpty()) {
        settingsText();
        // Every line was present; the message lists each replacement, and replacedLines tells the
        // caller which lines they were.
        return {RigSettingsLoad::Corrected,
                notes.join(u'\n') + QStringLiteral("\n\nThe other lines are used as they stand."),
                RigSettingsRecord::ValueCount, replaced};
    }
    return {RigSettingsLoad::Read, {}, RigSettingsRecord::ValueCount, {}};
}

RigSettingsLoad ReadRigSettings(const QString &workDir, RigSettingsRecord &record)
{
    // With no file, every item presetFrom covers comes from the type held on entry, and itemsRead
    // is 0.
    if (!fileExistsNoCase(workDir, QLatin1String(RigSettingsRecord::FileName))) {
        presetFrom(1, record);
        return {RigSettingsLoad::Missing, {}, 0, {}};
    }
    QByteArray data;
    QString error;
    if (!readWholeFile(resolveFile(workDir, QLatin1String(RigSettingsRecord::FileName)), data, &error)) {
        // A file that exists but cannot be read is handled like a missing one, but it is reported
        // as Invalid along with the read error.
        presetFrom(1, record);
        return {RigSettingsLoad::Invalid,
                QStringLiteral("%1: %2").arg(QLatin1String(RigSettingsRecord::FileName), error), 0, {}};
    }
    return parseRigSettings(data, record);
}

bool WriteRigSettings(const QString &workDir, const RigSettingsRecord &record)
{
    return writeFileAtomic(resolveFile(workDir, QLatin1String(RigSettingsRecord::FileName)),
                           formatRigSettings(record));
}

RigPreset rigPreset(RadioType type)
{
    const RigTypeRow &row = rigTypeRow(type);
    const PresetRow &p = row.preset;
    // A null entry in the row becomes an empty optional, so the window keeps its current choice
    // for that field. The poll strings are always set, even when empty.
    auto option = [](const char *value) {
        return value ? std::optional<QString>(QString::fromLatin1(value)) : std::nullopt;
    };
    return {option(p.baud),
            option(p.dataBits),
            option(p.stopBits),
            option(p.parity),
            QString::fromLatin1(p.freqPoll),
            QString::fromLatin1(p.modePoll),
            p.convertToHex,
            row.addressNote != AddressNote::Hidden};
}

void applyPreset(RadioType type, RigSettingsRecord &record)
{
    // Unlike presetFrom(1, ...), this leaves RigType and PortSettings as they were, along with the
    // port, power, poll rate, "Use Frequency" and "Mode by".
    const RigPreset p = rigPreset(type);
    record.FreqPollText.clear();
    record.ModePollText.clear();
    record.ConvertToHex = 0;
    if (p.baud)
        record.BaudText = *p.baud;
    if (p.dataBits)
        record.DataBitsText = *p.dataBits;
    if (p.stopBits)
        record.StopBitsText = *p.stopBits;
    if (p.parity)
        record.ParityLetter = *p.parity;
    record.FreqPollText = p.freqPoll;
    record.ModePollText = p.modePoll;
    record.ConvertToHex = p.convertToHex ? 1 : 0;
}

QString formatRigFrequency(float mhz)
{
    // The single-precision value as its own seven digits (1296.1, not
    // 1296.0999755...), then five decimals.
    const double value = QString::number(mhz, 'g', 7).toDouble();
    // For example, 0.5 gives "0.50000" and then ".50000", and -0.5 gives "-.50000". Values of 1 or
    // more keep their whole part unchanged.
    QString text = QString::number(value, 'f', 5);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

QString icomNoteText()
{
    return QStringLiteral("Icom radio users will have to replace the 64 in the string with the ID for your "
                          "particular radio.  Please check your Icom user's manual for details.");
}

} // namespace pal::rig
