/*
 * Shows the licence privileges chart in a dialog with six class buttons and four header labels,
 * all placed from a twip design scaled to the window's current size. The constructor reads the
 * band plan file, keeps its rows and draws Extra. DrawPrivileges stores the class letter, gets bar
 * and segment geometry from LayoutPrivileges, places each segment's caption and requests a
 * repaint. A resize places the controls again and redraws the stored class. paintEvent draws the
 * stored chart, and event answers tooltip requests from the same geometry through tooltipAt.
 */
#include "rig/ui/frm_band_plan.h"

#include "platform/dialogs.h"
#include "platform/ui/program_fonts.h"
#include "shell/ui/font_fitting.h"
#include "shell/ui/form_scaling.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace pal {

using namespace rig;

namespace {

// The window as designed, in twips.
constexpr double DesignWidth = 9480;
constexpr double DesignHeight = 6690;
// The rule under the header sits 720 of the 6690 design twips down. ruleY scales it, so a
// 669-pixel-high window puts it at 72 pixels.
constexpr double RuleY = 720;

const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);
const QColor Green(0, 255, 0);
const QColor Yellow(255, 255, 0);

// Auto-fill is needed so the palette's Window colour actually paints the label's background behind
// the centred text.
QLabel *headerLabel(const QString &text, const QColor &back, const QColor &fore, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    l->setPalette(p);
    return l;
}

} // namespace

frmBandPlan::frmBandPlan(const QString &workDir, Dialogs &dialogs, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBandPlan"));
    setWindowTitle(QStringLiteral("Frequency Privileges"));
    setModal(true);

    for (int i = 0; i < 6; ++i) {
        cmdClass[i] = new QPushButton(QString::fromLatin1(LicenceClasses[i].button), this);
        cmdClass[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        // Each button captures its own index, so a click sets that class's title and draws that
        // class's letter.
        connect(cmdClass[i], &QPushButton::clicked, this, [this, i] {
            Label2->setText(QString::fromLatin1(LicenceClasses[i].title));
            DrawPrivileges(QString::fromLatin1(LicenceClasses[i].letter));
        });
    }
    Command7 = new QPushButton(QStringLiteral("Done"), this);
    Command7->setObjectName(QStringLiteral("Command7"));
    connect(Command7, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // Label2's text is replaced by a class title whenever a class is drawn.
    Label2 = headerLabel(QStringLiteral("Privelages"), Navy, Qt::white, this);
    Label1 = headerLabel(QStringLiteral("Frequencies Effective"), Navy, Qt::white, this);
    Label3 = headerLabel(QStringLiteral("CW"), Blue, Qt::white, this);
    Label4 = headerLabel(QStringLiteral("Phone"), Green, Qt::black, this);

    // The window fills the work area.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        resize(948, 669);
    // place runs after the geometry is set, because it scales every control from the window's
    // current width and height.
    place();

    const std::optional<BandPlanFile> file = ReadBandPlanFile(workDir);
    // When the file cannot be read, m_rows and m_class stay empty. The chart stays empty and a
    // resize does not redraw it.
    if (!file) {
        dialogs.message(QStringLiteral("Band data not available."), QStringLiteral("Band Data Not Available."),
                        Dialogs::Buttons::Ok, Dialogs::Icon::None);
        return;
    }
    m_loaded = true;
    m_rows = file->rows;
    Label1->setText(QStringLiteral("Frequencies Effective: ") + file->effectiveDate);
    Label2->setText(QStringLiteral("Extra Frequency Privileges"));
    DrawPrivileges(QStringLiteral("E"));
}

double frmBandPlan::fontFactor() const
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The screen width converted to twips is compared with the reference width. With no screen at
    // all, the factor is 1.
    const double screenTwips = s ? s->geometry().width() * twipsPerPixel(this) : ReferenceWidthTwips;
    // The factor is capped at 1.5 but has no lower bound, so fonts shrink on screens narrower than
    // the reference.
    return std::min(1.5, screenTwips / ReferenceWidthTwips);
}

double frmBandPlan::ruleY() const { return RuleY / DesignHeight * height(); }

void frmBandPlan::place()
{
    // Both scale factors are pixels per design twip. With a width of 948 px, kx is 0.1, so a
    // button designed at left 120 lands at x 12.
    const double kx = width() / DesignWidth;
    const double ky = height() / DesignHeight;
    auto at = [&](QWidget *w, double l, double t, double wd, double h) {
        w->setGeometry(QRectF(l * kx, t * ky, wd * kx, h * ky).toRect());
    };
    const double lefts[] = {120, 1080, 2160, 3240, 4440, 5520};
    const double widths[] = {855, 975, 975, 1095, 975, 975};
    for (int i = 0; i < 6; ++i)
        at(cmdClass[i], lefts[i], 80, widths[i], 300);
    at(Command7, 4080, 6360, 1215, 300);
    at(Label2, 6600, 120, 2775, 255);
    at(Label1, 120, 400, 6375, 300);
    at(Label3, 6600, 420, 1335, 255);
    at(Label4, 8040, 420, 1335, 255);
    // The label fonts are set again on every placement, because the factor depends on the screen
    // the window is on.
    const double f = fontFactor();
    Label2->setFont(fonts::font(fonts::SansNarrow, 8.25 * f));
    Label1->setFont(fonts::font(fonts::Sans, 9 * f));
}

void frmBandPlan::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The layout depends on the window size, so the controls are placed again and the stored class
    // is laid out afresh at the new size.
    place();
    if (!m_class.isEmpty())
        DrawPrivileges(m_class);
}

