#pragma once
// The spot area of the logging window: the spot list or the band map below
// the window's controls. PacketResize lays it out as the spot source
// settings say (spots/spot_area.h holds the plan); the band map is a
// BandMapView on the window's strip.

#include "spots/spot_area.h"
#include "logwindow/ui/log_window_base.h"
#include "spots/ui/band_map_view.h"

#include <QObject>
#include <QPointer>

namespace pal {

class Clock;
class SpotBoard;

class SpotAreaView : public QObject, public LogWindowBase::BandMapPort {
    Q_OBJECT
public:
    SpotAreaView(LogWindowBase &window, SpotBoard &board, const Clock &clock, BandMapView::Hooks hooks,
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
    LogWindowBase *window() const { return m_window; }

private:
    void park();

    QPointer<LogWindowBase> m_window;
    SpotBoard &m_board;
    QPointer<BandMapView> m_view;
};

} // namespace pal
