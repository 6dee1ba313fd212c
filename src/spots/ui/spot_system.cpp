/*
 * Wires the spot parts of a session together: the board, the spot service with its telnet source,
 * the spot list view and the source window. The board reaches the list only through a lambda over
 * m_list, so attachSpotList can replace the list without rebuilding the board. The source window
 * is made on the first showWindow, which runs the service's load once before showing the settings;
 * later calls only bring the existing window up.
 */
#include "spots/ui/spot_system.h"

#include "platform/devices.h"
#include "shell/same_text.h"
#include "shell/session.h"
#include "spots/telnet_source.h"
#include "spots/ui/packet_spotfrm.h"

#include <QApplication>

namespace pal {

SpotSystem::SpotSystem(Session &session, Devices &devices, std::function<RigTuner *()> tuner, QObject *parent)
    : QObject(parent),
      m_session(session),
      m_country(session.countries),
      m_board(
          session.clock, [this]() -> SpotListDisplay * { return m_list.data(); },
          [this](const QString &call) { return m_country(call); }),
      m_service(devices.scheduler(), m_board, session.folders.WorkDir),
      m_tuner(std::move(tuner))
{
    m_service.setHooks(this);
    m_service.addSource(std::make_unique<TelnetSource>(m_service, devices));
}

SpotSystem::~SpotSystem()
{
    // The hooks are cleared before the window is deleted, so the service no longer calls back into
    // this object.
    m_service.setHooks(nullptr);
    delete m_window.data();
}

void SpotSystem::attachSpotList(QTreeWidget *list, SpotDisplay &target)
{
    // Deleting through the QPointer does nothing if no list view exists yet.
    delete m_list.data();
    m_list = new SpotListView(
        list, target, [this] { return m_session.prefs.RigType; },
        [this]() -> RigTuner * { return m_tuner ? m_tuner() : nullptr; }, this);
    PacketResize();
}

void SpotSystem::showWindow(QWidget *parent)
{
    if (!m_window) {
        m_window = new PacketSpotfrm(
            m_service,
            [this] {
                const int n = m_session.log.LogCount();
                // The last logged record; with an empty log the call is an empty string.
                return n > 0 ? m_session.log.record(n).LogCall : QString();
            },
            parent);
        // The load opens the saved source before the window is drawn.
        m_service.loadOnce();
        m_window->showSettings();
    }
    m_window->show();
    // Clearing the minimized bit restores a window the user had minimized.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
}

void SpotSystem::unloadWindow() { delete m_window.data(); }

void SpotSystem::SavePref() { m_session.SaveQsoPrefs(); }

void SpotSystem::PacketResize()
{
    if (!m_list)
        return;
    const QString &source = m_service.settings().SpotSource;
    // An empty source, or "None" as compared by sameText, hides the list.
    const bool on = !source.isEmpty() && !sameText(source, "None");
    m_list->setSpotAreaShown(on);
    m_list->PacketResize();
}

void SpotSystem::DisplayBandMapLabels()
{
    if (m_list)
        m_list->DisplayBandMapLabels();
}

bool SpotSystem::bandMapShown() const { return m_board.bandMapShown(); }

void SpotSystem::beep() { QApplication::beep(); }

} // namespace pal
