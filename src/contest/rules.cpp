#include "contest/rules.h"

#include "shell/same_text.h"

namespace pal {

bool isMobileContact(const ContactRecord &r, StationKind kind)
{
    if (!r.LogCall.endsWith(QLatin1String("/M"), Qt::CaseInsensitive))
        return false;
    return kind == StationKind::OutOfState || r.LogSpc.compare(QLatin1String("KM"), Qt::CaseInsensitive) == 0;
}

double qsoPointsOf(const ContactRecord &r, StationKind kind)
{
    return qsoPoints(r.LogMode.compare(QLatin1String("PH"), Qt::CaseInsensitive) == 0, isMobileContact(r, kind));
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
