/*
 * Lays out the logging window's spot area by measuring its controls, handing them to planSpotArea
 * and applying the rectangles it returns, then shows either the tree list or the band-map strip.
 * The constructor builds a BandMapView on the strip, reading label and tick sizes and the font
 * live from the window's own hidden spot labels, and registers itself as the window's BandMapPort.
 * m_window is a QPointer, so once the logging window is gone PacketResize does nothing, mode
 * reports Closed and the destructor leaves the registration and the board alone. The band-map
 * calls are only forwarded while the view exists.
 */
#include "spots/ui/spot_area_view.h"

#include "shell/ui/form_scaling.h"
#include "spots/spot_board.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace pal {

namespace {

AreaControl::Kind kindOf(const QWidget *w)
{
    // A QLabel is also a QFrame, so the box test comes first and a label never counts as a line;
    // frames of other shapes and all other widgets are left out of the plan.
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w) ||
        qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w))
        return AreaControl::Box;
    if (auto *f = qobject_cast<const QFrame *>(w))
        if (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine)
            return AreaControl::Line;
    return AreaControl::Other;
}

} // namespace

SpotAreaView::SpotAreaView(const SpotAreaControls &controls, SpotBoard &board, const Clock &clock,
                           BandMapView::Hooks hooks, QObject *parent)
    : QObject(parent), m_c(controls), m_window(controls.window), m_board(board)
{
    // The labels and ticks take the sizes and font the window gives its own
    // spot labels (they follow its scaling); those stay hidden, the strip
    // paints.
    QPointer<QLabel> label(m_c.lblDXSpot[0]), tick(m_c.lblFreqSpot[0]);
    // The labels are held by QPointer, so after one is destroyed the hooks give the fixed sizes
    // 40x17 and 41x17 and a default font.
    hooks.labelSize = [label] { return label ? QSizeF(label->size()) : QSizeF(40, 17); };
    hooks.tickSize = [tick] { return tick ? QSizeF(tick->size()) : QSizeF(41, 17); };
    hooks.font = [label] { return label ? label->font() : QFont(); };
    m_view = new BandMapView(m_c.lblDX, board, clock, std::move(hooks));
    m_c.lblDX->setStyleSheet(QStringLiteral("background-color: rgb(0,0,128);"));
    if (m_c.setBandMap)
        m_c.setBandMap(this);
}

SpotAreaView::~SpotAreaView()
{
    // The controls in m_c belong to the logging window, so they are touched only while it still
    // exists.
    if (m_window) {
        if (m_c.setBandMap)
            m_c.setBandMap(nullptr);
        m_board.setBandMapShown(false);
    }
}

SpotAreaMode SpotAreaView::mode() const
{
    if (!m_window)
        return SpotAreaMode::Closed;
    // isHidden tells whether a control was hidden itself, so the mode can be read while the window
    // is not shown; if both controls show, List wins.
    if (!m_c.txtDX->isHidden())
        return SpotAreaMode::List;
    if (!m_c.lblDX->isHidden())
        return SpotAreaMode::BandMap;
    return SpotAreaMode::Closed;
}

void SpotAreaView::PacketResize(bool optList, const QString &source)
{
    if (!m_window)
        return;
    const SpotAreaControls &w = m_c;
    QWidget *client = w.lblDX->parentWidget();
    QList<QWidget *> widgets;
    QList<AreaControl> controls;
    // Only the direct child widgets beside the strip are measured; top-level windows among the
    // children are skipped.
    for (QObject *o : client->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (!c || c->isWindow())
            continue;
        const AreaControl::Kind kind = kindOf(c);
        if (kind == AreaControl::Other)
            continue;
        // widgets, controls and plan.controls share one index, so the i-th planned rect is applied
        // to the i-th measured widget.
        widgets << c;
        QRectF r(c->geometry());
        if (kind == AreaControl::Line) {
            // A horizontal line is its two ends at one height.
            const auto *f = static_cast<QFrame *>(c);
            if (f->frameShape() == QFrame::HLine)
                r = QRectF(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
        }
        controls << AreaControl{kind, r};
    }
    // Read before anything moves, so the plan and the relayout test below compare with the old
    // state.
    const SpotAreaMode before = mode();
    const SpotAreaPlan plan = planSpotArea(before, optList, source, controls);

    if (plan.compress || plan.restore) {
        // Only the top and height follow the plan; each control keeps its x and width.
        for (int i = 0; i < widgets.size(); ++i) {
            QWidget *c = widgets[i];
            const QRectF r = plan.controls[i];
            if (controls[i].kind == AreaControl::Line) {
                const auto *f = static_cast<QFrame *>(c);
                if (f->frameShape() == QFrame::HLine)
                    c->move(c->x(), qRound(r.top()));
                else
                    c->setGeometry(c->x(), qRound(r.top()), c->width(), qMax(1, qRound(r.height())));
            } else {
                // qMax keeps a control the plan collapsed at least one pixel high.
                c->setGeometry(c->x(), qRound(r.top()), c->width(), qMax(1, qRound(r.height())));
            }
        }
        if (w.FitListHeights)
            w.FitListHeights();
    }
    if (plan.compress) {
        // The area starts at plan.lowest and spans the window's outer width; list and strip get
        // the same rect, and only one of them is shown below.
        const QRect area = spotAreaRect(plan.lowest, m_window->frameGeometry().width(), client->height()).toRect();
        w.txtDX->setGeometry(area);
        w.lblDX->setGeometry(area);
    }
    if (plan.restore)
        park();

    const bool list = plan.mode == SpotAreaMode::List;
    const bool map = plan.mode == SpotAreaMode::BandMap;
    w.txtDX->setVisible(list);
    w.lblDX->setVisible(map);
    // The window's own line, ticks and labels: the strip paints them.
    w.LineDX->hide();
    // The window's own line, ticks and labels stay hidden in every mode.
    for (QLabel *l : w.lblFreqSpot)
        l->hide();
    for (QLabel *l : w.lblDXSpot)
        l->hide();
    m_board.setBandMapShown(map);
    // Rescaling and redrawing happen only when the plan asks or the mode changed.
    if (plan.relayout || plan.mode != before) {
        SetBandMapScale();
        DisplayBandMapLabels();
    }
}

void SpotAreaView::park()
{
    const SpotAreaControls &w = m_c;
    const int top = twipsToPixels(spot_area::Parked, m_window);
    w.txtDX->move(w.txtDX->x(), top);
    w.lblDX->move(w.lblDX->x(), top);
    w.LineDX->move(w.LineDX->x(), top);
    for (QLabel *l : w.lblFreqSpot)
        l->move(l->x(), top);
    for (QLabel *l : w.lblDXSpot)
        l->move(l->x(), top);
}

void SpotAreaView::DisplayBandMapLabels()
{
    if (m_view)
        m_view->DisplayBandMapLabels();
}

void SpotAreaView::SetBandMapScale()
{
    if (m_view)
        m_view->SetBandMapScale();
}

} // namespace pal
