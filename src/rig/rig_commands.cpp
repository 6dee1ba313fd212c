#include "rig/rig_commands.h"

#include "rig/rig_numbers.h"

namespace pal::rig {

namespace {

enum class ModeFamily { None, KenwoodText, Ftdx9000Text, YaesuOp07, YaesuOp0C, CiV };

ModeFamily modeFamilyOf(const QString &t)
{
    if (t == u"Kenwood" || t == u"Kenwood 2" || t == u"Elecraft")
        return ModeFamily::KenwoodText;
    if (t == u"Yaesu FTdx9000")
        return ModeFamily::Ftdx9000Text;
    if (t == u"Yaesu")
        return ModeFamily::YaesuOp07;
    if (t == u"Yaesu 757 GX II" || t == u"Yaesu 890" || t == u"Yaesu 920" || t == u"Yaesu 990"
        || t == u"Yaesu 1000" || t == u"Yaesu 1000 D")
        return ModeFamily::YaesuOp0C;
    if (t == u"Icom" || t == u"Ten Tec Omni VI")
        return ModeFamily::CiV;
    return ModeFamily::None;
}

struct ModeRow {
    const char *name;
    // Per family: the code, or nullptr when the family has no command.
    const char *kenwood, *ftdx, *op07, *op0c, *civ;
};

const ModeRow ModeRows[] = {
    {"CW", "3", "3", "02", "02", "03"},
    {"CW-R", nullptr, "7", nullptr, "03", "07"},
    {"LSB", "1", "1", "00", "00", "00"},
    {"USB", "2", "2", "01", "01", "01"},
    {"AM", "5", "5", "04", "04", "02"},
    {"FM", "4", "4", "08", "06", "05"},
    {"RTTY", "6", "6", "0A", "08", "04"},
    {"RTTY-R", nullptr, nullptr, nullptr, nullptr, "08"},
    {"FSK", "6", nullptr, nullptr, nullptr, nullptr},
    {"DIG", nullptr, nullptr, "0A", nullptr, nullptr},
    {"PKT", nullptr, nullptr, "0C", "0A", nullptr},
};

const ModeRow *findMode(const QString &mode)
{
    for (const ModeRow &row : ModeRows) {
        if (mode == QLatin1StringView(row.name))
            return &row;
    }
    return nullptr;
}

// The radio's CI-V address: characters 7 and 8 of the frequency poll string.
Result<QString> civAddress(const CommandContext &ctx)
{
    const QString address = ctx.freqPollText.mid(6, 2);
    if (address.size() == 2 && HexDigitsToBytes(address).size() == 1)
        return address.toUpper();
    return Status(StatusCode::InvalidArgument,
                  QStringLiteral("The string to read frequency holds no radio address at characters 7 and 8 "
                                 "(as 64 in FE FE 64 E0 03 FD)."));
}

// Digits of `value` padded on the left with zeros to `width`, in base 10 or 16.
QString padded(quint64 value, int width, int base = 10)
{
    return QString::number(value, base).toUpper().rightJustified(width, u'0');
}

// Two-digit groups of an even-length digit text, last group first.
QString reversedGroups(const QString &digits)
{
    QString out;
    for (qsizetype i = digits.size() - 2; i >= 0; i -= 2)
        out += digits.mid(i, 2);
    return out;
}

// The text commands that repeat the start of a poll string need it whole.
Result<QByteArray> pollPrefix(const QString &poll, int length, const char *which)
{
    if (poll.size() < length)
        return Status(StatusCode::InvalidArgument,
                      QStringLiteral("The string to read %1 needs at least %2 characters to build the command.")
                          .arg(QLatin1StringView(which))
                          .arg(length));
    return poll.left(length).toLatin1();
}

Status doesNotFit(const CommandContext &ctx, float mhz)
{
    return Status(StatusCode::InvalidArgument,
                  QStringLiteral("%1 MHz does not fit the frequency command of the radio type %2.")
                      .arg(shortMhzText(mhz), ctx.rigType));
}

// The frequency times 10^`exponent` as exactly `width` digits; nothing when it has
// more digits than that or is negative.
std::optional<QString> field(float mhz, int exponent, int width, int base = 10)
{
    const auto units = roundedUnits(mhz, exponent);
    if (!units)
        return std::nullopt;
    const QString digits = padded(*units, width, base);
    if (digits.size() > width)
        return std::nullopt;
    return digits;
}

} // namespace

QByteArray HexDigitsToBytes(QStringView text)
{
    auto digit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        return -1;
    };
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (qsizetype j = i; j < qMin(i + 2, text.size()); ++j) {
            const int d = digit(text[j]);
            if (d < 0)
                return {};
            value = value * 16 + d;
        }
        out.append(char(value));
    }
    return out;
}

bool IsKnownModeName(const QString &mode) { return findMode(mode) != nullptr; }

