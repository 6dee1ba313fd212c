#pragma once
// The date and time typed in the post-contest fields, read as a contact from
// a paper log is entered: a date in one of the usual orders and separators,
// a time as "H:m", "H:m:s" or three or four digits ("930", "1405").

#include <QString>

namespace pal {

struct PostContestMoment {
    // The fields' texts to show: the date as the log stores it
    // ("yyyy/MM/dd", empty when it could not be read), the time as "HH:mm",
    // or as typed (with the colon put in) when it could not be read.
    QString date;
    QString time;
    // Why the moment cannot be logged, empty when it can.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

PostContestMoment readPostContestMoment(const QString &date, const QString &time);

} // namespace pal
