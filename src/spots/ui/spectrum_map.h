#pragma once
// " HF Spectrum Map": the recent spots of every band on eleven strips, 160 m
// at the top to 2 m at the bottom. The window paints the layout the spot
// core computes (spots/map_layout.h) and hit-tests clicks on it: a right
// click tunes the radio, hands the call to the logging window and closes the
// map; any other click drops the spot.

#include "spots/map_layout.h"

#include <QDialog>

#include <functional>

namespace pal {

class Clock;
class SpotBoard;

class SpectrumMap : public QDialog {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral(" HF Spectrum Map");
    // The window's design client area in twips.
    static constexpr double DesignWidth = 9480;
    static constexpr double DesignHeight = 6795;

    struct Hooks {
        std::function<void(float mhz)> tune;              // rig control (does nothing while not polling)
        std::function<void(const QString &call)> takeCall; // the logging window's call field
        std::function<void()> focusCall;                   // and its focus
        std::function<double()> utcOffset;                 // hours added to local time
    };

    SpectrumMap(SpotBoard &board, const Clock &clock, Hooks hooks, QWidget *parent = nullptr);

    // The drawing pass: lays the spots out anew and repaints.
    void BandMapLabelDisplay();
    const SpectrumLayout &layout() const { return m_layout; }
    // The strips, lines and sizes for the window's present size.
    SpectrumGeometry geometry() const;
    QRectF stripRect(int line) const;
    // The ring slot whose label is at a point of the window.
    std::optional<int> labelAt(const QPointF &p) const { return pal::labelAt(m_layout.labels, p); }

    // A press on the map, as the mouse gives it (public for tests).
    void pressAt(const QPointF &p, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void fitToWorkArea();
    double kx() const { return width() / DesignWidth; }
    double ky() const { return height() / DesignHeight; }

    SpotBoard &m_board;
    const Clock &m_clock;
    Hooks m_hooks;
    SpectrumLayout m_layout;
    QFont m_font;
};

} // namespace pal