Result<QByteArray> ModeCommand(const CommandContext &ctx, const QString &mode)
{
    const ModeFamily family = modeFamilyOf(ctx.rigType);
    const ModeRow *row = findMode(mode);
    if (family == ModeFamily::None || !row)
        return QByteArray();
    switch (family) {
    case ModeFamily::KenwoodText:
        return row->kenwood ? QByteArray("MD") + row->kenwood + ';' : QByteArray();
    case ModeFamily::Ftdx9000Text: {
        if (!row->ftdx)
            return QByteArray();
        const auto prefix = pollPrefix(ctx.modePollText, 3, "mode");
        if (!prefix)
            return prefix.status();
        return *prefix + row->ftdx + ';';
    }
    case ModeFamily::YaesuOp07:
        return row->op07 ? HexDigitsToBytes(QString::fromLatin1(row->op07) + QStringLiteral("00000007")) : QByteArray();
    case ModeFamily::YaesuOp0C:
        return row->op0c ? HexDigitsToBytes(QStringLiteral("000000") + QString::fromLatin1(row->op0c) + QStringLiteral("0C")) : QByteArray();
    case ModeFamily::CiV: {
        if (!row->civ)
            return QByteArray();
        const auto address = civAddress(ctx);
        if (!address)
            return address.status();
        return HexDigitsToBytes(QStringLiteral("FEFE") + *address + QStringLiteral("E006") + QString::fromLatin1(row->civ) + QStringLiteral("FD"));
    }
    case ModeFamily::None:
        break;
    }
    return QByteArray();
}

FrequencyRoute FrequencyRouteOf(const QString &t)
{
    if (t == u"Ten Tec Pegasus")
        return FrequencyRoute::PegasusFile;
    static const char *const serialTypes[] = {
        "Kenwood", "Kenwood 2", "Elecraft", "Icom", "Icom 735", "Ten Tec Omni VI", "Ten Tec Fnt Pnl",
        "Ten Tec Orion", "Yaesu", "Yaesu 757 GX II", "Yaesu 890", "Yaesu 920", "Yaesu 990", "Yaesu 1000 D",
        "Yaesu 1000", "Yaesu FTdx9000",
    };
    for (const char *name : serialTypes) {
        if (t == QLatin1StringView(name))
            return FrequencyRoute::SerialPort;
    }
    return FrequencyRoute::None;
}

QList<int> FrequencyCommandDelays(const QString &t)
{
    if (FrequencyRouteOf(t) == FrequencyRoute::None)
        return {};
    if (t == u"Elecraft")
        return {205, 1000};
    if (t == u"Ten Tec Omni VI")
        return {140, 220};
    if (t == u"Icom" || t == u"Icom 735")
        return {140};
    if (t == u"Yaesu 1000")
        return {10};
    return {205};
}

Result<QByteArray> FrequencyCommand(const CommandContext &ctx, float mhz)
{
    const QString &t = ctx.rigType;
    if (FrequencyRouteOf(t) != FrequencyRoute::SerialPort)
        return QByteArray();

    if (t == u"Ten Tec Orion") {
        if (!roundedUnits(mhz, 6))
            return doesNotFit(ctx, mhz);
        return QByteArray("*AF") + shortMhzText(mhz).toLatin1() + '\r';
    }

    if (t == u"Kenwood" || t == u"Kenwood 2" || t == u"Elecraft") {
        const auto digits = field(mhz, 6, 11);
        if (!digits)
            return doesNotFit(ctx, mhz);
        QByteArray prefix;
        if (t == u"Kenwood") {
            const auto head = pollPrefix(ctx.freqPollText, 2, "frequency");
            if (!head)
                return head.status();
            prefix = *head;
        } else if (t == u"Kenwood 2")
            prefix = ctx.vfoCode == 1 ? "FB" : "FA";
        else
            prefix = "FA";
        return prefix + digits->toLatin1() + ';';
    }

    if (t == u"Yaesu FTdx9000") {
        const auto digits = field(mhz, 6, 8);
        if (!digits)
            return doesNotFit(ctx, mhz);
        const auto head = pollPrefix(ctx.freqPollText, 2, "frequency");
        if (!head)
            return head.status();
        return *head + digits->toLatin1() + ';';
    }

    if (t == u"Icom" || t == u"Icom 735" || t == u"Ten Tec Omni VI") {
        const auto digits = field(mhz, 6, 10);
        if (!digits)
            return doesNotFit(ctx, mhz);
        const auto address = civAddress(ctx);
        if (!address)
            return address.status();
        return HexDigitsToBytes(QStringLiteral("FEFE") + *address + QStringLiteral("E005") + reversedGroups(*digits) + QStringLiteral("FD"));
    }

    if (t == u"Ten Tec Fnt Pnl") {
        const auto digits = field(mhz, 6, 8, 16);
        if (!digits)
            return doesNotFit(ctx, mhz);
        return HexDigitsToBytes(QStringLiteral("2A41") + *digits + QStringLiteral("0D"));
    }

    // The five-byte Yaesu types, in tens of Hz.
    const auto digits = field(mhz, 5, 8);
    if (!digits)
        return doesNotFit(ctx, mhz);
    if (t == u"Yaesu")
        return HexDigitsToBytes(*digits + QStringLiteral("01"));
    return HexDigitsToBytes(reversedGroups(*digits) + QStringLiteral("0A"));
}

} // namespace pal::rig
