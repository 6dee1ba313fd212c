#pragma once
// The spotting subsystem for the whole run: the spot board (ring and
// hand-off), the spot service with its sources, and the spot source window,
// made the first time the operator opens it. The logging window in use is
// attached as the spot display.

#include "spots/spot_board.h"
#include "spots/spot_country.h"
#include "platform/port_map.h"
#include "spots/spot_service.h"
#include "spots/ui/packet_spotfrm.h"
#include "spots/ui/spot_area_view.h"
#include "spots/ui/spot_list_view.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTreeWidget;
class QWidget;

namespace pal {

class Devices;
class RigTuner;
class Session;

class SpotSystem : public QObject, private SpotServiceHooks {
    Q_OBJECT
public:
    // `tuner` gives the rig tuner in use (nullptr while there is none).
    SpotSystem(Session &session, Devices &devices, std::function<RigTuner *()> tuner = {},
               QObject *parent = nullptr);
    ~SpotSystem() override;

    SpotBoard &board() { return m_board; }
    SpotService &service() { return m_service; }

    // The logging window's spot list and its call field: spots go on top of
    // the list, a click on a row picks the spot.
    void attachSpotList(QTreeWidget *list, SpotDisplay &target);
    SpotListView *spotList() const { return m_list.data(); }

    // The logging window's whole spot area: its spot list as above, the band
    // map on its strip, and the layout that Done of the spot source window
    // asks for. `callField` is the window's call-field port.
    void attachSpotArea(const SpotAreaControls &controls, SpotDisplay &callField);
    SpotAreaView *spotArea() const { return m_area.data(); }

    // Shows the spectrum map modally over `parent`; it is unloaded when the
    // showing ends.
    void showSpectrumMap(QWidget *parent = nullptr);

    // Shows the spot source window, modeless and restored; the first showing
    // in a run reads PackSpot.txt and opens the saved source.
    void showWindow(QWidget *parent = nullptr);
    PacketSpotfrm *window() const { return m_window.data(); }
    // Unloads the window (program end); the service stays.
    void unloadWindow();

private:
    // SpotServiceHooks
    void SavePref() override;
    void PacketResize() override;
    void DisplayBandMapLabels() override;
    bool bandMapShown() const override;
    void beep() override;

    Session &m_session;
    SpotCountryLookup m_country;
    PortMap m_ports;
    SpotBoard m_board;
    SpotService m_service;
    QPointer<SpotListView> m_list;
    QPointer<SpotAreaView> m_area;
    SpotDisplay *m_callField = nullptr;
    QPointer<PacketSpotfrm> m_window;
    std::function<RigTuner *()> m_tuner;
};

} // namespace pal
