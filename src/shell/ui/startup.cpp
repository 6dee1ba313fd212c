/*
 * Runs start-up in two steps tied by signals. start() shows the logo without blocking, and its
 * finished signal calls afterLogo, which builds the Session from the resolved folders, removes
 * interrupted writes, loads the shared preferences and shows the station setup window. The setup's
 * completed signal opens the logging window through the constructor's callback; closedWithoutDone
 * is passed on as abandoned. The Startup object owns the Session for the whole run.
 */
#include "shell/ui/startup.h"

#include "platform/files.h"
#include "shell/session.h"
#include "shell/ui/logo_window.h"
#include "shell/ui/setup_window.h"

namespace pal {

Startup::Startup(QString workDir, FolderBases bases, Dialogs &dialogs, const Clock &clock,
                 OpenLoggingWindow openLoggingWindow, QObject *parent)
    : QObject(parent),
      m_workDir(std::move(workDir)),
      m_bases(std::move(bases)),
      m_dialogs(dialogs),
      m_clock(clock),
      m_openLoggingWindow(std::move(openLoggingWindow))
{
}

Startup::~Startup()
{
    delete m_logo;
    delete m_setup;
}

LogoWindow *Startup::logoWindow() const { return m_logo; }
StationSetupWindow *Startup::setupWindow() const { return m_setup; }

QString Startup::splashPath(const FolderBases &bases, Dialogs &dialogs)
{
    const QString vendorDir = GetUserFolder(QStringLiteral("Varnholt Software"), QStringLiteral("Shared"), bases, dialogs);
    return resolveFile(resolveFile(vendorDir, QStringLiteral("Shared")), QStringLiteral("splash.jpg"));
}

void Startup::start()
{
    m_logo = new LogoWindow(splashPath(m_bases, m_dialogs));
    connect(m_logo, &QDialog::finished, this, &Startup::afterLogo);
    m_logo->open();
}

void Startup::afterLogo()
{
    // A second finished signal ends here, so the session and setup window are built only once.
    if (m_session)
        return;
    if (m_logo)
        m_logo->deleteLater();
    const Folders folders = resolveFolders(m_workDir, m_bases, m_dialogs);
    m_session = std::make_unique<Session>(folders, m_dialogs, m_clock);
    m_session->removeInterruptedWrites();
    m_session->sharedPrefs.LoadSharedPrefs(m_session->sharedPrefsPath());

    m_setup = new StationSetupWindow(*m_session);
    m_setup->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_setup, &StationSetupWindow::completed, this, [this] {
        m_openLoggingWindow(*m_session);
        emit loggingWindowOpened();
    });
    connect(m_setup, &StationSetupWindow::closedWithoutDone, this, &Startup::abandoned);
    m_setup->load();
    m_setup->show();
    emit setupShown();
}

} // namespace pal
