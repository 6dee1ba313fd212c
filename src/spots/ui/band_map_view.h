#pragma once
// The band map on the logging window: a dark blue strip with the frequency
// line, five ticks and the current band's spots as labels coloured by age.
// It paints the layout the spot core computes (spots/map_layout.h) and
// hit-tests clicks: a right click on a label tunes the radio and hands the
// call to the call field, moving on from it; any other click on a label
// drops the spot; a click on the strip opens the spot source window and a
// double click the spectrum map.

#include "spots/map_layout.h"

#include <QWidget>

#include <functional>

namespace pal {

class Clock;
class SpotBoard;

class BandMapView : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString()> band;                      // CurrentBand
        std::function<double()> utcOffset;                  // hours added to local time
        std::function<double()> windowHeight;               // the logging window's outer height
        std::function<void(float mhz)> tune;                // rig control
        std::function<void(const QString &call)> takeCall;  // call field, then on from it
        std::function<void(const QString &text)> dupeLine;  // the window's dupe line
        std::function<void()> openSpotWindow;
        std::function<void()> openSpectrumMap;
        // The sizes and font of the labels and ticks as the window has
        // scaled them at the time of drawing (else the design's).
        std::function<QSizeF()> labelSize;
        std::function<QSizeF()> tickSize;
        std::function<QFont()> font;
    };

    // Fills `strip`, the logging window's band-map strip, and follows its
    // size and visibility.
    BandMapView(QWidget *strip, SpotBoard &board, const Clock &clock, Hooks hooks);

    // The drawing pass, while the strip shows; the ticks alone.
    void DisplayBandMapLabels();
    void SetBandMapScale();
    bool shown() const;

    const BandMapLayout &layout() const { return m_layout; }
    BandMapGeometry geometry() const;

    // Mouse handling, as the events give it (public for tests).
    void pressAt(const QPointF &p, Qt::MouseButton button);
    void clickStrip();
    void doubleClickStrip();
    void moveOver(const QPointF &p);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QSizeF labelSize() const { return m_hooks.labelSize ? m_hooks.labelSize() : m_labelSize; }
    QSizeF tickSize() const { return m_hooks.tickSize ? m_hooks.tickSize() : m_tickSize; }
    QFont font() const { return m_hooks.font ? m_hooks.font() : m_font; }

    SpotBoard &m_board;
    const Clock &m_clock;
    Hooks m_hooks;
    BandMapLayout m_layout;
    QSizeF m_labelSize{40, 17};
    QSizeF m_tickSize{41, 17};
    QFont m_font;
    bool m_pressOnLabel = false;
};

} // namespace pal
