/*
 * Builds the pieces the family encoders assemble: hex text to bytes, mode codes, zero-padded
 * frequency digits, and the operator-facing refusals they return when no command can be made.
 */
#include "rig/command_parts.h"

#include "rig/rig_numbers.h"
#include "shell/hex_digits.h"

namespace pal::rig {

QByteArray HexDigitsToBytes(QStringView text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const auto byte = hexByteValue(text.mid(i, 2));
        // A bad pair throws away every byte built so far, so empty input and a bad pair give the
        // same empty result; "FEFE64" gives FE FE 64.
        if (!byte)
            return {};
        out.append(char(*byte));
    }
    return out;
}

const char *modeCode(std::span<const ModeCode> table, const QString &mode)
{
    for (const ModeCode &row : table) {
        if (mode == QLatin1StringView(row.mode))
            return row.code;
    }
    return nullptr;
}

std::optional<QString> digitField(float mhz, int exponent, int width, int base)
{
    const auto units = roundedUnits(mhz, exponent);
    if (!units)
        return std::nullopt;
    // rightJustified only pads and never cuts, so a value with too many digits comes out longer
    // and the size check refuses it; 14.025 MHz at exponent 6 and width 10 gives "0014025000".
    const QString digits = QString::number(*units, base).toUpper().rightJustified(width, u'0');
    if (digits.size() > width)
        return std::nullopt;
    return digits;
}

QString reversedGroups(const QString &digits)
{
    QString out;
    // Walks back from the last pair: "0014025000" becomes "0050021400".
    for (qsizetype i = digits.size() - 2; i >= 0; i -= 2)
        out += digits.mid(i, 2);
    return out;
}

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

} // namespace pal::rig
