#pragma once
// The program's start-up: records the working folder, shows the logo, makes
// the user folders, loads the shared preferences and opens the station
// setup; the setup's Done hands over to the logging window.

#include "shell/folders.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace pal {

class Clock;
class Dialogs;
class LogoWindow;
class Session;
class StationSetupWindow;

class Startup : public QObject {
    Q_OBJECT
public:
    // Opens the logging window that suits session.prefs.OutOfState.
    using OpenLoggingWindow = std::function<void(Session &)>;

    Startup(QString workDir, FolderBases bases, Dialogs &dialogs, const Clock &clock,
            OpenLoggingWindow openLoggingWindow, QObject *parent = nullptr);
    ~Startup() override;

    // Records the working folder and shows the logo; the rest follows when
    // the logo closes (its timer or a click), without blocking the window
    // system meanwhile.
    void start();

    const QString &workDir() const { return m_workDir; }
    // The run's shared state, from the moment the folders are known.
    Session *session() const { return m_session.get(); }
    LogoWindow *logoWindow() const;
    StationSetupWindow *setupWindow() const;

    static QString splashPath(const FolderBases &bases, Dialogs &dialogs);

signals:
    void setupShown();
    void loggingWindowOpened();
    // The setup window was closed without Done: the program ends.
    void abandoned();

private:
    void afterLogo();

    QString m_workDir;
    FolderBases m_bases;
    Dialogs &m_dialogs;
    const Clock &m_clock;
    OpenLoggingWindow m_openLoggingWindow;
    std::unique_ptr<Session> m_session;
    QPointer<LogoWindow> m_logo;
    QPointer<StationSetupWindow> m_setup;
};

} // namespace pal
