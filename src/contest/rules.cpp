/*
 * Implements the contest rule checks on logged contacts: mobile detection, phone-mode tests, the
 * DX country test, and slot and dupe comparisons. These read a record's UTF-8 fields and compare
 * them ignoring letter case.
 */
#include "contest/rules.h"

#include "shell/same_text.h"
#include "shell/utf8_text.h"

namespace pal {

bool isMobileContact(const ContactRecord &r, StationKind kind)
{
    // Most calls plainly end in no "M": those are told from the last byte.
    const QByteArrayView call = r.utf8(LogField::Call);
    // An empty call gives 0, which takes the early return below.
    const unsigned char last = call.isEmpty() ? 0 : static_cast<unsigned char>(call.back());
    if (last != 'M' && last != 'm' && last < 0x80)
        return false;
    // For an ASCII last byte, only the byte before it is checked for '/'. Otherwise the decoded
    // call is tested, so "W1AW/m" passes and "W1AWM" fails.
    if (last < 0x80 ? call.size() < 2 || call[call.size() - 2] != '/'
                    : !r.LogCall().endsWith(QLatin1String("/M"), Qt::CaseInsensitive))
        return false;
    return kind == StationKind::OutOfState || sameTextUtf8(r.utf8(LogField::Spc), QLatin1StringView("KM"));
}

bool isPhoneMode(const QString &mode)
{
    if (mode.size() != 2)
        return false;
    // Two ASCII characters are compared without a library call.
    const char16_t a = mode[0].unicode();
    const char16_t b = mode[1].unicode();
    // Setting bit 0x20 lowers an ASCII capital, so "Ph", "pH" and "PH" all match.
    if (a < 0x80 && b < 0x80)
        return (a | 0x20) == u'p' && (b | 0x20) == u'h';
    return mode.compare(QLatin1String("PH"), Qt::CaseInsensitive) == 0;
}

bool isPhoneModeUtf8(QByteArrayView mode)
{
    if (mode.size() == 2 && isAsciiUtf8(mode))
        return (mode[0] | 0x20) == 'p' && (mode[1] | 0x20) == 'h';
    // Fewer than two bytes cannot be "PH". Longer non-ASCII bytes are decoded and retested, which
    // needs exactly two UTF-16 characters.
    return mode.size() >= 2 && isPhoneMode(QString::fromUtf8(mode));
}

bool isDxCountry(const QString &spc)
{
    // A text of one or two characters, such as a state code, is never DX.
    if (spc.size() <= 2)
        return false;
    // The comparison ignores case, so "usa" is not DX either.
    for (const char *notDx : {"Not Found", "USA", "Canada", "Alaska", "Hawaii"}) {
        if (spc.compare(QLatin1String(notDx), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool sameSlot(const ContactRecord &r, const QString &band, const QString &mode, const QString &countySent,
              StationKind kind)
{
    return sameTextUtf8(r.utf8(LogField::Band), band) && sameTextUtf8(r.utf8(LogField::Mode), mode)
           && (kind == StationKind::OutOfState || sameTextUtf8(r.utf8(LogField::CountySent), countySent));
}

bool isDupe(const ContactRecord &r, const DupeKey &key, StationKind kind)
{
    return sameTextUtf8(r.utf8(LogField::Call), key.call) && sameSlot(r, key.band, key.mode, key.countySent, kind)
           && sameTextUtf8(r.utf8(LogField::County), key.county);
}

} // namespace pal
