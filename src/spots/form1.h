#pragma once
// The dispatcher: rig polling (and later the spot sources) call it without
// knowing which logging window is in use; it hands each call to the window
// that OutOfState chooses.

#include <QPointer>
#include <QString>

namespace pal {

class LogWindowCore;
class Session;

class Form1 {
public:
    explicit Form1(const Session &session) : m_session(session) {}

    // Makes a logging window known; it replaces the earlier one of its kind.
    void setLoggingWindow(LogWindowCore *window);
    // The window chosen by OutOfState, or nullptr while it does not exist.
    LogWindowCore *loggingWindow() const;

    // The radio's frequency in MHz and its mode ("PH", "CW", "AM", "FM" or
    // empty). Calls made while the window does not exist are dropped.
    void BandFreqConversion(float &frequencyValue);
    void ModeSelection(QString &strMode);

private:
    const Session &m_session;
    QPointer<LogWindowCore> m_outfrm;
    QPointer<LogWindowCore> m_infrm;
};

} // namespace pal
