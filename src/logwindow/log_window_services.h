#pragma once
// What the logging window asks of the program's other windows: the keyers,
// the rig interface, the spot windows, the editors and reports. Each of them
// fills in its part; until then the default does nothing, so a menu item
// whose window does not exist yet is simply inert.

namespace pal {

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
    ColorDialog,
};

class LogWindowServices {
public:
    virtual ~LogWindowServices() = default;

    // Shows a tool window as its menu item or key does.
    virtual void show(ToolWindow) {}
    // Closes and releases a tool window if it is open.
    virtual void unload(ToolWindow) {}
    // Starts rig polling with the stored rig settings.
    virtual void startRigPolling() {}
    // The CW keyer's text still to send, and whether it is keying a line now.
    virtual void clearCwBuffer() {}
    virtual bool cwSending() const { return false; }
};

} // namespace pal
