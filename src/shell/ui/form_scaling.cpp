/*
 * Converts between twips and pixels at the screen's logical DPI and scales windows laid out in
 * twips to the real screen. placeTwips marks each control with a dynamic property. Each scaling
 * entry point then resizes and places the window, keeps it on the available area, and calls
 * scaleContents, which scales only the marked controls' geometry, column widths and fonts, and the
 * window's own font. The entry points differ in the ratios they derive and in how they place the
 * window. Scaling multiplies the current pixel geometry, so sizeTwips and placeTwips must come
 * first, and one entry point is called once.
 */
#include "shell/ui/form_scaling.h"

#include "platform/dialogs.h"
#include "shell/ui/font_fitting.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <vector>

namespace pal {

namespace {
const char *DesignProperty = "pal_design_control";
const QString ErrorTitle = QStringLiteral("Form Resize Error");

// Falls back to the primary screen for a null widget or one not yet on a screen; the result can
// still be null when there is no screen at all.
QScreen *screenOf(const QWidget *w)
{
    if (w && w->screen())
        return w->screen();
    return QGuiApplication::primaryScreen();
}

bool isDesignControl(const QWidget *w) { return w->property(DesignProperty).toBool(); }

bool hasFont(const QWidget *w)
{
    // A picture has no text to scale.
    const auto *label = qobject_cast<const QLabel *>(w);
    // A label showing a pixmap gets no font change, but its geometry is still scaled.
    return !(label && !label->pixmap().isNull());
}

QFont scaledFont(QFont f, double ratio, const QString &fontName)
{
    if (!fontName.isEmpty())
        f.setFamily(fontName);
    // A point-sized font scales exactly. A pixel-sized font is rounded and kept at one pixel or
    // more, e.g. 11 px by 0.85 gives 9 px.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * ratio);
    else if (f.pixelSize() > 0)
        f.setPixelSize(qMax(1, qRound(f.pixelSize() * ratio)));
    return f;
}

void scaleHeaders(QWidget *w, double rx)
{
    if (auto *tree = qobject_cast<QTreeView *>(w)) {
        // Columns run across, so only the horizontal ratio applies to their widths.
        for (int c = 0; c < tree->header()->count(); ++c)
            tree->setColumnWidth(c, qRound(tree->columnWidth(c) * rx));
    } else if (auto *table = qobject_cast<QTableView *>(w)) {
        for (int c = 0; c < table->horizontalHeader()->count(); ++c)
            table->setColumnWidth(c, qRound(table->columnWidth(c) * rx));
    }
}

// Scales the window's own font and the geometry and fonts of its design
// controls.
void scaleContents(QWidget *window, double rx, double ry, double windowFontRatio, double controlFontRatio,
                   const QString &fontName)
{
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    // Every font is taken before any of them changes, so a size a control
    // inherits is not scaled twice; each control then holds its size itself,
    // so the window's own font change below does not reach it.
    std::vector<std::pair<QWidget *, QFont>> fonts;
    for (QWidget *c : controls) {
        if (isDesignControl(c) && hasFont(c))
            fonts.emplace_back(c, designFont(c));
    }
    for (QWidget *c : controls) {
        if (!isDesignControl(c))
            continue;
        const QRect g = c->geometry();
        // A combo box keeps its pixel height; only its place and width are scaled.
        const int h = qobject_cast<QComboBox *>(c) ? g.height() : qRound(g.height() * ry);
        // For example, with rx 1.25 a control at x 96 moves to x 120, and one 200 wide becomes 250
        // wide.
        c->setGeometry(qRound(g.x() * rx), qRound(g.y() * ry), qRound(g.width() * rx), h);
        scaleHeaders(c, rx);
    }
    for (auto &[c, f] : fonts)
        c->setFont(scaledFont(f, controlFontRatio, fontName));
    // The controls already hold fonts of their own at this point, so the window's font is scaled
    // alone, by its own ratio.
    window->setFont(scaledFont(window->font(), windowFontRatio, fontName));
}

// The window's size with its frame (the frame is known once it is shown).
QSize outerSize(const QWidget *window, QSize client)
{
    // Before the window is shown its frame geometry equals its geometry, so no frame is added.
    return client + (window->frameGeometry().size() - window->size());
}
} // namespace

double twipsPerPixel(const QWidget *w)
{
    const QScreen *s = screenOf(w);
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    // An inch is 1440 twips: at 96 DPI a pixel is 15 twips, at 120 DPI it is 12. A missing screen
    // or a DPI that is not positive counts as 96.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int twipsToPixels(double twips, const QWidget *w) { return qRound(twips / twipsPerPixel(w)); }

double pixelsToTwips(int pixels, const QWidget *w) { return pixels * twipsPerPixel(w); }

void placeTwips(QWidget *control, double left, double top, double width, double height)
{
    // Only controls carrying this mark are rescaled by scaleContents.
    control->setProperty(DesignProperty, true);
    control->setGeometry(twipsToPixels(left, control), twipsToPixels(top, control), twipsToPixels(width, control),
                         twipsToPixels(height, control));
}

void sizeTwips(QWidget *window, double width, double height)
{
    window->resize(twipsToPixels(width, window), twipsToPixels(height, window));
}

void clampToScreen(QWidget *window)
{
    const QScreen *s = screenOf(window);
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    const QSize outer = outerSize(window, window->size());
    const QPoint p = window->pos();
    // The upper bound is never below the left edge, so a window wider than the area is pinned to
    // the left. For example, with an area from 0 to 1919 and an outer width of 800, x 1500 becomes
    // 1120.
    const int x = qBound(avail.left(), p.x(), qMax(avail.left(), avail.right() + 1 - outer.width()));
    const int y = qBound(avail.top(), p.y(), qMax(avail.top(), avail.bottom() + 1 - outer.height()));
    window->move(x, y);
}

void centreOnScreen(QWidget *window, double liftTwips)
{
    const QScreen *s = screenOf(window);
    if (!s)
        return;
    const QRect g = s->geometry();
    const QSize outer = outerSize(window, window->size());
    window->move(g.x() + (g.width() - outer.width()) / 2,
                 g.y() + (g.height() - outer.height()) / 2 - qRound(liftTwips / twipsPerPixel(window)));
    clampToScreen(window);
}

void ScaleFormToScreen(QWidget *window, Dialogs &dialogs)
{
    const QScreen *s = screenOf(window);
    // Unlike the other entry points, a missing screen is reported to the user.
    if (!s) {
        dialogs.message(QStringLiteral("No screen to scale the window to."), ErrorTitle);
        return;
    }
    const double tpp = twipsPerPixel(window);
    // For example, 1920 by 1080 at 96 DPI gives 28800/9600 = 3 across and 16200/7200 = 2.25 down,
    // so the control fonts scale by 2.25.
    const double rw = s->geometry().width() * tpp / ReferenceWidthTwips;
    const double rh = s->geometry().height() * tpp / ReferenceHeightTwips;
    // Controls' fonts follow the smaller ratio, the window's own the height.
    const double rf = qMin(rw, rh);

    // The window is resized before it is centred, so the centring uses the new size.
    window->resize(qRound(window->width() * rw), qRound(window->height() * rh));
    centreOnScreen(window, LiftTwips);
    // The window's own font follows the height ratio.
    scaleContents(window, rw, rh, rh, rf, QString());
}

void ScaleCentredToScreen(QWidget *window, bool controlFontsByWidth, double maxControlFontRatio)
{
    const QScreen *s = screenOf(window);
    if (!s)
        return;
    const double tpp = twipsPerPixel(window);
    const QRect g = s->geometry();
    const double rw = g.width() * tpp / ReferenceWidthTwips;
    const double rh = g.height() * tpp / ReferenceHeightTwips;
    double rf = controlFontsByWidth ? rw : qMin(rw, rh);
    // A cap of zero or less means no cap.
    if (maxControlFontRatio > 0)
        rf = qMin(rf, maxControlFontRatio);

    window->resize(qRound(window->width() * rw), qRound(window->height() * rh));
    const QSize outer = outerSize(window, window->size());
    // Exactly centred, without the lift centreOnScreen applies.
    window->move(g.x() + (g.width() - outer.width()) / 2, g.y() + (g.height() - outer.height()) / 2);
    clampToScreen(window);
    scaleContents(window, rw, rh, rw, rf, QString());
}

void ScaleDialogToScreen(QWidget *window, double topDivisor, bool workArea)
{
    const QScreen *s = screenOf(window);
    if (!s)
        return;
    const double tpp = twipsPerPixel(window);
    const QRect area = workArea ? s->availableGeometry() : s->geometry();
    const double rw = area.width() * tpp / ReferenceWidthTwips;
    const double rh = area.height() * tpp / ReferenceHeightTwips;
    // The font ratio always comes from the whole screen's width, even with workArea, and is capped
    // at 1.5. The window's own font stays unchanged (ratio 1.0 below).
    const double rf = qMin(s->geometry().width() * tpp / ReferenceWidthTwips, 1.5);

    const int w = qRound(window->width() * rw);
    const int h = qRound(window->height() * rh);
    window->resize(w, h);
    // For example, with 1000 px of area height and a 400 px window, divisor 2 puts the top at 300
    // and divisor 3 at 200.
    window->move(area.x() + (area.width() - w) / 2, area.y() + int((area.height() - h) / topDivisor));
    clampToScreen(window);
    scaleContents(window, rw, rh, 1.0, rf, QString());
}

void ResizeForm(QWidget *window, double newWidth, double newHeight, double oldWidth, double oldHeight,
                bool exactSize, double fontFactor, const QString &fontName, Dialogs &dialogs)
{
    const QSize client = window->size();
    // The old sizes are divisors only without exactSize. An empty client size would be a divisor
    // in the ratios below.
    if ((!exactSize && (oldWidth == 0 || oldHeight == 0)) || client.isEmpty()) {
        dialogs.message(QStringLiteral("Division by zero"), ErrorTitle);
        return;
    }
    const double tpp = twipsPerPixel(window);
    QSize size;
    if (exactSize)
        size = QSize(qRound(newWidth / tpp), qRound(newHeight / tpp));
    else
        size = QSize(qRound(client.width() / oldWidth * newWidth), qRound(client.height() / oldHeight * newHeight));
    window->resize(size);

    const QScreen *s = screenOf(window);
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    const QSize outer = outerSize(window, size);
    // The window is centred in the new area, taken from the screen's origin and converted from
    // twips, using the outer size that includes the frame.
    window->move(origin.x() + qRound((newWidth / tpp - outer.width()) / 2),
                 origin.y() + qRound((newHeight / tpp - outer.height()) / 2));
    clampToScreen(window);

    const double sx = double(size.width()) / client.width();
    const double sy = double(size.height()) / client.height();
    const double r = qMin(sx, sy);
    // Damping applies only when the frame adds height. For example, r 2 with fontFactor 0.5 gives
    // 1.5; without a frame the fonts take r undamped.
    const double f = outer.height() > client.height() ? 1 + fontFactor * (r - 1) : r;
    scaleContents(window, sx, sy, f, f, fontName);
}

} // namespace pal
