#include "app/program_services.h"

#include "app/cw_keyer_windows.h"
#include "logwindow/ui/log_window_base.h"
#include "records/submission.h"
#include "records/ui/county_map_km.h"
#include "records/ui/de_cabrillo_in.h"
#include "records/ui/de_edit_contact.h"
#include "records/ui/frm_county_change.h"
#include "records/ui/frm_county_list.h"
#include "records/ui/graph_qso.h"
#include "keying/ui/blind_frm.h"
#include "keying/ui/phone_frm.h"
#include "platform/devices/tty_serial_port.h"
#include "rig/rig_controller.h"
#include "rig/ui/frm_band_plan.h"
#include "rig/ui/frm_frequency_test.h"
#include "rig/ui/frm_rig_tune.h"
#include "rig/ui/rig_controlfrm.h"
#include "shell/session.h"
#include "app/spot_system.h"

#include <cmath>

namespace pal {

ProgramServices::ProgramServices(Session &session, ContestDesk &desk, CwKeyerPort &cw, VoiceKeyerPort &voice,
                                 Scheduler &scheduler, RoverCountyList &roverCounties)
    : m_session(session),
      m_desk(desk),
      m_cw(cw),
      m_voice(voice),
      m_scheduler(scheduler),
      m_roverCounties(roverCounties)
{
}

ProgramServices::~ProgramServices() { delete m_rigWindow.data(); }

RigControlfrm *ProgramServices::rigWindow()
{
    if (!m_rig)
        return nullptr;
    if (!m_rigWindow) {
        m_rigWindow = new RigControlfrm(*m_rig, m_session.dialogs);
        m_rigWindow->presentPorts = [] { return TtySerialPort::presentPorts(); };
        // "Change Frequency" while polling: the command test window, modal
        // over the rig window and made afresh each time.
        m_rigWindow->openFrequencyTest = [this] {
            frmFrequencyTest test(*m_rig, m_rigWindow);
            test.exec();
        };
    }
    return m_rigWindow;
}

void ProgramServices::startRigPolling()
{
    if (!m_rig)
        return;
    rigWindow(); // the window exists from the first use of rig control on
    m_rig->Command1_Click();
}

void ProgramServices::showFromShortcut(ToolWindow w)
{
    // Ctrl+C and Ctrl+S: the CW keyer settings modeless, restored.
    if (w == ToolWindow::CWFrm && m_cwWindows) {
        m_cwWindows->showCwFrm(false);
        return;
    }
    // Ctrl+P: the voice keyer settings without holding up the logging window.
    if (w == ToolWindow::PhoneFrm) {
        if (PhoneFrm *phone = phoneWindow()) {
            if (!phone->isVisible())
                phone->refresh();
            phone->showNormal();
            phone->raise();
        }
        return;
    }
    show(w);
}

void ProgramServices::show(ToolWindow w)
{
    if (m_cwWindows && (w == ToolWindow::CWFrm || w == ToolWindow::frmWinKey)) {
        if (w == ToolWindow::CWFrm)
            m_cwWindows->showCwFrm(true);
        else
            m_cwWindows->showWinKey();
        return;
    }
    LogWindowBase *window = m_window.data();
    if (!window)
        return;
    LogWindowCore &core = window->core;
    switch (w) {
    case ToolWindow::RigControlfrm:
        if (RigControlfrm *rig = rigWindow()) {
            rig->show();
            rig->raise();
            rig->activateWindow();
        }
        break;
    case ToolWindow::frmRigTune: {
        if (!m_rig)
            break;
        rigWindow(); // tuning goes through the rig window's controller
        frmRigTune tune(*m_rig, m_scheduler, [this] { return m_session.prefs.RigType; }, window);
        tune.exec();
        break;
    }
    case ToolWindow::frmBandPlan: {
        frmBandPlan chart(m_session.folders.WorkDir, m_session.dialogs, window);
        chart.exec();
        break;
    }
    case ToolWindow::DECabrilloIn:
        // The file's multipliers are counted from the log, whatever the
        // window's lists show.
        ShowSummarySheet(m_session, LogMultipliers(m_session), window);
        break;
    case ToolWindow::CountyMapKM: {
        CountyMapKM map(m_session, core.view.workedCounties, window);
        map.exec();
        break;
    }
    case ToolWindow::GraphQSO: {
        GraphQSO graph(m_session, window);
        graph.exec();
        break;
    }
    case ToolWindow::frmCountyList: {
        // The county replaces the field's whole text, as code sets it: the
        // field's own length limit is for typing.
        frmCountyList list(
            m_session,
            [&core](const QString &county) {
                LogWindowCore::FieldFill fill;
                fill.setSec = true;
                fill.txtSec = county;
                core.applyFieldFill(fill);
            },
            window);
        list.exec();
        break;
    }
    case ToolWindow::frmCountyChange: {
        if (!m_rover)
            m_rover = new frmCountyChangeRover(m_session, m_roverCounties, window);
        frmCountyChange change(m_session, *m_rover, window);
        change.exec();
        break;
    }
    case ToolWindow::DEEditOut:
    case ToolWindow::DEEditInfrm:
        // "Delete Dupe" deletes the record being edited, the list's selected row.
        if (ShowContactEditor(m_session, core.variant, int(std::lround(core.editIndex())), window))
            core.cmdDelete_Click();
        break;
    case ToolWindow::PhoneFrm:
        if (PhoneFrm *phone = phoneWindow(); phone && !phone->isVisible()) {
            phone->refresh();
            phone->exec();
        }
        break;
    case ToolWindow::BlindFrm:
        if (!m_voiceKeyer)
            break;
        if (!m_blind)
            m_blind = new BlindFrm(m_session, *m_voiceKeyer, window);
        m_blind->show();
        m_blind->raise();
        break;
    case ToolWindow::PacketSpotfrm:
        if (m_spotting)
            m_spotting->showWindow(window);
        break;
    case ToolWindow::SpectrumMap:
        if (m_spotting)
            m_spotting->showSpectrumMap(window);
        break;
    default:
        break; // windows this program does not have
    }
}

PhoneFrm *ProgramServices::phoneWindow()
{
    if (!m_phone && m_voiceKeyer && m_window)
        m_phone = new PhoneFrm(m_session.keyer, *m_voiceKeyer, m_session.dialogs, m_session.folders.WorkDir, m_window);
    return m_phone;
}

void ProgramServices::unload(ToolWindow w)
{
    if (w == ToolWindow::PhoneFrm && m_phone)
        m_phone->deleteLater();
    if (w == ToolWindow::BlindFrm && m_blind)
        m_blind->deleteLater();
    if (w == ToolWindow::frmWinKey && m_cwWindows)
        m_cwWindows->unloadWinKey();
    if (w == ToolWindow::frmCountyChangeRover && m_rover)
        m_rover->deleteLater();
    if (w == ToolWindow::PacketSpotfrm && m_spotting)
        m_spotting->unloadWindow();
    if (w == ToolWindow::RigControlfrm) {
        // The end of the run: a polled Yaesu gets its closing bytes, the port closes.
        if (m_rig)
            m_rig->shutdown();
        if (m_rigWindow)
            m_rigWindow->deleteLater();
    }
}

} // namespace pal
