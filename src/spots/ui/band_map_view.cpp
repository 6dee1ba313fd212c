/*
 * Fills the logging window's band-map strip and paints the spot board's ring as a layout that
 * layoutBandMap computes. Every ring change rebuilds the whole layout, but only while the strip
 * shows; a resize of the strip re-places the five ticks alone through SetBandMapScale. Sizes, font
 * and window height come from the hooks when they are set, else from the design values. Presses,
 * releases, double clicks and moves are hit-tested against the stored layout's labels, and each
 * outcome is passed on through an optional hook.
 */
#include "spots/ui/band_map_view.h"

#include "platform/clock.h"
#include "platform/ui/program_fonts.h"
#include "spots/spot_board.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace pal {

BandMapView::BandMapView(QWidget *strip, SpotBoard &board, const Clock &clock, Hooks hooks)
    : QWidget(strip), m_board(board), m_clock(clock), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("BandMapView"));
    // Move events then arrive with no button held, which the tooltip and the dupe line need.
    setMouseTracking(true);
    // paintEvent fills the whole rect every time, so Qt may skip clearing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = fonts::font(fonts::Serif, 6.75);
    if (strip) {
        setGeometry(strip->rect());
        // The filter lets eventFilter follow each resize of the strip.
        strip->installEventFilter(this);
    }
    connect(&m_board, &SpotBoard::ringChanged, this, [this] { DisplayBandMapLabels(); });
}

bool BandMapView::shown() const
{
    // isHidden reads only the widget's own flag, so the strip's flag decides when there is a
    // strip.
    return parentWidget() ? !parentWidget()->isHidden() : !isHidden();
}

BandMapGeometry BandMapView::geometry() const
{
    BandMapGeometry g;
    g.labelSize = labelSize();
    g.tickSize = tickSize();
    // The line stops half a label short of each edge so end labels are not clipped: width 400 with
    // 40-wide labels gives x1 20 and x2 380.
    g.x1 = g.labelSize.width() / 2;
    g.x2 = width() - g.labelSize.width() / 2;
    g.y = height() / 2.0;
    // Without the hook the top-level window's outer height is used, and 0 when there is none.
    g.windowHeight = m_hooks.windowHeight ? m_hooks.windowHeight() : (window() ? window()->frameGeometry().height() : 0);
    return g;
}

void BandMapView::DisplayBandMapLabels()
{
    // While hidden, the old layout stays until the next pass.
    if (!shown())
        return;
    m_layout = layoutBandMap(m_board.ring(), m_hooks.band ? m_hooks.band() : QString(), geometry(), m_clock.localNow(),
                             m_hooks.utcOffset ? m_hooks.utcOffset() : 0);
    update();
}

void BandMapView::SetBandMapScale()
{
    const BandMapGeometry g = geometry();
    const auto texts = bandMapTicks(m_board.ring(), m_hooks.band ? m_hooks.band() : QString());
    // The ticks hang just below the line, 0.4% of the window height down: a 500-pixel window gives
    // 2 pixels.
    const double top = g.y + 0.004 * g.windowHeight;
    for (int k = 0; k < 5; ++k) {
        // Quarter steps: with x1 20 and x2 380 the ticks centre on 20, 110, 200, 290 and 380.
        const double x = g.x1 + k * 0.25 * (g.x2 - g.x1);
        m_layout.ticks[k] = {texts[k], QRectF(x - g.tickSize.width() / 2, top, g.tickSize.width(), g.tickSize.height())};
    }
    update();
}

bool BandMapView::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parentWidget()) {
        if (e->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            SetBandMapScale();
        }
    }
    return QWidget::eventFilter(watched, e);
}

void BandMapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 128));
    const BandMapGeometry g = geometry();
    p.setPen(Qt::white);
    p.drawLine(QPointF(g.x1, g.y), QPointF(g.x2, g.y));
    p.setFont(font());
    for (const MapTick &t : m_layout.ticks)
        p.drawText(t.rect, Qt::AlignHCenter | Qt::AlignTop, t.text);
    // Labels are drawn from last to first, so earlier entries end up on top.
    for (auto it = m_layout.labels.crbegin(); it != m_layout.labels.crend(); ++it) {
        p.setPen(QColor::fromRgb(it->colour));
        p.drawText(it->rect, Qt::AlignHCenter | Qt::AlignBottom, it->text);
    }
}

void BandMapView::pressAt(const QPointF &pos, Qt::MouseButton button)
{
    const auto slot = labelAt(m_layout.labels, pos);
    // Kept for the release, so a press on a label is not also a click on the strip.
    m_pressOnLabel = slot.has_value();
    if (!slot)
        return;
    const SpotEntry entry = m_board.ring().at(*slot);
    if (button == Qt::RightButton) {
        if (m_hooks.tune)
            m_hooks.tune(entry.SpotFreq); // a copy; the ring keeps its entry
        if (m_hooks.takeCall)
            m_hooks.takeCall(entry.SpotCall);
        return;
    }
    m_board.drop(*slot); // the ring tells every map to redraw
}

void BandMapView::clickStrip()
{
    if (m_hooks.openSpotWindow)
        m_hooks.openSpotWindow();
}

void BandMapView::doubleClickStrip()
{
    if (m_hooks.openSpectrumMap)
        m_hooks.openSpectrumMap();
}

void BandMapView::moveOver(const QPointF &pos)
{
    // The first label that holds the point wins.
    for (const MapLabel &l : m_layout.labels) {
        if (l.rect.contains(pos)) {
            if (m_hooks.dupeLine)
                m_hooks.dupeLine(l.tooltip);
            return;
        }
    }
}

void BandMapView::mousePressEvent(QMouseEvent *e)
{
    pressAt(e->position(), e->button());
}

void BandMapView::mouseReleaseEvent(QMouseEvent *e)
{
    // A click is the left button's, as on any control.
    if (!m_pressOnLabel && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        clickStrip();
    // Reset on every release, whichever button it is.
    m_pressOnLabel = false;
}

void BandMapView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double click on a label does not open the spectrum map.
    if (e->button() == Qt::LeftButton && !labelAt(m_layout.labels, e->position()))
        doubleClickStrip();
}

void BandMapView::mouseMoveEvent(QMouseEvent *e)
{
    moveOver(e->position());
    for (const MapLabel &l : m_layout.labels) {
        if (l.rect.contains(e->position())) {
            // Passing the label's rect makes Qt hide the tip once the pointer leaves it.
            QToolTip::showText(e->globalPosition().toPoint(), l.tooltip, this, l.rect.toAlignedRect());
            return;
        }
    }
    // Outside every label, any tip still showing is hidden.
    QToolTip::hideText();
}

} // namespace pal