void frmBandPlan::DrawPrivileges(const QString &licenceClass)
{
    m_class = licenceClass;
    // A range's limits beside its bar take a line of the segments' font
    // (in whole pixels) between the bars, a pixel clear of each.
    const double gap = std::ceil(QFontMetricsF(segmentFont()).height()) + 2;
    m_chart = LayoutPrivileges(m_rows, licenceClass, width(), height(), ruleY(), gap);
    placeCaptions();
    update();
}

QFont frmBandPlan::segmentFont() const
{
    return fonts::font(fonts::SansNarrow, 7 * fontFactor());
}

void frmBandPlan::placeCaptions()
{
    // A range too narrow for its limits gets them beside its bar: in the
    // space below it, else above it, centred under the range as far as the
    // bar reaches, in a smaller font if the space is low. Captions beside
    // the bars keep clear of each other.
    constexpr double Pad = 2;
    m_captions.clear();
    const QFont base = segmentFont();
    setPaintedTextDesignSize(this, base.pointSizeF());
    const QList<ChartBar> &bars = m_chart.bars;
    QList<QRectF> beside;
    for (int i = 0; i < int(m_chart.segments.size()); ++i) {
        const ChartSegment &seg = m_chart.segments[i];
        const QFontMetricsF fm(base);
        // A caption stays on its segment only when its text plus 2-pixel padding on each side fits
        // the segment's width, and its line height fits the segment's height.
        if (fm.horizontalAdvance(seg.caption) + 2 * Pad <= seg.rect.width() && fm.height() <= seg.rect.height()) {
            m_captions.push_back(Caption{i, seg.caption, seg.rect, base, true});
            continue;
        }
        const QRectF bar = bars[seg.bar].rect;
        // Below the bar, the space reaches the next bar's top or, under the last bar, the Done
        // button. Above the bar, it reaches the previous bar's bottom or, over the first bar, the
        // header rule.
        const double floor = seg.bar + 1 < bars.size() ? bars[seg.bar + 1].rect.top() : Command7->y();
        const double ceiling = seg.bar > 0 ? bars[seg.bar - 1].rect.bottom() : ruleY();
        struct Space {
            double top, bottom;
            bool below;
        };
        // The space below is tried first, then the space above. Each is kept a pixel clear of the
        // bar and of its neighbour.
        const Space spaces[] = {{bar.bottom() + 1, floor - 1, true}, {ceiling + 1, bar.top() - 1, false}};
        Caption caption{i, seg.caption, QRectF(), base, false};
        for (const Space &space : spaces) {
            // The font is shrunk until one line fits the space's height. The height is checked
            // again afterwards, because shrinking may stop before it fits.
            const QFont f = shrunkToFit(
                base, [&](const QFont &font) { return QFontMetricsF(font).height() <= space.bottom - space.top; });
            const QFontMetricsF m(f);
            const double w = m.horizontalAdvance(seg.caption) + 2 * Pad;
            const double h = m.height();
            if (h > space.bottom - space.top)
                continue;
            // The caption is centred on the segment but kept within the bar's extent. The max
            // keeps the upper bound from falling below bar.left() when the caption is wider than
            // the bar, which std::clamp requires.
            double x = std::clamp(seg.rect.center().x() - w / 2, bar.left(), std::max(bar.left(), bar.right() - w));
            const double y = space.below ? space.top : space.bottom - h;
            QRectF r(x, y, w, h);
            // Past the captions already beside this space, to the right.
            for (bool moved = true; moved;) {
                moved = false;
                for (const QRectF &other : beside) {
                    if (other.intersects(r)) {
                        r.moveLeft(other.right() + 1);
                        moved = true;
                    }
                }
            }
            // A caption pushed past the window's right edge, or starting beyond its segment's
            // right end, is rejected here, and the next space is tried.
            if (r.right() > width() - 1 || r.left() > seg.rect.right())
                continue;
            caption.rect = r;
            caption.font = f;
            break;
        }
        // Only captions placed beside a bar go into `beside`. A caption drawn on its segment does
        // not push later ones aside.
        if (caption.rect.isNull()) {
            // No room beside the bar: on the range, as far as it reaches.
            caption.rect = seg.rect;
            caption.onSegment = true;
        } else {
            beside << caption.rect;
        }
        m_captions.push_back(caption);
    }
}

