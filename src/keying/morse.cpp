/*
 * Turns characters into unit strings of key-down and key-up, and turns the speed, word-space and
 * function-key inputs into the numbers a keyer uses. The sign table is converted once into a map
 * that MorseElementTable reads and morseElementsWithSpace builds on. The field parsers go through
 * parseNumber and reject values that are not finite.
 */
#include "keying/morse.h"

#include "shell/valuecodec.h"

#include <QHash>
#include <cmath>

namespace pal {

namespace {

// Dits and dahs; each becomes "1" or "111" followed by "0", the last one
// followed by two more "0".
struct Sign {
    char c;
    const char *code;
};

constexpr Sign Signs[] = {
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},      {'F', "..-."},
    {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},     {'N', "-."},     {'O', "---"},    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},    {'T', "-"},      {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},   {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'.', ".-.-.-"}, {',', "--..--"}, {'?', "..--.."}, {'/', "-..-."},  {'-', "-...-"},  {'=', "-...-"},
    {'[', ".-.-."},  {']', "...-.-"}, {';', "-.--."},  {'\\', "-.-..-.."},
};

// Each dit adds "10" and each dah "1110", so one unit up follows every element; the final "00"
// makes the last gap three units. For ".-": "10" + "1110" + "00" = "10111000".
QString elementsOf(const char *code)
{
    QString s;
    for (const char *p = code; *p; ++p)
        s += (*p == '-') ? QStringLiteral("1110") : QStringLiteral("10");
    return s + QStringLiteral("00");
}

const QHash<QChar, QString> &table()
{
    // Built on first use only. The space has no sign in the table and gets eight units up.
    static const QHash<QChar, QString> t = [] {
        QHash<QChar, QString> h;
        for (const Sign &s : Signs)
            h.insert(QLatin1Char(s.c), elementsOf(s.code));
        h.insert(QLatin1Char(' '), QStringLiteral("00000000"));
        return h;
    }();
    return t;
}

} // namespace

QString MorseElementTable(QChar c)
{
    // Upper-cased first, so 'a' finds the entry for 'A'; a character not in the map gives an empty
    // string.
    return table().value(c.toUpper());
}

QString morseElementsWithSpace(QChar c, int wordSpace)
{
    QString e = MorseElementTable(c);
    if (c != QLatin1Char(' '))
        return e;
    // Starting from the space's eight zeros: 2 gives ten, -3 gives five, and -20 is held at none
    // by the qMin.
    if (wordSpace > 0)
        e += QString(wordSpace, QLatin1Char('0'));
    else if (wordSpace < 0)
        e.chop(qMin(-wordSpace, int(e.size())));
    return e;
}

qint64 unitLengthNs(double wpm)
{
    // Negated so that NaN also becomes 1. At 20 WPM: 1.2e9 / 20 = 60,000,000 ns.
    if (!(wpm >= 1))
        wpm = 1;
    return qint64(std::llround(1.2e9 / wpm));
}

std::optional<double> cwSpeedWpm(const QString &text)
{
    const auto v = parseNumber(text.trimmed());
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return qMax(1.0, *v);
}

std::optional<QString> cwSpeedStep(const QString &text, int step)
{
    const auto v = parseNumber(text.trimmed());
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    // "13" with +1 gives "14"; "0.5" with -1 gives -0.5, which is raised to 1.
    const double next = qMax(1.0, *v + step);
    return QString::number(next, 'g', 15);
}

int cwWordSpace(const QString &text)
{
    const auto v = parseNumber(text.trimmed());
    if (!v || !std::isfinite(*v))
        return 0;
    // Clamped, then rounded: "2.6" gives 3, "-20" gives -8.
    return int(std::lround(qBound(-8.0, *v, 1000.0)));
}

std::optional<int> cwMessageIndex(int keyCode)
{
    if (keyCode >= 112 && keyCode <= 120)
        return keyCode - 112;
    if (keyCode == 124)
        return 9;
    if (keyCode == 122)
        return 10;
    return std::nullopt;
}

QString expandCwWildcards(const QString &message, const KeyerTarget::Snapshot &values,
                          const CountyAbbreviator &abbreviate)
{
    QString out;
    out.reserve(message.size() + 16);
    for (QChar c : message) {
        switch (c.unicode()) {
        case '$':
            out += values.call.trimmed();
            break;
        case '#':
            break;
        case '*':
            // Compared before trimming, so a padded " 599" is sent as "599" rather than "5NN".
            if (values.reportSent == QLatin1String("599") || values.reportSent.isEmpty())
                out += QStringLiteral("5NN");
            else
                out += values.reportSent.trimmed();
            break;
        case '^': {
            const QString county = values.countySent.trimmed();
            out += (abbreviate && !county.isEmpty()) ? abbreviate(county) : county;
            break;
        }
        default:
            out += c;
        }
    }
    return out;
}

} // namespace pal
