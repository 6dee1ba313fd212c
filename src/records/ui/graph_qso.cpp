/*
 * A fixed-size window showing the contact rate over the whole log. DrawGraph asks ComputeRateGraph
 * for a RateGraph built from the log's records and the chosen background. It copies the graph's
 * time, date and value texts into the labels and schedules a repaint. paintEvent draws the frame
 * and dotted grid from that stored RateGraph, and draws the curve and the band strip only when the
 * status is Drawn. Every position is in design twips of a 9465 by 6825 area, stretched to the
 * window's actual size when painted.
 */
#include "records/ui/graph_qso.h"

#include "platform/dialogs.h"
#include "platform/ui/program_fonts.h"
#include "shell/session.h"
#include "shell/ui/form_scaling.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace pal {

namespace {
// The window as designed, in twips of its client area.
constexpr double DesignWidth = 9465;
constexpr double DesignHeight = 6825;
constexpr double FrameLeft = 480, FrameRight = 9240, FrameTop = 120, FrameBottom = 5880;
constexpr double StripTop = 5900, StripBottom = 6000;
constexpr double GridTop = 480, GridStep = 360;
constexpr int GridLines = 15;
constexpr int LongGridLines = 3; // the first three reach the frame's right edge
constexpr double CurveOffset = 10; // twips right of the frame's left edge at slot 2
const QColor CurveColor(0, 0, 255);
const QColor GridGrey(128, 128, 128);

// Left edges, in design twips, of the time and date labels under the frame; each label is 615
// twips wide.
constexpr std::array<double, RateGraph::TimeLabels> TimeLefts{120,  750,  1380, 1995, 2625, 3255, 3885, 4515,
                                                              5130, 5760, 6390, 7020, 7650, 8280, 8895};
constexpr std::array<double, RateGraph::TimeLabels> DateLefts{135,  765,  1395, 2010, 2640, 3270, 3900, 4515,
                                                              5145, 5775, 6390, 7020, 7650, 8280, 8895};
constexpr std::array<std::pair<double, double>, RateGraphBandKeys.size()> BandKeyPlaces{
    {{3600, 495}, {4080, 375}, {4440, 375}, {4800, 375}, {5160, 375}, {5520, 375}, {5760, 855}}};

// The high byte is forced to FF so the colour is opaque; the low 24 bits are read as QRgb red,
// green and blue.
QColor toColor(Rgb c) { return QColor::fromRgb(QRgb(0xFF000000u | c)); }

QLabel *graphLabel(QWidget *parent, const QString &text, Qt::Alignment align, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(align | Qt::AlignTop);
    l->setFont(font);
    return l;
}
} // namespace

GraphQSO::GraphQSO(Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral(" Activity Graph - QSOs per Hour Rate   (# QSOs over 10 minutes X 6)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    const QFont small = fonts::font(fonts::Sans, 6.75);
    for (int k = 0; k < RateGraph::ValueLabels; ++k) {
        lblY[size_t(k)] = graphLabel(this, QStringLiteral("0"), Qt::AlignRight, small);
        // Value labels climb from the bottom. k = 1 tops at 5790 - 360 = 5430, which is 90 twips
        // above the lowest grid line at 5520; each further label is one grid step higher. k = 0
        // sits just above the frame floor, at 5740.
        placeTwips(lblY[size_t(k)], 0, k == 0 ? 5740 : 5790 - GridStep * k, 450, 255);
    }
    Label1 = graphLabel(this, QStringLiteral("Band "), Qt::AlignRight, small);
    // A little taller than designed: the foot of its text shows on a
    // screen of 1024 by 768 too.
    placeTwips(Label1, 0, 5880, 495, 165);
    for (int k = 0; k < RateGraph::TimeLabels; ++k) {
        lblTime[size_t(k)] = graphLabel(this, QStringLiteral("00:00"), Qt::AlignHCenter, font());
        placeTwips(lblTime[size_t(k)], TimeLefts[size_t(k)], 6080, 615, 210);
        lblDate[size_t(k)] = graphLabel(this, QStringLiteral("MM/DD"), Qt::AlignHCenter, small);
        placeTwips(lblDate[size_t(k)], DateLefts[size_t(k)], 6290, 615, 195);
    }
    for (size_t i = 0; i < RateGraphBandKeys.size(); ++i) {
        const RateGraphBandKey &key = RateGraphBandKeys[i];
        QLabel *l =
            graphLabel(this, QLatin1String(key.caption), Qt::AlignHCenter, fonts::font(fonts::Sans, 8.25, true));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, toColor(key.color));
        l->setPalette(pal);
        placeTwips(l, BandKeyPlaces[i].first, 6495, BandKeyPlaces[i].second, 255);
        // Band keys keep their own colours because colorLabels never repaints them. Keys not
        // marked shown are created but hidden.
        l->setVisible(key.shown);
        lblBnd[i] = l;
    }
    Command1 = new QPushButton(QStringLiteral("Black Background"), this);
    Command1->setFont(fonts::font(fonts::Serif, 6));
    Command1->setAutoDefault(false);
    placeTwips(Command1, 8160, 6600, 1215, 220);
    connect(Command1, &QPushButton::clicked, this, &GraphQSO::Command1_Click);

    colorLabels();
    // The design size is set last, just before scaling, and setFixedSize then locks whatever size
    // the scaling produced.
    sizeTwips(this, DesignWidth, DesignHeight);
    // Sized to the screen less its panels and centred there.
    ScaleDialogToScreen(this, 2, true);
    setFixedSize(size());

    DrawGraph();
}