QString frmBandPlan::tooltipAt(const QPointF &pos) const
{
    // Segments are searched last to first, so where segments overlap, the one painted last
    // answers.
    for (qsizetype i = m_chart.segments.size() - 1; i >= 0; --i)
        if (m_chart.segments[i].rect.contains(pos))
            return m_chart.segments[i].tooltip;
    // A bar answers for its name box as well as its body.
    for (const ChartBar &bar : m_chart.bars)
        if (bar.rect.contains(pos) || bar.nameRect.contains(pos))
            return bar.tooltip;
    return QString();
}

bool frmBandPlan::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = tooltipAt(help->pos());
        // With no tooltip at the point, any shown tip is hidden. The event is still consumed
        // because true is returned.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QDialog::event(event);
}

void frmBandPlan::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // The rule under the header.
    p.setPen(Qt::black);
    const double kx = width() / DesignWidth;
    p.drawLine(QPointF(120 * kx, ruleY()), QPointF(9360 * kx, ruleY()));

    const double f = fontFactor();
    const QFont nameFont = fonts::font(fonts::Sans, 8 * f, true);

    // Bars are painted black with a yellow name box. Segments are drawn over them, and captions
    // come last so they stay visible.
    for (const ChartBar &bar : m_chart.bars) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawRect(bar.rect);
        p.setBrush(Yellow);
        p.drawRect(bar.nameRect);
        p.setFont(nameFont);
        p.drawText(bar.nameRect, Qt::AlignCenter, bar.band);
    }
    for (const ChartSegment &seg : m_chart.segments) {
        p.setPen(Qt::black);
        p.setBrush(seg.cw ? Blue : Green);
        p.drawRect(seg.rect);
    }
    for (const Caption &c : m_captions) {
        const ChartSegment &seg = m_chart.segments[c.segment];
        p.setFont(c.font);
        // A caption on a CW segment is drawn in white to show against the blue. Captions on phone
        // segments and captions beside a bar are drawn in black.
        p.setPen(!c.onSegment ? Qt::black : seg.cw ? Qt::white : Qt::black);
        p.drawText(c.rect, Qt::AlignCenter, c.text);
    }
}

} // namespace pal
