/*
 * Shows a frameless, modal, black window that is filled by either the operator's picture or the
 * built-in logo, with a small mark in the bottom right corner. Two single-shot timers drive it:
 * the close timer accepts the dialog, and for the built-in logo only, the mark timer first reveals
 * the mark. A mouse press on the picture closes the window at once through the event filter. Every
 * resize lays out both pictures again, fitted to the window.
 */
#include "shell/ui/logo_window.h"

#include "shell/ui/form_scaling.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

// The pictures live in a static library: their resource must be registered
// by hand, outside any namespace.
static void initLogoResource() { Q_INIT_RESOURCE(logo); }

namespace pal {

namespace {
constexpr double WidthTwips = 5400;
constexpr double HeightTwips = 3600;
constexpr double MarkTwips = 900;
constexpr double MarginTwips = 150;
} // namespace

LogoWindow::LogoWindow(const QString &splashPath, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_image1(new QLabel(this)),
      m_image2(new QLabel(this)),
      m_timer1(new QTimer(this)),
      m_timer2(new QTimer(this))
{
    // The resource is registered before any :/logo path below is loaded.
    initLogoResource();
    setObjectName(QStringLiteral("frmVarnholtLogo"));
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background: black; }"));
    sizeTwips(this, WidthTwips, HeightTwips);

    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->installEventFilter(this);
    m_image2->setPixmap(QPixmap(QStringLiteral(":/logo/logo_mark.png")));
    m_image2->setScaledContents(true);
    m_image2->hide();

    if (!splashPath.isEmpty() && QFileInfo(splashPath).isFile()) {
        QImageReader reader(splashPath);
        m_picture = QPixmap::fromImageReader(&reader);
        // A file that exists but cannot be decoded leaves m_splash false.
        m_splash = !m_picture.isNull();
    }
    // An unreadable splash.jpg is passed over: the built-in logo shows.
    if (!m_splash)
        m_picture = QPixmap(QStringLiteral(":/logo/logo.png"));
    layoutPictures();

    m_timer1->setSingleShot(true);
    m_timer2->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &LogoWindow::closeTick);
    connect(m_timer2, &QTimer::timeout, this, &LogoWindow::markTick);
    if (m_splash) {
        // The mark timer is not started for a splash picture, so the mark stays hidden.
        m_timer1->start(SplashCloseMs);
    } else {
        m_timer1->start(CloseMs);
        m_timer2->start(MarkMs);
    }
    // The window keeps its twips size and is not scaled to the screen; it is only centred, with
    // the default lift.
    centreOnScreen(this);
}

void LogoWindow::closeTick()
{
    // Both timers are stopped, so a mark tick still pending after a click does nothing.
    m_timer1->stop();
    m_timer2->stop();
    accept();
}

void LogoWindow::markTick() { m_image2->show(); }

bool LogoWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image1 && event->type() == QEvent::MouseButtonPress) {
        closeTick();
        // The press is consumed, so the label never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LogoWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutPictures();
}

void LogoWindow::layoutPictures()
{
    // The picture covers the whole window, its proportions kept.
    m_image1->setGeometry(rect());
    const qreal dpr = devicePixelRatioF();
    // The picture is scaled in device pixels and tagged with the ratio, so it stays sharp; e.g. a
    // 360 by 240 window at ratio 2 gets a 720 by 480 pixmap.
    QPixmap shown = m_picture.scaled(size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(dpr);
    m_image1->setPixmap(shown);
    const int side = twipsToPixels(MarkTwips, this);
    const int margin = twipsToPixels(MarginTwips, this);
    // At 96 DPI the 5400 by 3600 twips window is 360 by 240, the mark is 60 and the margin is 10,
    // so the mark sits at (290, 170).
    m_image2->setGeometry(width() - side - margin, height() - side - margin, side, side);
    // Keeps the mark above the picture label.
    m_image2->raise();
}

} // namespace pal
