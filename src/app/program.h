#pragma once
// What lives from the end of the setup to the end of the run, wired in one
// place: the keyers' ports, the rover's county line, the dispatcher Form1,
// the window router, the rig link, and the logging window they serve.

#include "app/cw_keyer_wiring.h"
#include "app/cw_keyer_windows.h"
#include "app/program_services.h"
#include "keying/cw_engine.h"
#include "keying/keyer_state.h"
#include "keying/voice_keyer.h"
#include "platform/port_map.h"
#include "logwindow/ui/log_window_base.h"
#include "records/county_tools.h"
#include "rig/rig_controller.h"
#include "app/form1.h"
#include "app/spot_system.h"
#include "contest/contest_desk.h"

#include <QPointer>

namespace pal {

class Devices;
class Session;

class Program {
public:
    // `keyLines` makes the CW keying lines; without it no line opens.
    Program(Session &session, Devices &devices, KeyLineFactory *keyLines = nullptr);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Session &session;
    Devices &devices;
    // The keyers' state behind the CW and voice ports.
    KeyerStatePorts keyers;
    // The counties of a rover's county line; entry 0 is the county sent.
    RoverCountyList roverCounties;
    // Hands rig, spot and keyer calls to the logging window in use.
    Form1 form1;
    // CW: the keying lines, the port map and the engine, which reaches the
    // logging window in use through Form1.
    NoKeyLines noKeyLines;
    PortMap ports;
    CwEngine cw;
    // The voice keyer: messages with push-to-talk, and the navigation prompts.
    VoiceKeyer voice;
private:
    ContestDesk m_desk;

public:
    // The logging window's way to the tool windows and the keyers.
    ProgramServices services;
    // The CAT link to the radio, polling whether or not its window is shown.
    RigController rig;
    // The CW keyer settings window, the WinKeyer and its window.
    CwKeyerWindows cwWindows;
    // DX spots: the sources, the ring and the spot source window; a click on
    // a spot tunes the radio through the rig link.
    SpotSystem spotting;

    // The contest of the run: the checks, the dupe test, the write and the
    // score of every contact, the band and mode the radio sets.
    ContestDesk &desk() { return m_desk; }

    // Opens the logging window that suits the station (its load asks about
    // the log before it shows) and makes it the router's window.
    LogWindowBase *openLoggingWindow();
    // The logging window once its load is done; null before and after.
    LogWindowBase *loggingWindow() const { return m_window; }

private:
    RigController::Links rigLinks();
    // Closed before the parts it uses go.
    QPointer<LogWindowBase> m_window;
};

} // namespace pal
