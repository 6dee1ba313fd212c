/*
 * Turns the CW keyer settings window's typed texts into the values the window keeps, as pure
 * functions. Each one takes the field's text and returns the text to show, or nullopt when nothing
 * changes. cwCalibrateLoop is the only one that measures anything. It times a fixed count loop and
 * scales the result to the count for 60 ms.
 */
#include "keying/cw_field_rules.h"

#include "shell/valuecodec.h"

#include <QElapsedTimer>
#include <cmath>

namespace pal {

namespace {
// std::nearbyint in the default rounding mode rounds halves to the even number, so 900.5 gives
// "900" and 901.5 gives "902".
QString wholeText(double v)
{
    return QString::number(qint64(std::nearbyint(v)));
}

std::optional<QChar> cwMessageKey(QChar typed)
{
    const char16_t c = typed.unicode();
    // The double quote is dropped, not replaced. Only ASCII a to z are upper-cased; every other
    // character passes through unchanged.
    if (c == u'"')
        return std::nullopt;
    if (c >= u'a' && c <= u'z')
        return QChar(char16_t(c - u'a' + u'A'));
    return typed;
}
} // namespace

QString cwMessageText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (const auto k = cwMessageKey(c))
            out += *k;
    }
    return out;
}

QString cwNumberOrZero(const QString &text)
{
    // A text that parses is returned exactly as typed, not reformatted.
    return parseNumber(text) ? text : QStringLiteral("0");
}

std::optional<QString> cwWordSpaceClamp(const QString &text)
{
    const auto v = parseNumber(text);
    // Returns nothing for a number of -8 or more, and also for text that is not a number, so the
    // caller keeps what was typed. For example "-12" gives "-8" and "-5" gives nullopt.
    if (v && *v < -8)
        return QStringLiteral("-8");
    return std::nullopt;
}

QString cwWordSpaceStep(const QString &text, int step)
{
    const auto v = parseNumber(text);
    if (!v)
        return QStringLiteral("0");
    return formatNumber(*v + step);
}

QString cwRepeatLeave(const QString &text)
{
    const auto v = parseNumber(text);
    // "59.5" keeps its text, while "60" and "-1" become "0".
    if (v && *v >= 0 && *v < 60)
        return text;
    return QStringLiteral("0");
}

std::optional<QString> cwLoopFaster(const QString &text)
{
    const auto v = parseNumber(text);
    if (!v)
        return std::nullopt;
    // For example, "1000" gives "900", and "S" on "1000" gives "1111".
    return wholeText(*v * 0.9);
}

std::optional<QString> cwLoopSlower(const QString &text)
{
    const auto v = parseNumber(text);
    if (!v)
        return std::nullopt;
    return wholeText(*v * 1.111111111111);
}

double cwCalibratedLoopCount(double elapsedMs)
{
    // The negated test also catches NaN, so zero, a negative value and NaN all fall back to the
    // uncalibrated count.
    if (!(elapsedMs > 0))
        return CwCalibrationCounts;
    // For example, 5,000,000 counts in 250 ms gives 5,000,000 / 250 * 60 = 1,200,000.
    return std::nearbyint(CwCalibrationCounts / elapsedMs * 60);
}

double cwCalibrateLoop()
{
    QElapsedTimer timer;
    timer.start();
    // The count is volatile, so its reads and writes cannot be optimised away and the loop really
    // runs all 5,000,000 steps.
    volatile double count = 0;
    while (count < CwCalibrationCounts)
        count = count + 1;
    return cwCalibratedLoopCount(double(timer.nsecsElapsed()) / 1e6);
}

} // namespace pal
