/*
 * Draws a window of dark strips, one per spectrum line, and paints on them the spot labels and
 * frequency ticks that layoutSpectrum places from the board's ring. Each event that can change
 * what is seen (a ring change while visible, showing, activation, resizing) goes through
 * BandMapLabelDisplay, which recomputes m_layout and asks for a repaint; paintEvent only draws the
 * stored layout. All positions are design twips scaled by kx and ky, so the strips follow the
 * window's present size. Clicks and mouse moves hit-test that same stored layout, so what is
 * clicked is what was last painted.
 */
#include "spots/ui/spectrum_map.h"

#include "platform/clock.h"
#include "platform/ui/program_fonts.h"
#include "spots/spot_board.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace pal {

namespace {

const QColor Strip(0, 0, 128);

} // namespace

SpectrumMap::SpectrumMap(SpotBoard &board, const Clock &clock, Hooks hooks, QWidget *parent)
    : QDialog(parent), m_board(board), m_clock(clock), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("SpectrumMap"));
    setWindowTitle(Caption);
    setMouseTracking(true);
    // paintEvent fills the whole rect before drawing, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tick and spot labels: the serif face, grown with the screen's
    // width but at most by half.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    double factor = 1;
    if (screen) {
        // Screen width in twips, e.g. 800 px at 120 dpi is 800*1440/120 = 9600 twips, factor 1 and
        // a 6.75 pt font; 1920 px at 96 dpi is 28800 twips, factor 3, capped to 1.5, giving 10.125
        // pt.
        const double screenTwips = screen->geometry().width() * 1440.0 / screen->logicalDotsPerInchX();
        factor = std::min(screenTwips / 9600.0, 1.5);
    }
    m_font = fonts::font(fonts::Serif, 6.75 * factor);
    fitToWorkArea();
    // A hidden map is not laid out on ring changes; showEvent lays it out when it appears.
    connect(&m_board, &SpotBoard::ringChanged, this, [this] {
        if (isVisible())
            BandMapLabelDisplay();
    });
}

void SpectrumMap::fitToWorkArea()
{
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With no screen the dialog keeps its default size and place.
    if (!screen)
        return;
    // The whole work area, from its own top-left corner (a taskbar at the top
    // or left is not covered).
    const QRect area = screen->availableGeometry();
    resize(area.size());
    move(area.topLeft());
}

void SpectrumMap::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Now that the frame is known, keep the outer size inside the work area.
    const QSize frame = frameGeometry().size() - size();
    // Before the window system adds a frame the difference is empty and nothing is changed; e.g. a
    // 1920x1040 area with a 16x39 frame gives a 1904x1001 client area.
    if (!frame.isEmpty() && screen()) {
        const QRect area = screen()->availableGeometry();
        resize(area.size() - frame);
        move(area.topLeft());
    }
    BandMapLabelDisplay();
}

void SpectrumMap::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        BandMapLabelDisplay();
}

void SpectrumMap::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // A new size changes kx and ky, so the labels must be laid out again, not only repainted.
    BandMapLabelDisplay();
}

SpectrumGeometry SpectrumMap::geometry() const
{
    SpectrumGeometry g;
    for (int b = 0; b < SpectrumLines; ++b)
        g.lines[b] = {360 * kx(), 9120 * kx(), (360 + 600.0 * b) * ky()};
    g.labelSize = QSizeF(600 * kx(), 180 * ky());
    g.tickSize = QSizeF(615 * kx(), 180 * ky());
    // The outer frame height, not the client height.
    g.windowHeight = frameGeometry().height();
    return g;
}

QRectF SpectrumMap::stripRect(int b) const
{
    return {120 * kx(), (120 + 600.0 * b) * ky(), 9255 * kx(), 495 * ky()};
}

void SpectrumMap::BandMapLabelDisplay()
{
    // Without the hook the offset is 0 hours.
    const double offset = m_hooks.utcOffset ? m_hooks.utcOffset() : 0;
    m_layout = layoutSpectrum(m_board.ring(), geometry(), m_clock.localNow(), offset);
    update();
}

void SpectrumMap::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const SpectrumGeometry g = geometry();
    for (int b = 0; b < SpectrumLines; ++b) {
        // Strips and lines are painted before any text so the ticks and labels lie over them.
        p.fillRect(stripRect(b), Strip);
        p.setPen(Qt::white);
        p.drawLine(QPointF(g.lines[b].x1, g.lines[b].y), QPointF(g.lines[b].x2, g.lines[b].y));
    }
    p.setFont(m_font);
    p.setPen(Qt::white);
    for (const MapTick &t : m_layout.ticks)
        p.drawText(t.rect, Qt::AlignHCenter | Qt::AlignTop, t.text);
    // Oldest first, so the newest label lies on top.
    for (auto it = m_layout.labels.crbegin(); it != m_layout.labels.crend(); ++it) {
        p.setPen(QColor::fromRgb(it->colour));
        p.drawText(it->rect, Qt::AlignHCenter | Qt::AlignBottom, it->text);
    }
}

void SpectrumMap::pressAt(const QPointF &pos, Qt::MouseButton button)
{
    // The hit-test uses the last computed layout, the same one paintEvent drew.
    const auto slot = labelAt(pos);
    if (!slot)
        return;
    // Taken by value before any hook runs, so the call and frequency stay at hand whatever the
    // hooks do.
    const SpotEntry entry = m_board.ring().at(*slot);
    if (button == Qt::RightButton) {
        if (m_hooks.tune)
            m_hooks.tune(entry.SpotFreq); // a copy; the ring keeps its entry
        if (m_hooks.takeCall)
            m_hooks.takeCall(entry.SpotCall);
        // focusCall runs after accept, so the focus is given once the map has been hidden.
        accept(); // hides the map and ends its modal showing
        if (m_hooks.focusCall)
            m_hooks.focusCall();
        return;
    }
    // Any button other than the right one, middle included, drops the spot.
    m_board.drop(*slot); // the ring tells the map to redraw
}

void SpectrumMap::mousePressEvent(QMouseEvent *e)
{
    pressAt(e->position(), e->button());
}

void SpectrumMap::mouseMoveEvent(QMouseEvent *e)
{
    // Searched front to back, the reverse of painting, so where labels overlap the one drawn on
    // top gives its tooltip.
    for (const MapLabel &l : m_layout.labels) {
        if (l.rect.contains(e->position())) {
            QToolTip::showText(e->globalPosition().toPoint(), l.tooltip, this, l.rect.toAlignedRect());
            return;
        }
    }
    // Outside every label the tooltip is taken down.
    QToolTip::hideText();
}

} // namespace pal
