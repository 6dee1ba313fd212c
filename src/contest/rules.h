#pragma once
// The contest's rules for each kind of station, written once: what makes two
// contacts dupes, the QSO points with the mobile rule, and which
// state/province/country text is a DX multiplier. The logging window, the
// contact editor and the submission file all use these.

#include "contest/station_kind.h"
#include "shell/contact.h"

namespace pal {

// A contact with a mobile Kestmark station: the call ends in "/M" (and, for
// an in-state station, the state received is "KM").
bool isMobileContact(const ContactRecord &r, StationKind kind);
// "PH" in any letter case.
bool isPhoneMode(const QString &mode);
// The same of a mode's UTF-8 bytes (a contact's mode).
bool isPhoneModeUtf8(QByteArrayView mode);
// Phone 1, other modes 2; a mobile station phone 2, other modes 3.
constexpr int qsoPoints(bool phone, bool mobile) { return (phone ? 1 : 2) + (mobile ? 1 : 0); }

// Whether a state/province/country text is a DX country multiplier: longer
// than two letters and none of "Not Found", "USA", "Canada", "Alaska",
// "Hawaii".
bool isDxCountry(const QString &spc);

// What a new contact is compared with: the call, the band and mode in use,
// the county received and (in-state) the county sent.
struct DupeKey {
    QString call;
    QString band;
    QString mode;
    QString county;
    QString countySent;
};

// The band and mode of a logged contact are those in use, and for an
// in-state station so is the county sent (letter case ignored).
bool sameSlot(const ContactRecord &r, const QString &band, const QString &mode, const QString &countySent,
              StationKind kind);
// A logged contact is a dupe of the key: same call, slot and county received.
bool isDupe(const ContactRecord &r, const DupeKey &key, StationKind kind);

} // namespace pal
