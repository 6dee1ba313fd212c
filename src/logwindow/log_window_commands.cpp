// The logging window's keyboard commands and the menu commands that do more
// than open a window.

#include "logwindow/log_window_core.h"

#include "shell/adif_export.h"
#include "shell/archive.h"
#include "shell/session.h"

#include <optional>

namespace pal {

namespace {

constexpr int ShiftCtrl = 2;

// The Ctrl shortcuts and the windows they open.
std::optional<ToolWindow> shortcutWindow(int keyCode)
{
    switch (keyCode) {
    case 'B': return ToolWindow::SpectrumMap;
    case 'C':
    case 'S': return ToolWindow::CWFrm;
    case 'D': return ToolWindow::PacketSpotfrm;
    case 'F': return ToolWindow::frmBandPlan;
    case 'G': return ToolWindow::frmRigTune;
    case 'P': return ToolWindow::PhoneFrm;
    case 'R': return ToolWindow::RigControlfrm;
    default: return std::nullopt;
    }
}

} // namespace

void LogWindowCore::Form_KeyDown(int &KeyCode, int Shift)
{
    CwKeyerPort &keyer = cwKeyer();
    VoiceKeyerPort &voice = voiceKeyer();
    if (Shift == ShiftCtrl) {
        // The character a Ctrl combination makes never reaches a field.
        m_entry.skipNextKey = 1;
        if (const auto window = shortcutWindow(KeyCode)) {
            KeyCode = 0;
            services().showFromShortcut(*window);
            return;
        }
    }

    // Any other key stops a repeating F1 message.
    if (keyer.cwRepeatOn()) {
        if (keyer.wkVersion() != 0)
            keyer.wkClearBuf();
        keyer.clearCwBuffer();
        keyer.endCwRepeat();
    }
    if (voice.phoneRepeatOn())
        voice.endPhoneRepeat();

    const QString &mode = session.station().CurrentMode;
    if (mode.compare(QLatin1String("PH"), Qt::CaseInsensitive) == 0) {
        if (KeyCode == KeyF10)
            KeyCode = 0;
        else if (KeyCode >= KeyF1 && KeyCode <= KeyF9)
            voice.fKeyPhone(KeyCode);
    } else if (mode.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0 && keyer.cwKeyingOption() != 0) {
        if (KeyCode == KeyDown || KeyCode == KeyUp) {
            if (KeyCode == KeyDown)
                keyer.cwSpeedDown();
            else
                keyer.cwSpeedUp();
            view.lblDialog = keyer.cwSpeedText() + QStringLiteral(" WPM");
            changed(Dialog);
            KeyCode = 0;
        } else if (KeyCode >= KeyF1 && KeyCode <= KeyF12) {
            if (KeyCode == KeyF10)
                KeyCode = KeyF10ToKeyer;
            if (KeyCode == KeyF12)
                toggleKeyboardCw();
            else
                keyer.fKeyCw(KeyCode);
        }
    }
}

void LogWindowCore::toggleKeyboardCw()
{
    const bool on = !cwKeyer().keyboardCwMode();
    cwKeyer().setKeyboardCwMode(on);
    if (on) {
        view.lblDialog = inState() ? QStringLiteral("Press F12 to exit keyboard CW mode.")
                                   : QStringLiteral("Keyboard CW mode is ON!  Press F12 to exit.");
    } else {
        view.lblDialog.clear();
    }
    view.dialogKeyboardCw = on;
    changed(Dialog);
}

void LogWindowCore::mnuArchive_Click() { ArchiveLog(session); }

void LogWindowCore::mnuRestore_Click()
{
    if (RestoreLog(session).reloadNeeded)
        ReloadAndRecount();
}

void LogWindowCore::mnuexportADIF_Click() { ExportAdif(session); }

void LogWindowCore::mnuDXSpotting_Click()
{
    session.SaveQsoPrefs();
    services().show(ToolWindow::PacketSpotfrm);
}

void LogWindowCore::mnuListPrevious_Click()
{
    view.listPreviousChecked = !view.listPreviousChecked;
    session.prefs.ListPrevious = view.listPreviousChecked ? 1 : 0;
    changed(Captions);
    session.SaveQsoPrefs();
}

void LogWindowCore::mnuChangeCounty_Click()
{
    services().show(ToolWindow::frmCountyChange);
    session.SaveQsoPrefs();
    view.Label25 = session.station().OwnCounty;
    Label25_Change();
    changed(Captions);
}

// The keyers read the county sent through the keyer snapshot.
void LogWindowCore::Label25_Change() {}

} // namespace pal
