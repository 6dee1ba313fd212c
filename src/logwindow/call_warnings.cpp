/*
 * Builds the log window's warning texts: the caption shown while a call is typed (possible
 * duplicate, or a call whose second or third character is no digit) and the duplicate and rover
 * messages naming the earlier contact, whose date the InState variant shortens to month and day.
 */
#include "logwindow/call_warnings.h"

#include <QDate>

namespace pal {

namespace {

// Code points 47 to 57 are "/" and the digits 0 to 9.
bool digitOrSlash(QChar c) { return c.unicode() >= 47 && c.unicode() <= 57; }

// The record number as the warnings write it: a blank for the sign, then the digits.
QString recordNumber(int i) { return QStringLiteral(" ") + QString::number(i); }

QString monthDay(const QString &logDate)
{
    const QDate d = QDate::fromString(logDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    // A yyyy/MM/dd date becomes MM/dd; a date that does not parse is shown as it was stored.
    return d.isValid() ? d.toString(QStringLiteral("MM/dd")) : logDate;
}

} // namespace

QString PartialCallCaption::caption() const
{
    switch (text) {
    case Keep: break;
    case Blank: return QStringLiteral(" ");
    case PossibleDuplicate: return QStringLiteral("Possible Duplicate!");
    case NotNumeric: return QStringLiteral("The second or third character is not numeric!");
    }
    // Keep gives an empty string.
    return QString();
}

PartialCallCaption partialCallCaption(const QString &callBefore, int key, bool listed, bool loggedOn)
{
    PartialCallCaption out;
    // A listed call counts only once more than two characters are typed; otherwise the loggedOn
    // flag gives a blank caption.
    if (callBefore.size() > 2 && listed)
        out.text = PartialCallCaption::PossibleDuplicate;
    else if (loggedOn)
        out.text = PartialCallCaption::Blank;

    // The third character typed: the second or the third is a digit (or a
    // slash) in every call.
    if (callBefore.size() == 2 && isCallKey(key)) {
        // Applies as the third character arrives and overrides the text set above: e.g. "WA" then
        // "5", or "K4" then "B", gives Blank; "WA" then "B" beeps and gives NotNumeric.
        if (digitOrSlash(QChar(char16_t(key))) || digitOrSlash(callBefore[1])) {
            out.text = PartialCallCaption::Blank;
        } else {
            out.beep = true;
            out.text = PartialCallCaption::NotNumeric;
        }
    }
    return out;
}

QString duplicateMessage(const ContactRecord &r, int n, LogWindowVariant variant)
{
    // InState uses the short month/day date and single spaces; the other variant keeps the full
    // log date with wider gaps.
    if (variant == LogWindowVariant::InState)
        return QStringLiteral("Duplicate ") + r.LogCall() + QLatin1Char(' ') + monthDay(r.LogDate())
               + QLatin1Char(' ') + r.LogTime() + QStringLiteral("  Rec# ") + recordNumber(n);
    return QStringLiteral("Duplicate ") + r.LogCall() + QStringLiteral("  ") + r.LogDate() + QStringLiteral("  ")
           + r.LogTime() + QStringLiteral("   Rec# ") + recordNumber(n);
}

QString previousContactMessage(const ContactRecord &r, int n, LogWindowVariant variant)
{
    if (variant == LogWindowVariant::InState)
        return QStringLiteral("Dupe if not rover!  ") + r.LogCall() + QStringLiteral("  ") + monthDay(r.LogDate())
               + QStringLiteral("  ") + r.LogTime() + QStringLiteral("   Rec# ") + recordNumber(n);
    return QStringLiteral("Duplicate Unless Rover!  ") + r.LogCall() + QStringLiteral("  ") + r.LogDate()
           + QStringLiteral("  ") + r.LogTime() + QStringLiteral("   Rec# ") + recordNumber(n);
}

} // namespace pal
