/*
 * Wires the program together. The constructor hands Startup a callback that, once setup yields a
 * Session, makes the Program and opens the logging window, and only then makes the ExitKeeper.
 * closeOnStopSignals routes stop signals and a session's quit request into one StopClose, whose
 * finish runs the stop handler's end and then leaves the event loop with status 0. Both the keeper
 * and the session end test for the shown logging window through shownLoggingWindow.
 */
#include "app/app.h"

#include "app/session_end.h"
#include "app/stop_close.h"
#include "platform/devices/stop_handler.h"
#include "shell/session.h"

#include <QCoreApplication>

namespace pal {

// m_dialogs is declared before m_startup, so the stoppable wrapper is built before Startup
// receives it.
App::App(QString workDir, FolderBases bases, Dialogs &dialogs, const Clock &clock, QObject *parent)
    : QObject(parent),
      m_dialogs(dialogs),
      m_startup(std::move(workDir), std::move(bases), m_dialogs, clock,
                [this](Session &session) {
                    m_program = std::make_unique<Program>(session, m_devices, &m_keyLines);
                    m_program->openLoggingWindow();
                    // Made once the start-up has used what the keeper uses
                    // (see exit_keeper.h).
                    m_exitKeeper = std::make_unique<ExitKeeper>([this] {
                        // An exit while no logging window is shown keeps nothing.
                        if (LogWindowBase *window = shownLoggingWindow())
                            window->core.keepWithoutClose();
                    });
                })
{
}

LogWindowBase *App::shownLoggingWindow() const
{
    LogWindowBase *window = m_program ? m_program->loggingWindow() : nullptr;
    // A logging window that exists but is hidden counts as none.
    return window && window->isVisible() ? window : nullptr;
}

App::~App() = default;

void App::closeOnStopSignals(unsigned limitSeconds)
{
    // A repeated call keeps the first wiring and its time limit.
    if (m_stopNotice)
        return;
    m_stopClose = std::make_unique<StopClose>(
        m_dialogs, [this]() -> LogWindowBase * { return m_program ? m_program->loggingWindow() : nullptr; },
        [] {
            // Runs before the loop is told to exit; App's comment has it end the program by the
            // signal once the loop has returned and the parts are gone.
            stophandler::endIfReceived();
            QCoreApplication::exit(0);
        });
    m_stopNotice = std::make_unique<StopNotice>(limitSeconds);
    connect(m_stopNotice.get(), &StopNotice::stopRequested, m_stopClose.get(), &StopClose::begin);
    // A session's quit request goes through StopClose::begin only while the logging window is
    // shown, the same path a stop signal takes.
    m_sessionEnd = std::make_unique<SessionEnd>([this] { return shownLoggingWindow() != nullptr; },
                                                [this] { m_stopClose->begin(); });
}

} // namespace pal
