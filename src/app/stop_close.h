#pragma once
// How the program ends when a stop signal (SIGINT, SIGTERM, SIGHUP: Ctrl+C,
// a logout, a shutdown) has come: as the operator's close of the logging
// window ends it, with nothing that waits for the operator.
//
// At the signal the dialogs stop asking (every question takes the answer
// that loses nothing), and every modal window and menu still open is
// cancelled. Once they have returned to the program's event loop, the
// logging window closes through its own close (the tool windows unloaded,
// the log backed up, a running operating time saved), which CW being sent
// does not refuse; without a logging window (start-up, setup) the program
// just ends. Each step is tried again on a short timer until the event loop
// has ended, so that a modal window opened meanwhile, or an event loop not
// yet running when the signal came, does not hold the end up.

#include <QObject>
#include <QTimer>

#include <functional>

namespace pal {

class LogWindowBase;
class StoppableDialogs;

class StopClose : public QObject {
    Q_OBJECT
public:
    // `window` gives the logging window while it is open, else null.
    StopClose(StoppableDialogs &dialogs, std::function<LogWindowBase *()> window, QObject *parent = nullptr);

    // The signal has come: the end begins.
    void begin();
    bool begun() const { return m_begun; }

private:
    void step();

    StoppableDialogs &m_dialogs;
    std::function<LogWindowBase *()> m_window;
    QTimer m_steps;
    bool m_begun = false;
    bool m_windowClosed = false;
};

} // namespace pal
