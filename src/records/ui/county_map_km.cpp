/*
 * Shows the county map in a fixed-size, screen-centred dialog and colours the worked counties in
 * random colours. If the picture or its labels cannot be loaded, a message is shown and a blank
 * white 531×451 image is used in their place. CountyMapView is a child widget that holds a
 * reference to the dialog's m_picture.image. It draws that image and asks nameAt for each tooltip,
 * so a county filled into the image appears on the view's next update. ColorCounties runs once,
 * after a timer started by the constructor fires; m_colored stops any later call from repainting.
 * The hint label shows only while the log holds no records.
 */
#include "records/ui/county_map_km.h"

#include "platform/dialogs.h"
#include "shell/session.h"
#include "shell/ui/form_scaling.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

namespace pal {

// The map area: shows the picture at its own pixel size and names the
// county under the pointer.
class CountyMapView : public QWidget {
public:
    CountyMapView(const CountyMapKM &owner, const QImage &image, QWidget *parent)
        : QWidget(parent), m_owner(owner), m_image(image)
    {
        // The view is exactly the image's size, so a tooltip position is already a map pixel and
        // goes to nameAt unchanged.
        setFixedSize(image.size());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            // A ToolTip event is always a QHelpEvent, so the static cast holds.
            auto *help = static_cast<QHelpEvent *>(e);
            const QString name = m_owner.nameAt(help->pos());
            // A border line or the land outside has no name. Any tooltip still showing is hidden,
            // and the event still counts as handled.
            if (name.isEmpty()) {
                QToolTip::hideText();
                e->ignore();
            } else {
                QToolTip::showText(help->globalPos(), name, this);
            }
            return true;
        }
        return QWidget::event(e);
    }

private:
    const CountyMapKM &m_owner;
    // A reference to the dialog's image, so fills painted into m_picture.image show here without a
    // copy.
    const QImage &m_image;
};

CountyMapKM::CountyMapKM(Session &session, QStringList worked, QWidget *parent)
    : QDialog(parent), m_session(session), m_worked(std::move(worked))
{
    setWindowTitle(QStringLiteral(" Kestmark County Map"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    QString error;
    if (!m_picture.load(&error)) {
        m_session.dialogs.message(QStringLiteral("The county map could not be read.\r\n") + error,
                                  QStringLiteral("Kestmark County Map"));
        // The fallback keeps the view and the fixed size working with a plain white picture.
        m_picture.image = QImage(531, 451, QImage::Format_RGB32);
        m_picture.image.fill(Qt::white);
    }
    m_view = new CountyMapView(*this, m_picture.image, this);
    m_view->move(0, 0);

    m_label1 = new QLabel(QStringLiteral("Counties will change color when worked."), m_view);
    m_label1->move(6, 6);
    m_label1->adjustSize();
    m_label1->setVisible(m_session.log.count() == 0);

    // Fixed size, not scaled: the map is measured in pixels. Centred on the
    // screen.
    sizeTwips(this, 8055, 6825);
    // Each dimension is the larger of the twips design size and the image size. A 531-pixel-wide
    // image in a narrower design widens the dialog to 531.
    setFixedSize(size().expandedTo(m_picture.image.size()));
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        // For example, a 1920-pixel-wide screen and a 540-pixel-wide dialog give x = (1920 − 540)
        // / 2 = 690.
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }

    // The counties are painted once the window stands on the screen.
    QTimer::singleShot(1, this, &CountyMapKM::ColorCounties);
}

bool CountyMapKM::hintVisible() const { return !m_label1->isHidden(); }

QString CountyMapKM::nameAt(QPoint mapPixel) const
{
    const int j = m_picture.countyAt(mapPixel);
    return j < 0 ? QString() : m_picture.labels[size_t(j)].name;
}

void CountyMapKM::ColorCounties()
{
    // A second call would paint already-coloured counties again in new colours.
    if (m_colored)
        return;
    m_colored = true;
    auto *rng = QRandomGenerator::global();
    // Each j is used as an index into m_picture.labels.
    for (const int j : CountyMapLabelsToPaint(m_picture.labels, m_worked, m_session.counties.CountyCount())) {
        const CountyMapLabel &label = m_picture.labels[size_t(j)];
        // 0 to 253: never the white of a county still to be worked.
        const QRgb fill = qRgb(int(rng->bounded(254)), int(rng->bounded(254)), int(rng->bounded(254)));
        // The fill starts at the label's point and spreads over that county's white area, stopping
        // at the black border pixels.
        FloodFill(m_picture.image, QPoint(label.x, label.y), fill);
    }
    // The view shares the image, so a repaint is enough to show the fills.
    m_view->update();
}

} // namespace pal
