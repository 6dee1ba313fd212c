#include "app/cw_keyer_windows.h"

#include "keying/cw_engine.h"
#include "keying/ui/cw_frm.h"
#include "keying/ui/frm_code_practice.h"
#include "keying/ui/frm_win_key.h"
#include "shell/session.h"

namespace pal {

CwKeyerWindows::CwKeyerWindows(Session &session, Devices &devices, const PortMap &ports, CwEngine &engine)
    : winKeyer(devices, ports),
      winKey(winKeyer, session.keyer, session.dialogs, session.folders.UserDataDir),
      setup(session.keyer, session.registry, session.dialogs, session.folders.WorkDir),
      m_session(session),
      m_engine(engine)
{
    winKey.ownCall = [&session] { return session.prefs.Station.OwnCall; };
    winKey.clearCwBuffer = [&engine] { engine.clearCwBuffer(); };
    winKey.closeOtherPorts = [this] {
        if (closeVoicePort)
            closeVoicePort();
        m_engine.closeLine();
    };
    engine.setWinKeyer(&winKey);
    setup.setEngine(&engine);
    setup.setWinKey(&winKey);
    QObject::connect(&setup, &CwKeyerSetup::winKeyChosen, &setup, [this] { loadWinKey(); });
    // The window's load: timing method and loop count; the WinKey option read
    // from CW.txt loads the WinKeyer window.
    setup.load();
}

CwKeyerWindows::~CwKeyerWindows()
{
    delete m_winKeyWindow.data();
    delete m_cwFrm.data();
    winKey.unload();
}

CWFrm *CwKeyerWindows::cwFrm() const { return m_cwFrm.data(); }

frmWinKey *CwKeyerWindows::winKeyWindow() const { return m_winKeyWindow.data(); }

CWFrm *CwKeyerWindows::makeCwFrm()
{
    if (!m_cwFrm) {
        m_cwFrm = new CWFrm(setup);
        m_cwFrm->openWinKey = [this] { showWinKey(); };
        // "Send Code Practice": the practice window, modal over the settings;
        // what it left to send goes when it closes.
        m_cwFrm->openCodePractice = [this] {
            frmCodePractice practice(m_engine, m_cwFrm);
            practice.exec();
            m_engine.clearCwBuffer();
        };
    }
    return m_cwFrm;
}

void CwKeyerWindows::showCwFrm(bool modal)
{
    CWFrm *w = makeCwFrm();
    w->refresh();
    // Already up (the port check of the engine while the operator edits).
    if (modal && w->isVisible()) {
        w->raise();
        return;
    }
    if (modal) {
        w->exec();
        return;
    }
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

void CwKeyerWindows::loadWinKey()
{
    if (!m_winKeyWindow)
        m_winKeyWindow = new frmWinKey(winKey, m_session.keyer.cw.Speed, m_session.dialogs);
}

void CwKeyerWindows::showWinKey()
{
    loadWinKey();
    m_winKeyWindow->exec();
}

void CwKeyerWindows::unloadWinKey()
{
    delete m_winKeyWindow.data();
}

} // namespace pal
