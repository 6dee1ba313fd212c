#pragma once
// The time of day as the program reads it; tests fix it.

#include <QDateTime>

namespace pal {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime localNow() const = 0; // local wall-clock time
    virtual QDateTime utcNow() const = 0;   // the system's UTC time
};

class SystemClock : public Clock {
public:
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }
    QDateTime utcNow() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace pal
