#pragma once
// The dispatcher: the spot windows and the keyers call it without knowing
// which logging window is in use; it hands each call to the window that
// OutOfState chooses.

#include "logwindow/logging_window_ports.h"

#include <QPointer>
#include <QString>

namespace pal {

struct QsoPrefs;

// The keyers hold it as their keyer target.
class Form1 : public KeyerTarget {
public:
    explicit Form1(const QsoPrefs &prefs) : m_prefs(prefs) {}

    // Makes a logging window known; it replaces the earlier one of its kind.
    void setLoggingWindow(LoggingWindowPorts *window);
    // The window chosen by OutOfState, or nullptr while it does not exist.
    LoggingWindowPorts *loggingWindow() const;

    // The keyers' calls: an empty snapshot and nothing done while the window
    // does not exist.
    Snapshot keyerSnapshot() const override;
    void commitFromKeyer() override;
    void keyerEcho(const QString &text) override;

    // The ports of the window in use, nullptr while it does not exist.
    SpotDisplay *spotDisplay() const { return loggingWindow(); }
    KeyerTarget *keyerTarget() const { return loggingWindow(); }

private:
    struct Registered {
        QPointer<QObject> alive;
        LoggingWindowPorts *ports = nullptr;
        LoggingWindowPorts *get() const { return alive ? ports : nullptr; }
    };
    const QsoPrefs &m_prefs;
    Registered m_outfrm;
    Registered m_infrm;
};

} // namespace pal
