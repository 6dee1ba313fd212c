#pragma once
// The logging window's way to the program's other windows and to the keyer
// state: the county tools, the rate graph and the submission dialog are
// opened here; the keyer keys read and change the keyer settings of the
// session. Windows that do not exist in this program stay inert.

#include "logwindow/log_window_services.h"

#include <QPointer>

namespace pal {

class LogWindowBase;
class Session;
class frmCountyChangeRover;

class ProgramServices : public LogWindowServices {
public:
    explicit ProgramServices(Session &session);
    ~ProgramServices() override;

    void setWindow(LogWindowBase *window) { m_window = window; }

    void show(ToolWindow w) override;
    void unload(ToolWindow w) override;

    void clearCwBuffer() override;
    void appendToCwBuffer(QChar c) override;
    bool removeLastCwChar() override;
    bool cwSending() const override;
    int cwKeyingOption() const override;
    void cwSpeedUp() override { stepSpeed(+1); }
    void cwSpeedDown() override { stepSpeed(-1); }
    QString cwSpeedText() const override;
    bool keyboardCwMode() const override;
    void setKeyboardCwMode(bool on) override;
    bool cwRepeatOn() const override;
    void endCwRepeat() override;
    bool phoneRepeatOn() const override;
    void endPhoneRepeat() override;
    int wkVersion() const override;

private:
    void stepSpeed(int delta);

    Session &m_session;
    QPointer<LogWindowBase> m_window;
    // The single rover window, kept while the logging window (its parent) lives.
    QPointer<frmCountyChangeRover> m_rover;
};

} // namespace pal
