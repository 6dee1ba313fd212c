#include "spots/spot_settings.h"

#include "platform/files.h"
#include "shell/same_text.h"
#include "shell/valuecodec.h"

namespace pal {

QString SpotSourceSettings::commSettings() const
{
    QString baud = SpotBaud;
    while (baud.endsWith(QLatin1Char(' ')))
        baud.chop(1);
    return baud + QLatin1Char(',') + SpotParity + QLatin1Char(',') + SpotDataBits + QLatin1Char(',') + SpotStopBits;
}

void SpotSourceSettings::collectSerialSettings()
{
    if (serial.port >= 1 && serial.port <= 10)
        SpotPort = quint8(serial.port);
    if (!serial.baud.isEmpty())
        SpotBaud = serial.baud;
    if (!serial.parity.isEmpty())
        SpotParity = serial.parity;
    if (!serial.dataBits.isEmpty())
        SpotDataBits = serial.dataBits;
    if (!serial.stopBits.isEmpty())
        SpotStopBits = serial.stopBits;
    if (!serial.power.isEmpty())
        SpotPower = serial.power;
    if (serial.handshaking >= 1 && serial.handshaking <= 4)
        SpotHandshaking = quint8(serial.handshaking);
}

QByteArray formatSpotSettings(const SpotSourceSettings &s)
{
    ValueWriter w;
    w.textLine(s.SpotBaud)
        .textLine(s.SpotParity)
        .textLine(s.SpotDataBits)
        .textLine(s.SpotStopBits)
        .integerLine(s.SpotPort)
        .textLine(s.SpotPower)
        .textLine(s.SpotSource)
        .integerLine(s.convToHex)
        .integerLine(s.SpotHandshaking)
        .integerLine(s.listDxOnly ? 1 : 0);
    QByteArray out = w.data();
    out += s.optList ? "#TRUE#\r\n" : "#FALSE#\r\n";
    ValueWriter tail;
    tail.textLine(s.hexChar).textLine(s.telnetPort).textLine(s.telnetHost);
    out += tail.data();
    return out;
}

namespace {

const char *const Bauds[] = {"1200", "2400", "4800", "9600", "14400", "19200"};

// The serial option groups show the members read from the file: an option
// whose value matches is ticked; a value matching none leaves the group
// without a tick (baud) or as it was.
void applyMembersToControls(SpotSourceSettings &s)
{
    SpotSerialChoice &c = s.serial;
    if (s.SpotPort >= 1 && s.SpotPort <= 10)
        c.port = s.SpotPort;
    QString baud = s.SpotBaud;
    while (baud.endsWith(QLatin1Char(' ')))
        baud.chop(1);
    c.baud.clear();
    for (const char *b : Bauds)
        if (sameText(baud, b))
            c.baud = QString::fromLatin1(b);
    auto pick = [](const QString &value, std::initializer_list<const char *> letters) {
        for (const char *l : letters)
            if (sameText(value, l))
                return QString::fromLatin1(l);
        return QString();
    };
    c.parity = pick(s.SpotParity, {"O", "N", "E"});
    c.dataBits = pick(s.SpotDataBits, {"7", "8"});
    c.stopBits = pick(s.SpotStopBits, {"1", "2"});
    c.power = pick(s.SpotPower, {"N", "R", "D"});
    if (s.SpotHandshaking >= 1 && s.SpotHandshaking <= 4)
        c.handshaking = s.SpotHandshaking;
}

} // namespace

SpotSettingsLoad LoadSpotSettings(const QString &workDir, SpotSourceSettings &s)
{
    SpotSettingsLoad result;
    QString path;
    std::optional<ValueReader> file =
        readValueFile(workDir, QString::fromLatin1(SpotSourceSettings::FileName), path, result.message);
    if (!file) {
        result.ok = false;
        return result;
    }
    ValueReader &in = *file;
    auto fail = [&](int line) {
        result.ok = false;
        result.message = QStringLiteral("%1, value %2: missing or unusable.").arg(path).arg(line);
        return result;
    };
    QString texts[7];
    for (int i = 0; i < 4; ++i) {
        auto v = in.next();
        if (!v)
            return fail(i + 1);
        texts[i] = *v;
        ++result.valuesRead;
    }
    s.SpotBaud = texts[0];
    s.SpotParity = texts[1];
    s.SpotDataBits = texts[2];
    s.SpotStopBits = texts[3];
    auto port = in.nextInteger(0, 255);
    if (!port)
        return fail(5);
    s.SpotPort = quint8(*port);
    ++result.valuesRead;
    auto power = in.next();
    if (!power)
        return fail(6);
    s.SpotPower = *power;
    ++result.valuesRead;
    auto source = in.next();
    if (!source)
        return fail(7);
    s.SpotSource = *source;
    ++result.valuesRead;
    auto hex = in.nextNumber();
    if (!hex)
        return fail(8);
    ++result.valuesRead;
    auto hand = in.nextInteger(0, 255);
    if (!hand)
        return fail(9);
    s.SpotHandshaking = quint8(*hand);
    ++result.valuesRead;
    if (!in.skip()) // List DX Only is read back and not applied
        return fail(10);
    ++result.valuesRead;
    auto list = in.next();
    if (!list)
        return fail(11);
    ++result.valuesRead;
    QString tail[3];
    for (int i = 0; i < 3; ++i) {
        auto v = in.next();
        if (!v)
            return fail(12 + i);
        tail[i] = *v;
        ++result.valuesRead;
    }
    s.convToHex = *hex != 0 ? 1 : 0;
    s.optList = sameText(list->trimmed(), "#TRUE#") || (list->toInt() != 0);
    s.hexChar = tail[0];
    s.telnetPort = tail[1];
    s.telnetHost = tail[2];
    applyMembersToControls(s);
    return result;
}

bool SaveSpotSettings(const QString &workDir, const SpotSourceSettings &s, QString *error)
{
    const QString path = resolveFile(workDir, QString::fromLatin1(SpotSourceSettings::FileName));
    return writeFileAtomic(path, formatSpotSettings(s), error);
}

} // namespace pal
