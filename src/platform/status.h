#pragma once
// One error value for the program's device and file layers: a code the
// program can act on and a message the operator can read. Warnings (a modem
// line a pseudo-terminal cannot carry) are not failures.

#include <QString>
#include <optional>
#include <utility>

namespace pal {

enum class StatusCode {
    Ok,
    // warnings: the operation went through
    LineUnsupported,   // DTR/RTS cannot be set on this device (a pseudo-terminal)
    // failures
    NoSuchDevice,      // no such port, host or file
    DeviceBusy,        // the port is open elsewhere
    PermissionDenied,
    NotOpen,
    Timeout,
    IoError,
    ConnectionRefused,
    RemoteClosed,
    InvalidArgument,
    NoSpace,
    Stopping,          // refused: the program is being stopped
    Unknown,
};

class Status {
public:
    Status() = default;
    Status(StatusCode code, QString message) : m_code(code), m_message(std::move(message)) {}

    static Status success() { return {}; }
    static Status warning(QString message) { return {StatusCode::LineUnsupported, std::move(message)}; }

    StatusCode code() const { return m_code; }
    const QString &message() const { return m_message; }
    bool isWarning() const { return m_code == StatusCode::LineUnsupported; }
    // True when the operation went through, with or without a warning.
    bool ok() const { return m_code == StatusCode::Ok || isWarning(); }
    explicit operator bool() const { return ok(); }

private:
    StatusCode m_code = StatusCode::Ok;
    QString m_message;
};

// A value, or the status that says why there is none.
template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status status) : m_status(std::move(status)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const Status &status() const { return m_status; }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace pal
