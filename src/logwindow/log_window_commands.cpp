// The logging window's keyboard commands (see WindowKeys) and the menu
// commands that do more than open a window.

#include "logwindow/log_window_core.h"

#include "shell/adif_export.h"
#include "shell/archive.h"
#include "shell/session.h"

namespace pal {

void LogWindowCore::Form_KeyDown(int &KeyCode, int Shift)
{
    // The result names what the key changed on the dialog line; Nothing leaves the window as it
    // is.
    switch (m_keys.keyDown(KeyCode, Shift, m_entry.skipNextKey)) {
    case WindowKeys::Shown::Nothing: break;
    case WindowKeys::Shown::CwSpeed:
        view.lblDialog = cwKeyer().cwSpeedText() + QStringLiteral(" WPM");
        changed(Dialog);
        break;
    case WindowKeys::Shown::KeyboardCw: showKeyboardCw(); break;
    }
}

int LogWindowCore::Form_KeyPress(int KeyAscii)
{
    const int key = m_keys.preview(KeyAscii, m_entry.skipNextKey);
    // ClearEntry means the key empties the entry line; 0 then tells the caller nothing is left to
    // type.
    if (key != WindowKeys::ClearEntry)
        return key;
    ClearEntry();
    return 0;
}

void LogWindowCore::showKeyboardCw()
{
    const bool on = cwKeyer().keyboardCwMode();
    // The two texts differ only by window kind; with the mode off, the dialog line is cleared.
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
    // Reloads and recounts only when the restore reports it is needed.
    if (RestoreLog(session).reloadNeeded)
        ReloadAndRecount();
}

void LogWindowCore::mnuexportADIF_Click() { ExportAdif(session); }

void LogWindowCore::mnuDXSpotting_Click()
{
    // The QSO preferences are saved before the spotting window opens.
    session.SaveQsoPrefs();
    services().show(ToolWindow::PacketSpotfrm);
}

void LogWindowCore::mnuListPrevious_Click()
{
    // The check mark is stored as 1 or 0 and saved at once.
    view.listPreviousChecked = !view.listPreviousChecked;
    session.prefs.ListPrevious = view.listPreviousChecked ? 1 : 0;
    changed(Captions);
    session.SaveQsoPrefs();
}

void LogWindowCore::mnuChangeCounty_Click()
{
    services().show(ToolWindow::frmCountyChange);
    session.SaveQsoPrefs();
    // After the county window is shown, the county sent is read back from the station record.
    view.Label25 = session.station().OwnCounty;
    Label25_Change();
    changed(Captions);
}

// The keyers read the county sent through the keyer snapshot.
void LogWindowCore::Label25_Change() {}

} // namespace pal
