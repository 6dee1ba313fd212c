#pragma once
// The spot area of the logging window: the spot list or the band map below
// the window's controls. PacketResize lays it out as the spot source
// settings say (spots/spot_area.h holds the plan); the band map is a
// BandMapView on the window's strip. The logging window hands over its spot
// controls; the area knows nothing else of it.

#include "spots/spot_area.h"
#include "spots/ui/band_map_view.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QTreeWidget;

namespace pal {

class Clock;
class SpotBoard;

// What the logging window asks of its band map: the scale after a band
// change, the labels when it becomes active.
class BandMapPort {
public:
    virtual ~BandMapPort() = default;
    virtual void SetBandMapScale() = 0;
    virtual void DisplayBandMapLabels() = 0;
};

// The logging window's spot controls and the little the area needs besides.
struct SpotAreaControls {
    QWidget *window = nullptr;     // the logging window (its outer size)
    QTreeWidget *txtDX = nullptr;  // the spot list
    QLabel *lblDX = nullptr;       // the band-map strip
    QFrame *LineDX = nullptr;
    std::array<QLabel *, 5> lblFreqSpot{};
    std::array<QLabel *, 50> lblDXSpot{};
    QLabel *lblDupe = nullptr;     // the dupe line (a label's tooltip on mouse-over)
    std::function<void()> FitListHeights;
    // Makes the area the window's band map (nullptr when it goes).
    std::function<void(BandMapPort *)> setBandMap;
};

class SpotAreaView : public QObject, public BandMapPort {
    Q_OBJECT
public:
    SpotAreaView(const SpotAreaControls &controls, SpotBoard &board, const Clock &clock, BandMapView::Hooks hooks,
                 QObject *parent = nullptr);
    ~SpotAreaView() override;

    // Done of the spot source window: list or band map (`optList`), or
    // closed for the source "None".
    void PacketResize(bool optList, const QString &source);
    SpotAreaMode mode() const;

    // The band map's drawing pass and scale (they do nothing while it is
    // hidden).
    void DisplayBandMapLabels() override;
    void SetBandMapScale() override;

    BandMapView *bandMap() const { return m_view; }
    QWidget *window() const { return m_window; }

private:
    void park();

    SpotAreaControls m_c;
    QPointer<QWidget> m_window;
    SpotBoard &m_board;
    QPointer<BandMapView> m_view;
};

} // namespace pal
