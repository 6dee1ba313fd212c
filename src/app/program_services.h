#pragma once
// The window router: the logging window's way to the program's tool windows,
// the keyers' ports, the scheduler and the rover's county line. The county
// tools, the rate graph and the submission dialog open here; windows that do
// not exist in this program stay inert.

#include "logwindow/log_window_services.h"

#include <QPointer>

namespace pal {

class CwKeyerWindows;
class LogWindowBase;
class RigControlfrm;
class RigController;
class Session;
class frmCountyChangeRover;
class BlindFrm;
class PhoneFrm;
class VoiceKeyer;
class SpotSystem;

class ProgramServices : public LogWindowServices {
public:
    ProgramServices(Session &session, ContestDesk &desk, CwKeyerPort &cw, VoiceKeyerPort &voice,
                    Scheduler &scheduler, RoverCountyList &roverCounties);
    ~ProgramServices() override;

    void setWindow(LogWindowBase *window) { m_window = window; }
    // The spotting subsystem whose source window the DX spotting item opens.
    void setSpotting(SpotSystem *spotting) { m_spotting = spotting; }
    void setRig(RigController *rig) { m_rig = rig; }
    void setCwWindows(CwKeyerWindows *windows) { m_cwWindows = windows; }
    // The rig window, made on first use and kept (hidden) after.
    RigControlfrm *rigWindow();

    void setVoice(VoiceKeyer *voice) { m_voiceKeyer = voice; }

    void show(ToolWindow w) override;
    void showFromShortcut(ToolWindow w) override;
    void unload(ToolWindow w) override;
    void startRigPolling() override;

    CwKeyerPort &cwKeyer() override { return m_cw; }
    VoiceKeyerPort &voiceKeyer() override { return m_voice; }
    Scheduler &scheduler() override { return m_scheduler; }
    const RoverCountyList &roverCounties() const override { return m_roverCounties; }
    ContestDesk &contestDesk() override { return m_desk; }

private:
    Session &m_session;
    ContestDesk &m_desk;
    CwKeyerPort &m_cw;
    VoiceKeyerPort &m_voice;
    Scheduler &m_scheduler;
    RoverCountyList &m_roverCounties;
    QPointer<LogWindowBase> m_window;
    SpotSystem *m_spotting = nullptr;
    // The single rover window, kept while the logging window (its parent) lives.
    QPointer<frmCountyChangeRover> m_rover;
    // The voice keyer's windows, made on first use and kept for the run.
    VoiceKeyer *m_voiceKeyer = nullptr;
    QPointer<PhoneFrm> m_phone;
    QPointer<BlindFrm> m_blind;
    PhoneFrm *phoneWindow();
    RigController *m_rig = nullptr;
    CwKeyerWindows *m_cwWindows = nullptr;
    QPointer<RigControlfrm> m_rigWindow;
};

} // namespace pal
