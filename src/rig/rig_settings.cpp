#include "rig/rig_settings.h"

#include "platform/files.h"
#include "shell/valuecodec.h"

#include <QFileInfo>

namespace pal::rig {

QString RigSettingsRecord::buildPortSettings() const
{
    return BaudText.trimmed() + QLatin1Char(',') + ParityLetter + QLatin1Char(',') + DataBitsText
        + QLatin1Char(',') + StopBitsText;
}

const QStringList &baudValues()
{
    static const QStringList values = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                       QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
                                       QStringLiteral("28800"), QStringLiteral("38400"), QStringLiteral("56000")};
    return values;
}

std::optional<int> pollIntervalMs(const QString &pollRate)
{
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

QString fixedBaud(const QString &text) { return text.left(5).leftJustified(5, QLatin1Char(' ')); }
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

RigSettingsLoad parseRigSettings(const QByteArray &data, RigSettingsRecord &record)
{
    ValueReader reader(data);
    RigSettingsRecord r = record;
    int at = 1; // line of the value being read
    auto invalid = [&](const QString &what) {
        return RigSettingsLoad{RigSettingsLoad::Invalid,
                               QStringLiteral("%1, line %2: %3").arg(QLatin1String(RigSettingsRecord::FileName))
                                   .arg(at).arg(what)};
    };
    auto text = [&](QString &out) {
        at = reader.line();
        const auto v = reader.next();
        if (!v)
            return false;
        out = *v;
        return true;
    };
    auto letter = [&](QString &out, std::initializer_list<const char *> allowed) {
        QString v;
        if (!text(v))
            return false;
        v = oneChar(v);
        if (!oneOf(v, allowed))
            return false;
        out = v;
        return true;
    };

    QString baud;
    if (!text(baud) || !baudValues().contains(fixedBaud(baud).trimmed()))
        return invalid(QStringLiteral("the baud rate is not one the window offers."));
    r.BaudText = fixedBaud(baud).trimmed();
    if (!letter(r.ParityLetter, {"O", "N", "E"}))
        return invalid(QStringLiteral("the parity is not O, N or E."));
    if (!letter(r.DataBitsText, {"7", "8"}))
        return invalid(QStringLiteral("the data bits are not 7 or 8."));
    if (!letter(r.StopBitsText, {"1", "2"}))
        return invalid(QStringLiteral("the stop bits are not 1 or 2."));
    if (!text(r.ModePollText) || !text(r.FreqPollText) || !text(r.PortSettings))
        return invalid(QStringLiteral("the file ends too early."));
    at = reader.line();
    const auto port = reader.nextInteger(1, CommPortCount);
    if (!port)
        return invalid(QStringLiteral("the port number is not 1 to 10."));
    r.CommPortNumber = quint8(*port);
    if (!letter(r.PortPower, {"N", "R", "D"}))
        return invalid(QStringLiteral("the connection power is not N, R or D."));
    if (!letter(r.PollRate, {"F", "M", "S", "R"}))
        return invalid(QStringLiteral("the polling rate is not F, M, S or R."));
    if (!text(r.RigType) || !radioTypeFromName(r.RigType))
        return invalid(QStringLiteral("the radio type is not one of the list."));
    auto integer = [&](qint64 min, qint64 max) {
        at = reader.line();
        return reader.nextInteger(min, max);
    };
    const auto hex = integer(0, 1);
    const auto useFreq = hex ? integer(0, 1) : std::nullopt;
    const auto modeBy = useFreq ? integer(1, 3) : std::nullopt;
    if (!hex || !useFreq || !modeBy)
        return invalid(QStringLiteral("a check box or the mode choice has a value out of range."));
    r.ConvertToHex = qint16(*hex);
    r.UseFrequency = qint16(*useFreq);
    r.ModeBy = qint16(*modeBy);
    record = r;
    return {RigSettingsLoad::Read, {}};
}

RigSettingsLoad ReadRigSettings(const QString &workDir, RigSettingsRecord &record)
{
    if (!fileExistsNoCase(workDir, QLatin1String(RigSettingsRecord::FileName)))
        return {RigSettingsLoad::Missing, {}};
    QByteArray data;
    QString error;
    if (!readWholeFile(resolveFile(workDir, QLatin1String(RigSettingsRecord::FileName)), data, &error))
        return {RigSettingsLoad::Invalid, QStringLiteral("%1: %2").arg(QLatin1String(RigSettingsRecord::FileName), error)};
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
