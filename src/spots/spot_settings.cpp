/*
 * Keeps the spot source record and its fourteen-value file in step. formatSpotSettings writes the
 * values in a fixed order, and LoadSpotSettings reads them back by the same index, so the two must
 * change together. Loading checks each member against the set the window offers as it is read.
 * Only after all fourteen arrive does it set the remaining values and copy the members into the
 * serial choice. collectSerialSettings goes the other way, from the choice into the members, when
 * a TNC opens.
 */
#include "spots/spot_settings.h"

#include "platform/files.h"
#include "shell/hex_digits.h"
#include "shell/same_text.h"
#include "shell/valuecodec.h"

#include <cmath>
#include <functional>

namespace pal {

QString SpotSourceSettings::commSettings() const
{
    // Only the baud has trailing spaces cut; for example, a baud of "9600  " with N, 8 and 1 gives
    // "9600,N,8,1".
    QString baud = SpotBaud;
    while (baud.endsWith(QLatin1Char(' ')))
        baud.chop(1);
    return baud + QLatin1Char(',') + SpotParity + QLatin1Char(',') + SpotDataBits + QLatin1Char(',') + SpotStopBits;
}

void SpotSourceSettings::collectSerialSettings()
{
    // An out-of-range port or handshaking, or an empty text, leaves the member as it was, so an
    // unticked group keeps the last opened setting.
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
    // This order defines the file's indices 0 to 9 that LoadSpotSettings reads back; listDxOnly
    // goes out as 1 or 0.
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
    // Index 10 is written as a bare #TRUE# or #FALSE#, which the load accepts besides any nonzero
    // integer.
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
    // Cleared first, so a baud matching none of Bauds leaves no option ticked; a match stores the
    // list's own spelling.
    c.baud.clear();
    for (const char *b : Bauds)
        if (sameText(baud, b))
            c.baud = QString::fromLatin1(b);
    // Returns the listed spelling that matches by sameText, or an empty string when none does.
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
    // When no reader comes back, the load stops with ok false and whatever readValueFile left in
    // result.message.
    std::optional<ValueReader> file = readValueFile(workDir, QString::fromLatin1(SpotSourceSettings::FileName),
                                                    path, result.message, SettingsFileReading);
    if (!file) {
        result.ok = false;
        return result;
    }
    ValueReader &in = *file;
    // A value outside its set takes the window's design value. An empty
    // serial value and a port or handshaking of 0 are what a file saved
    // before any TNC open holds.
    const SpotSerialChoice design;
    // A matched value is stored untrimmed and an empty one is kept as is; anything else becomes
    // the fallback, so a parity of "X" becomes design.parity, "N".
    auto member = [](const QString &v, std::initializer_list<const char *> allowed, const QString &fallback) {
        if (v.isEmpty())
            return v;
        QString trimmed = v;
        while (trimmed.endsWith(QLatin1Char(' ')))
            trimmed.chop(1);
        for (const char *a : allowed)
            if (sameText(trimmed, a))
                return v;
        return fallback;
    };
    // Accepts only whole numbers within low to high: "3" passes, while "3.5", "7" for a 0 to 4
    // range, or unparsable text all give the fallback.
    auto number = [](const QString &v, int low, int high, int fallback) {
        const auto n = parseNumber(v);
        return n && *n == std::trunc(*n) && *n >= low && *n <= high ? int(*n) : fallback;
    };
    // The members take their values as they are read (those read before a
    // failure stay); the controls only when all fourteen are there.
    const std::function<void(const QString &)> members[] = {
        [&](const QString &v) { s.SpotBaud = member(v, {"1200", "2400", "4800", "9600", "14400", "19200"}, design.baud); },
        [&](const QString &v) { s.SpotParity = member(v, {"O", "N", "E"}, design.parity); },
        [&](const QString &v) { s.SpotDataBits = member(v, {"7", "8"}, design.dataBits); },
        [&](const QString &v) { s.SpotStopBits = member(v, {"1", "2"}, design.stopBits); },
        [&](const QString &v) {
            // A port of "0" is kept as 0 because number's range starts at 1 and would turn it into
            // design.port.
            s.SpotPort = quint8(v.trimmed() == QLatin1String("0") ? 0 : number(v, 1, 10, design.port));
        },
        [&](const QString &v) { s.SpotPower = member(v, {"N", "R", "D"}, design.power); },
        [&](const QString &v) { s.SpotSource = member(v, {"None", "TNC", "Telnet", "AGW Packet Engine"}, QString()); },
        nullptr,
        [&](const QString &v) { s.SpotHandshaking = quint8(number(v, 0, 4, design.handshaking)); },
    };
    QString values[SpotSourceSettings::ValueCount];
    // The loop index equals the file's value index; members covers indices 0 to 8, with index 7
    // (nullptr) and every later value applied only after the loop.
    for (int i = 0; i < SpotSourceSettings::ValueCount; ++i) {
        auto read = in.next();
        if (!read) {
            result.ok = false;
            result.message = in.damage().isEmpty()
                                 ? QStringLiteral("%1 ends after line %2.").arg(path).arg(i)
                                 : QStringLiteral("%1, line %2: the line is damaged (%3).")
                                       .arg(path).arg(in.damageLine()).arg(in.damage());
            return result;
        }
        values[i] = *read;
        if (i < int(std::size(members)) && members[i])
            members[i](values[i]);
        ++result.valuesRead;
    }
    // Reached only when all fourteen values were read; a convToHex outside 0 to 1 becomes 0.
    s.convToHex = number(values[7], 0, 1, 0);
    // Line 10 (List DX Only) is read back and not applied.
    const QString &list = values[10];
    // optList is true for #TRUE# or any text whose toInt is nonzero, so "#FALSE#" and "0" both
    // give false.
    s.optList = sameText(list.trimmed(), "#TRUE#") || (list.toInt() != 0);
    // The TNC's command character: one or two hexadecimal digits, or none.
    s.hexChar = values[11].isEmpty() || hexByteValue(values[11]) ? values[11] : QString();
    // A Telnet port that is not a whole number from 1 to 65535 is stored as empty; the host text
    // is taken unchecked.
    s.telnetPort = values[12].isEmpty() || number(values[12], 1, 65535, 0) != 0 ? values[12] : QString();
    s.telnetHost = values[13];
    applyMembersToControls(s);
    return result;
}

bool SaveSpotSettings(const QString &workDir, const SpotSourceSettings &s, QString *error)
{
    // resolveFile locates the file under workDir; a write failure's text goes to error.
    const QString path = resolveFile(workDir, QString::fromLatin1(SpotSourceSettings::FileName));
    return writeFileAtomic(path, formatSpotSettings(s), error);
}

} // namespace pal
