#pragma once
// The CW keyer's settings window and the WinKeyer with its window, for the
// whole run: the WinKeyer device, the logic of both windows, and the windows
// themselves, made when first needed. The CW engine sends through the
// WinKeyer on the WinKey option.

#include "keying/cw_keyer_setup.h"
#include "keying/winkey_setup.h"
#include "keying/winkeyer.h"

#include <QPointer>
#include <functional>

namespace pal {

class CWFrm;
class CwEngine;
class Devices;
class PortMap;
class Session;
class frmWinKey;

class CwKeyerWindows {
public:
    CwKeyerWindows(Session &session, Devices &devices, const PortMap &ports, CwEngine &engine);
    ~CwKeyerWindows();
    CwKeyerWindows(const CwKeyerWindows &) = delete;
    CwKeyerWindows &operator=(const CwKeyerWindows &) = delete;

    // Closes the voice keyer's push-to-talk port before the WinKeyer opens.
    std::function<void()> closeVoicePort;

    // The CW keyer settings window: modal (the menu item), or modeless and
    // restored when minimised (Ctrl+C, Ctrl+S).
    void showCwFrm(bool modal);
    // The WinKeyer window: loaded without showing (the WinKey option), shown
    // modally (Configure Winkey), unloaded (the keyer closes).
    void loadWinKey();
    void showWinKey();
    void unloadWinKey();

    CWFrm *cwFrm() const;
    frmWinKey *winKeyWindow() const;

    WinKeyer winKeyer;
    WinKeySetup winKey;
    CwKeyerSetup setup;

private:
    CWFrm *makeCwFrm();

    Session &m_session;
    CwEngine &m_engine;
    QPointer<CWFrm> m_cwFrm;
    QPointer<frmWinKey> m_winKeyWindow;
};

} // namespace pal
