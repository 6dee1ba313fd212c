#pragma once
// The control register of a parallel port (CW keying and push-to-talk on its
// lines). The real one uses Linux ppdev (/dev/parportN).

#include "platform/status.h"

#include <QString>

namespace pal {

class ParallelPort {
public:
    virtual ~ParallelPort() = default;

    virtual Status open(const QString &device) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes the control register.
    virtual Status writeControl(quint8 value) = 0;
    // The last value written (0 after open).
    virtual quint8 control() const = 0;
};

} // namespace pal
