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
// does not refuse. Each step is tried again on a short timer until the event
// loop has ended, so that a modal window opened meanwhile, or an event loop
// not yet running when the signal came, does not hold the end up.
//
// Before the logging window is open (the logo, the setup window and its
// questions, the questions of the logging window's load) there is nothing to
// keep: the program ends at once, from within whatever question or window is
// open, and the start-up goes no further (no log loaded or erased, no port
// opened). What the start-up wrote was written whole before its event loop
// ran again.

#include <QObject>
#include <QTimer>

#include <functional>

namespace pal {

class LogWindowBase;
class StoppableDialogs;

class StopClose : public QObject {
    Q_OBJECT
public:
    // `window` gives the logging window while it is open, else null;
    // `endAtOnce` ends the program where no logging window is open (by the
    // signal that came).
    StopClose(StoppableDialogs &dialogs, std::function<LogWindowBase *()> window, std::function<void()> endAtOnce,
              QObject *parent = nullptr);

    // The signal has come: the end begins.
    void begin();
    bool begun() const { return m_begun; }

private:
    void step();

    StoppableDialogs &m_dialogs;
    std::function<LogWindowBase *()> m_window;
    std::function<void()> m_endAtOnce;
    QTimer m_steps;
    bool m_begun = false;
    bool m_windowClosed = false;
};

} // namespace pal
