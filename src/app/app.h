#pragma once
// The composition root: the real devices, the start-up, and from the end of
// the setup on the program's long-lived parts with the logging window.

#include "app/exit_keeper.h"
#include "app/program.h"
#include "platform/devices/key_lines.h"
#include "platform/devices/qt_devices.h"
#include "platform/devices/stop_notice.h"
#include "platform/stoppable_dialogs.h"
#include "shell/ui/startup.h"

#include <QObject>
#include <memory>

namespace pal {

class Clock;
class Dialogs;
class SessionEnd;
class StopClose;

class App : public QObject {
    Q_OBJECT
public:
    App(QString workDir, FolderBases bases, Dialogs &dialogs, const Clock &clock, QObject *parent = nullptr);
    ~App() override;

    // Shows the logo; the setup and the logging window follow.
    void start() { m_startup.start(); }

    // From now on a stop signal (SIGINT, SIGTERM, SIGHUP) ends the program
    // as the logging window's close does (stop_close.h), or the signal ends
    // it after `limitSeconds`. When the event loop has returned and the
    // program's parts are gone, stophandler::endIfReceived() ends it by the
    // signal. A session's request to quit while the logging window is open
    // (session_end.h) ends it the same way.
    void closeOnStopSignals(unsigned limitSeconds = StopNotice::DefaultTimeLimitSeconds);

    Startup &startup() { return m_startup; }
    // The program's parts, from the setup's Done on.
    Program *program() const { return m_program.get(); }

private:
    // The logging window while it is shown, else null.
    LogWindowBase *shownLoggingWindow() const;

    // Declared first, gone last: a stop signal while the parts below go
    // still finds the program listening, and ends it once they are gone.
    std::unique_ptr<StopNotice> m_stopNotice;
    std::unique_ptr<StopClose> m_stopClose;
    std::unique_ptr<SessionEnd> m_sessionEnd;
    StoppableDialogs m_dialogs;
    QtDevices m_devices;
    RealKeyLineFactory m_keyLines;
    Startup m_startup;
    std::unique_ptr<Program> m_program;
    // An exit without the close (the display lost) keeps what the logging
    // window's close keeps, while the program's parts are there.
    std::unique_ptr<ExitKeeper> m_exitKeeper;
};

} // namespace pal
