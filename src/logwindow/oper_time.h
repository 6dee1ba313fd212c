#pragma once
// Operating time, the clocks and the contact rates of the logging window.

#include "shell/contact.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace pal {

// Seconds as "hh:mm:ss"; hours of 100 and more keep all their digits.
QString formatOperTime(double seconds);

// The local time shifted by the station's UTC offset (hours, applied to the
// whole minute), as a plain date and time.
QDateTime shiftByUtcOffset(const QDateTime &local, double utcOffsetHours);

// A contact's stored date and time ("yyyy/mm/dd" and "hh:mm:ss" or "hh:mm")
// as seconds since the start of the Julian day count; nothing when they
// cannot be read.
std::optional<qint64> contactSeconds(const ContactRecord &r);
// A contact's texts (their UTF-8 bytes) in the forms the program writes,
// "yyyy/MM/dd" and "H:mm:ss" or "HH:mm:ss", read without the general parsers,
// as seconds since the start of the Julian day count; nothing for any other
// text, and for a date or time that is not valid (the general parsers decide
// those).
std::optional<qint64> canonicalSecondsUtf8(QByteArrayView date, QByteArrayView time);
// A moment as a contact stores it: "yyyy/MM/dd" and "HH:mm:ss".
QString logDate(const QDate &date);
QString logTime(const QTime &time);

struct ContactRates {
    int perHour20 = 0; // contacts of the last 20 minutes x 3
    int perHour60 = 0; // contacts of the last 60 minutes
};

// The rates, counted on every commit: the count walks the log from the
// newest contact back and stops at the first one an hour old or older;
// nothing when a contact's date or time cannot be read. Each contact's date
// and time are read once. What was read is kept with the record's revision,
// so a contact changed, deleted or loaded anew is read again.
class RateCounter {
public:
    std::optional<ContactRates> count(const std::vector<ContactRecord> &records, const QDateTime &utcNow);

private:
    struct Read {
        quint64 revision = 0; // of the record read
        std::optional<qint64> seconds;
        bool filled = false;
    };
    std::vector<Read> m_read; // by record, as far back as the rates reached
};

} // namespace pal
