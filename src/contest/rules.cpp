#include "contest/rules.h"

#include "shell/same_text.h"

namespace pal {

bool isMobileContact(const ContactRecord &r, StationKind kind)
{
    // Most calls plainly end in no "M": those are told without a library call.
    const char16_t last = r.LogCall.isEmpty() ? 0 : r.LogCall.back().unicode();
    if (last != u'M' && last != u'm' && last < 0x80)
        return false;
    if (!r.LogCall.endsWith(QLatin1String("/M"), Qt::CaseInsensitive))
        return false;
    return kind == StationKind::OutOfState || r.LogSpc.compare(QLatin1String("KM"), Qt::CaseInsensitive) == 0;
}

bool isPhoneMode(const QString &mode)
{
    if (mode.size() != 2)
        return false;
    // Two ASCII characters are compared without a library call.
    const char16_t a = mode[0].unicode();
    const char16_t b = mode[1].unicode();
    if (a < 0x80 && b < 0x80)
        return (a | 0x20) == u'p' && (b | 0x20) == u'h';
    return mode.compare(QLatin1String("PH"), Qt::CaseInsensitive) == 0;
}

double qsoPointsOf(const ContactRecord &r, StationKind kind)
{
    return qsoPoints(isPhoneMode(r.LogMode), isMobileContact(r, kind));
}

bool isDxCountry(const QString &spc)
{
    if (spc.size() <= 2)
        return false;
    for (const char *notDx : {"Not Found", "USA", "Canada", "Alaska", "Hawaii"}) {
        if (spc.compare(QLatin1String(notDx), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool sameSlot(const ContactRecord &r, const QString &band, const QString &mode, const QString &countySent,
              StationKind kind)
{
    return sameText(r.LogBand, band) && sameText(r.LogMode, mode)
           && (kind == StationKind::OutOfState || sameText(r.LogCountySent, countySent));
}

bool isDupe(const ContactRecord &r, const DupeKey &key, StationKind kind)
{
    return sameText(r.LogCall, key.call) && sameSlot(r, key.band, key.mode, key.countySent, kind)
           && sameText(r.LogCounty, key.county);
}

} // namespace pal
