#include "app/program.h"

#include "logwindow/ui/log_window_base.h"
#include "logwindow/ui/show_logging_window.h"
#include "platform/devices.h"
#include "shell/session.h"

namespace pal {

namespace {
StationKind stationKind(const Session &s)
{
    return s.prefs.OutOfState != 0 ? StationKind::OutOfState : StationKind::InState;
}
} // namespace

Program::Program(Session &s, Devices &d, KeyLineFactory *keyLines)
    : session(s),
      devices(d),
      keyers(s.keyer),
      form1(s.prefs),
      ports(s.registry),
      cw(s.keyer, keyLines ? *keyLines : noKeyLines, ports, d.scheduler(), s.dialogs),
      voice(s.keyer, d, keyLines ? *keyLines : noKeyLines, ports, s.dialogs, s.folders.WorkDir),
      m_desk(s, stationKind(s)),
      services(s, m_desk, cw, voice, d.scheduler(), roverCounties),
      rig(d, s.dialogs, s.registry, s.folders.WorkDir, rigLinks()),
      cwWindows(s, d, ports, cw),
      spotting(s, d, [this]() -> RigTuner * { return &rig; })
{
    services.setSpotting(&spotting);
    // One keying device open at a time: the CW line and push-to-talk close
    // each other's port before they open their own.
    cw.setBeforeLineOpens([this] { voice.closePttPort(); });
    voice.setBeforePttOpens([this] {
        if (cw.wkVersion() != 0)
            cwWindows.winKey.close();
        cw.closeLine();
    });
    cwWindows.closeVoicePort = [this] { voice.closePttPort(); };
    services.setVoice(&voice);
    // A push-to-talk port that does not open: the voice keyer settings come up.
    QObject::connect(&voice, &VoiceKeyer::portInvalid, [this] { services.show(ToolWindow::PhoneFrm); });
    cw.setTarget(&form1);
    cw.setCountyAbbreviator([&s](const QString &county) { return AbbreviateCounty(s.counties, county); });
    // A keying port that does not open: the CW keyer settings come up so that
    // the operator can choose another.
    QObject::connect(&cw, &CwEngine::portInvalid, [this] { services.show(ToolWindow::CWFrm); });
    services.setRig(&rig);
    services.setCwWindows(&cwWindows);
}

RigController::Links Program::rigLinks()
{
    RigController::Links links;
    // The radio's band and mode go to the contest, whichever window is open.
    links.BandFreqConversion = [this](float &f) { m_desk.BandFreqConversion(f); };
    links.ModeSelection = [this](QString &m) { m_desk.ModeSelection(m); };
    links.SavePref = [this] { session.SaveQsoPrefs(); };
    links.storedRigType = [this] { return session.prefs.RigType; };
    links.setStoredRigType = [this](const QString &type) { session.prefs.RigType = type; };
    return links;
}

Program::~Program() { delete m_window.data(); }

LogWindowBase *Program::openLoggingWindow()
{
    m_window = showLoggingWindow(session, &services, [this](LogWindowBase *w) {
        services.setWindow(w);
        form1.setLoggingWindow(&w->core);
        spotting.attachSpotArea(w->spotAreaControls(), w->core);
    });
    return m_window;
}

} // namespace pal
