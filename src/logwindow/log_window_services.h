#pragma once
// What the logging window asks of the rest of the program: its tool windows,
// rig polling, the keyers' ports, the scheduler, the rover's county line and
// the contest desk.
// Each of them fills in its part; until then the default does nothing, so a
// menu item whose window does not exist yet is simply inert. The desk has no
// default: every window works at one.

#include "keying/keyer_ports.h"
#include "platform/scheduler.h"

#include <QString>

namespace pal {

class ContestDesk;
class RoverCountyList;

enum class ToolWindow {
    // unloaded with the logging window, in this order
    PhoneFrm,
    CWFrm,
    BlindFrm,
    PacketSpotfrm,
    SpectrumMap,
    RigControlfrm,
    Form1,
    frmCountyChangeRover,
    frmWinKey,
    // opened from the menus and keys
    DECabrilloIn,
    CountyMapKM,
    GraphQSO,
    frmCountyList,
    frmBandPlan,
    frmRigTune,
    frmCountyChange,
    HelpPage,
    // the contact editors, shown modal on the record EditIndex
    DEEditOut,
    DEEditInfrm,
};

class LogWindowServices {
public:
    virtual ~LogWindowServices() = default;

    // Shows a tool window as its menu item does.
    virtual void show(ToolWindow) {}
    // Shows a tool window as its Ctrl shortcut does: the CW and voice keyer
    // settings and the spotting setup modeless and restored when minimised,
    // the others as their menu item does.
    virtual void showFromShortcut(ToolWindow w) { show(w); }
    // Closes and releases a tool window if it is open.
    virtual void unload(ToolWindow) {}
    // Starts rig polling with the stored rig settings.
    virtual void startRigPolling() {}

    // The keyers, for the window's keys; inert until the program wires them.
    virtual CwKeyerPort &cwKeyer();
    virtual VoiceKeyerPort &voiceKeyer();
    // The timers of the window's core (the dupe hold); the default never
    // fires.
    virtual Scheduler &scheduler();
    // The counties of a rover's county line; entry 0 is the county sent.
    // Empty by default.
    virtual const RoverCountyList &roverCounties() const;
    // The program's contest desk, at which the window works.
    virtual ContestDesk &contestDesk() = 0;
};

} // namespace pal