void GraphQSO::colorLabels()
{
    const QColor text = m_white ? Qt::black : Qt::white;
    auto paint = [&](QLabel *l) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, text);
        l->setPalette(pal);
    };
    for (QLabel *l : lblY)
        paint(l);
    for (QLabel *l : lblTime)
        paint(l);
    for (QLabel *l : lblDate)
        paint(l);
    paint(Label1);
}

void GraphQSO::DrawGraph()
{
    // The background colour is an input to the computation, so a background switch calls DrawGraph
    // again rather than only repainting.
    m_graph = ComputeRateGraph(m_session.log.records(), m_white ? RgbWhite : RgbBlack);
    if (m_graph.status == RateGraph::Status::TooFewContacts) {
        m_session.dialogs.message(QStringLiteral("The graph will not display with less than 7 contacts.  The graph "
                                                 "becomes more meaningful as several hours of contest logging are "
                                                 "accumulated."),
                                  QStringLiteral("Not Enough Contacts to Graph."));
    }
    // The loops run over the graph's lists, so labels past their ends keep their earlier text.
    for (int k = 0; k < m_graph.timeLabels.size(); ++k) {
        lblTime[size_t(k)]->setText(m_graph.timeLabels.at(k));
        lblDate[size_t(k)]->setText(m_graph.dateLabels.at(k));
    }
    for (int k = 0; k < m_graph.valueLabels.size(); ++k)
        lblY[size_t(k)]->setText(m_graph.valueLabels.at(k));
    update();
}

void GraphQSO::Command1_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_white = !m_white;
    // From the first switch on, the grid is drawn in the line colour instead of grey.
    m_gridGrey = false;
    Command1->setText(m_white ? QStringLiteral("White Background") : QStringLiteral("Black Background"));
    colorLabels();
    DrawGraph();
    QApplication::restoreOverrideCursor();
}

void GraphQSO::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor background = m_white ? Qt::white : Qt::black;
    const QColor lines = m_white ? Qt::black : Qt::white;
    p.fillRect(rect(), background);

    // Design twips to pixels of the window as sized.
    const double tpp = twipsPerPixel(this);
    // sx is the window's width in twips divided by the design width, so X(t) reduces to t * width
    // / 9465 pixels. At 946 pixels wide, FrameRight (9240) lands near 923.5.
    const double sx = width() * tpp / DesignWidth;
    const double sy = height() * tpp / DesignHeight;
    auto X = [&](double twips) { return twips / tpp * sx; };
    auto Y = [&](double twips) { return twips / tpp * sy; };

    p.setPen(QPen(lines, 1, Qt::SolidLine));
    p.drawLine(QLineF(X(FrameLeft), Y(FrameTop), X(FrameRight), Y(FrameTop)));
    p.drawLine(QLineF(X(FrameLeft), Y(FrameBottom), X(FrameRight), Y(FrameBottom)));
    p.drawLine(QLineF(X(FrameLeft), Y(FrameTop), X(FrameLeft), Y(FrameBottom)));
    p.drawLine(QLineF(X(FrameRight), Y(FrameTop), X(FrameRight), Y(FrameBottom)));
    p.setPen(QPen(m_gridGrey ? GridGrey : lines, 1, Qt::DotLine));
    for (int k = 0; k < GridLines; ++k) {
        const double y = Y(GridTop + GridStep * k);
        // Grid lines start 480 twips down and repeat every 360, so the fifteenth lies at 5520. The
        // first three run 20 twips further right than the rest.
        p.drawLine(QLineF(X(500), y, X(k < LongGridLines ? 9240 : 9220), y));
    }

    if (m_graph.status != RateGraph::Status::Drawn)
        return;
    const std::vector<double> &v = m_graph.value;
    const double slotWidth = (X(FrameRight) - X(FrameLeft)) / RateGraph::Slots;
    const double top = Y(FrameTop);
    const double bottom = Y(FrameBottom);
    const double frameHeight = bottom - top;
    // A curve flat all along lies on the frame's floor.
    const double range = m_graph.max > m_graph.min ? m_graph.max - m_graph.min : 1.0;
    // 0.995 of the height spans min to max, and the whole curve is lifted by 0.25% of the height.
    // With min 0, max 60 and a 500-pixel frame, 60 plots 1.25 pixels below the top and 0 plots
    // 1.25 pixels above the floor.
    const double yScale = 0.995 * frameHeight / range;
    // Slot 2 sits 10 unscaled twips right of the frame's left edge, and each later slot one slot
    // width further on, so slots 0 and 1 fall left of the frame.
    auto x = [&](int i) { return X(FrameLeft) + CurveOffset / tpp + slotWidth * (i - 2); };
    auto y = [&](double value) { return bottom - yScale * (value - m_graph.min) - 0.0025 * frameHeight; };

    const QPen curve(CurveColor, 1);
    // Each step joins slot i-1 to slot i, so the loop reads v[0] through v[Slots].
    for (int i = 1; i <= RateGraph::Slots; ++i) {
        p.setPen(curve);
        p.drawLine(QLineF(x(i), y(v[size_t(i)]), x(i - 1), y(v[size_t(i - 1)])));
        // The strip piece under a segment, coloured by slot i, is filled only when either end is
        // above zero; quiet stretches leave the background showing.
        if (v[size_t(i)] > 0 || v[size_t(i - 1)] > 0) {
            p.fillRect(QRectF(QPointF(x(i - 1), Y(StripTop)), QPointF(x(i), Y(StripBottom))),
                       toColor(m_graph.color[size_t(i)]));
        }
    }
}

} // namespace pal
