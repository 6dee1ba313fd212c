#include "app/app.h"

#include "shell/session.h"

namespace pal {

App::App(QString workDir, FolderBases bases, Dialogs &dialogs, const Clock &clock, QObject *parent)
    : QObject(parent),
      m_startup(std::move(workDir), std::move(bases), dialogs, clock,
                [this](Session &session) {
                    m_program = std::make_unique<Program>(session, m_devices, &m_keyLines);
                    m_program->openLoggingWindow();
                })
{
}

App::~App() = default;

} // namespace pal
