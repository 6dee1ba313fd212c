#pragma once
// The composition root: the real devices, the start-up, and from the end of
// the setup on the program's long-lived parts with the logging window.

#include "app/program.h"
#include "platform/devices/key_lines.h"
#include "platform/devices/qt_devices.h"
#include "shell/ui/startup.h"

#include <QObject>
#include <memory>

namespace pal {

class Clock;
class Dialogs;

class App : public QObject {
    Q_OBJECT
public:
    App(QString workDir, FolderBases bases, Dialogs &dialogs, const Clock &clock, QObject *parent = nullptr);
    ~App() override;

    // Shows the logo; the setup and the logging window follow.
    void start() { m_startup.start(); }

    Startup &startup() { return m_startup; }
    // The program's parts, from the setup's Done on.
    Program *program() const { return m_program.get(); }

private:
    QtDevices m_devices;
    RealKeyLineFactory m_keyLines;
    Startup m_startup;
    std::unique_ptr<Program> m_program;
};

} // namespace pal
