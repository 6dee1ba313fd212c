/*
 * Holds the spotting subsystem. A board keeps the spots, and a service owns the telnet, TNC and
 * AGW sources. Views are attached to the logging window, and the source window and spectrum map
 * are made on demand. The service calls back into this object as its hooks. Tuning reaches the
 * radio only through the tuner callback, which may give null.
 */
#include "app/spot_system.h"

#include "platform/devices.h"
#include "shell/same_text.h"
#include "shell/session.h"
#include "rig/rig_tuner.h"
#include "spots/agw_source.h"
#include "spots/telnet_source.h"
#include "spots/tnc_source.h"
#include "spots/ui/packet_spotfrm.h"
#include "spots/spot_help.h"
#include "spots/ui/spectrum_map.h"
#include "spots/ui/spot_area_view.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

namespace pal {

SpotSystem::SpotSystem(Session &session, Devices &devices, std::function<RigTuner *()> tuner, QObject *parent)
    : QObject(parent),
      m_session(session),
      m_country(session.countries),
      m_ports(session.registry),
      m_board(
          session.clock, [this]() -> SpotListDisplay * { return m_list.data(); },
          [this](const QString &call) { return m_country(call); }),
      m_service(devices.scheduler(), m_board, session.folders.WorkDir),
      m_tuner(std::move(tuner))
{
    m_service.setHooks(this);
    m_service.addSource(std::make_unique<TelnetSource>(m_service, devices));
    // The TNC and AGW sources are each given a way to bring up the source window.
    m_service.addSource(std::make_unique<TncSource>(m_service, devices, m_ports, session.dialogs,
                                                    [this] { showWindow(); }));
    m_service.addSource(std::make_unique<AgwSource>(
        m_service, devices, session.dialogs, [this] { return m_session.station().OwnCall; },
        [this] { return AgwEngineAddress::load(m_session.registry); }, [this] { showWindow(); }));
}

SpotSystem::~SpotSystem()
{
    // Cleared before the window is deleted, so the service no longer calls back into this object
    // while it is torn down.
    m_service.setHooks(nullptr);
    delete m_window.data();
}

void SpotSystem::attachSpotList(QTreeWidget *list, SpotDisplay &target)
{
    delete m_list.data();
    m_list = new SpotListView(
        list, target, [this] { return m_session.prefs.RigType; },
        [this]() -> RigTuner * { return m_tuner ? m_tuner() : nullptr; }, this);
    PacketResize();
}

void SpotSystem::attachSpotArea(const SpotAreaControls &controls, SpotDisplay &callField)
{
    m_callField = &callField;
    QWidget *window = controls.window;
    // The spot area also gets a list view for txtDX, so both m_area and m_list are set afterwards,
    // and PacketResize then prefers the area.
    attachSpotList(controls.txtDX, callField);
    connect(controls.txtDX, &QTreeWidget::itemDoubleClicked, this, [this, window] { showSpectrumMap(window); });
    delete m_area.data();
    auto tune = [this](float mhz) {
        if (RigTuner *t = m_tuner ? m_tuner() : nullptr)
            t->ChangeFrequency(mhz);
    };
    BandMapView::Hooks hooks;
    hooks.band = [this] { return m_session.station().CurrentBand; };
    hooks.utcOffset = [this] { return double(m_session.station().UtcOffset); };
    // Held as a QPointer, so a window that is gone reports a height of 0.
    hooks.windowHeight = [w = QPointer<QWidget>(window)] { return w ? double(w->frameGeometry().height()) : 0.0; };
    hooks.tune = tune;
    // callField is captured by reference and must outlive the spot area view.
    hooks.takeCall = [&callField](const QString &call) {
        callField.showSpottedCall(call);
        callField.moveOnFromCall();
    };
    hooks.dupeLine = [dupe = QPointer<QLabel>(controls.lblDupe)](const QString &text) {
        if (dupe)
            dupe->setText(text);
    };
    hooks.openSpotWindow = [this, window] { showWindow(window); };
    hooks.openSpectrumMap = [this, window] { showSpectrumMap(window); };
    m_area = new SpotAreaView(controls, m_board, m_session.clock, std::move(hooks), this);
    PacketResize();
}

void SpotSystem::showSpectrumMap(QWidget *parent)
{
    SpectrumMap::Hooks hooks;
    hooks.tune = [this](float mhz) {
        if (RigTuner *t = m_tuner ? m_tuner() : nullptr)
            t->ChangeFrequency(mhz);
    };
    // Unlike the spot area's takeCall, this only shows the call and does not move on; before
    // attachSpotArea it does nothing.
    hooks.takeCall = [this](const QString &call) {
        if (m_callField)
            m_callField->showSpottedCall(call);
    };
    hooks.utcOffset = [this] { return double(m_session.station().UtcOffset); };
    SpectrumMap map(m_board, m_session.clock, std::move(hooks), parent);
    map.exec();
}

void SpotSystem::showWindow(QWidget *parent)
{
    // Made once and kept; loadOnce, the settings and the help text run only on that first
    // creation.
    if (!m_window) {
        m_window = new PacketSpotfrm(
            m_service,
            [this] {
                const int n = m_session.log.LogCount();
                // record(n) with n equal to LogCount is taken as the last contact; an empty log
                // gives an empty call.
                return n > 0 ? m_session.log.record(n).LogCall() : QString();
            },
            parent);
        // The load opens the saved source before the window is drawn.
        m_service.loadOnce();
        m_window->showSettings();
        // The saved source's help, unless opening it wrote the log anew.
        if (m_service.receiveLog().isEmpty())
            m_service.replaceLog(spotSourceHelp(m_service.settings().SpotSource));
        // The packet engine's link shows in the caption.
        if (auto *agw = qobject_cast<AgwSource *>(m_service.source(QStringLiteral("AGW Packet Engine")))) {
            // Later caption changes follow through the connection; the present caption, if any, is
            // copied now.
            connect(agw, &AgwSource::captionChanged, m_window.data(), &QWidget::setWindowTitle);
            if (!agw->caption().isEmpty())
                m_window->setWindowTitle(agw->caption());
        }
    }
    m_window->show();
    // Clears only the minimised flag and keeps any other state, such as maximised.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
}

void SpotSystem::unloadWindow() { delete m_window.data(); }

void SpotSystem::SavePref() { m_session.SaveQsoPrefs(); }

void SpotSystem::PacketResize()
{
    // With a spot area attached, the area lays itself out from the option list and the source, and
    // the list view's own layout is skipped.
    if (m_area) {
        m_area->PacketResize(m_service.settings().optList, m_service.settings().SpotSource);
        return;
    }
    if (!m_list)
        return;
    const QString &source = m_service.settings().SpotSource;
    // With no source or a source named None, the spot area is hidden.
    const bool on = !source.isEmpty() && !sameText(source, "None");
    m_list->setSpotAreaShown(on);
    m_list->PacketResize();
}

void SpotSystem::DisplayBandMapLabels()
{
    if (m_area)
        m_area->DisplayBandMapLabels();
    if (m_list)
        m_list->DisplayBandMapLabels();
}

bool SpotSystem::bandMapShown() const { return m_board.bandMapShown(); }

void SpotSystem::beep() { QApplication::beep(); }

} // namespace pal
