#include "shell/ui/form_scaling.h"

#include "platform/dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace pal {

namespace {
const char *DesignProperty = "pal_design_control";

QScreen *screenOf(const QWidget *w)
{
    if (w && w->screen())
        return w->screen();
    return QGuiApplication::primaryScreen();
}

bool hasFont(const QWidget *w)
{
    // A picture has no text to scale.
    const auto *label = qobject_cast<const QLabel *>(w);
    return !(label && !label->pixmap().isNull());
}

void scaleHeaders(QWidget *w, double rx)
{
    if (auto *tree = qobject_cast<QTreeView *>(w)) {
        for (int c = 0; c < tree->header()->count(); ++c)
            tree->setColumnWidth(c, int(tree->columnWidth(c) * rx + 0.5));
    } else if (auto *table = qobject_cast<QTableView *>(w)) {
        for (int c = 0; c < table->horizontalHeader()->count(); ++c)
            table->setColumnWidth(c, int(table->columnWidth(c) * rx + 0.5));
    }
}

// Scales the geometry and fonts of the window's design controls.
void scaleControls(QWidget *window, double rx, double ry, double rf, const QString &fontName)
{
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    // Fonts are taken before any of them changes, so inherited sizes are not
    // scaled twice.
    std::vector<std::pair<QWidget *, QFont>> fonts;
    for (QWidget *c : controls) {
        if (c->property(DesignProperty).toBool() && hasFont(c))
            fonts.emplace_back(c, c->font());
    }
    for (QWidget *c : controls) {
        if (!c->property(DesignProperty).toBool())
            continue;
        const QRect g = c->geometry();
        const int h = qobject_cast<QComboBox *>(c) ? g.height() : int(g.height() * ry + 0.5);
        c->setGeometry(int(g.x() * rx + 0.5), int(g.y() * ry + 0.5), int(g.width() * rx + 0.5), h);
        scaleHeaders(c, rx);
    }
    for (auto &[c, f] : fonts) {
        if (!fontName.isEmpty())
            f.setFamily(fontName);
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * rf);
        else if (f.pixelSize() > 0)
            f.setPixelSize(qMax(1, int(f.pixelSize() * rf + 0.5)));
        c->setFont(f);
    }
}

void scaleWindowFont(QWidget *window, double ratio, const QString &fontName)
{
    QFont f = window->font();
    if (!fontName.isEmpty())
        f.setFamily(fontName);
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * ratio);
    window->setFont(f);
}

// Keeps a window's top on the available area of its screen.
void clampToScreen(QWidget *window)
{
    const QRect avail = screenOf(window)->availableGeometry();
    QPoint p = window->pos();
    if (p.y() < avail.top())
        p.setY(avail.top());
    if (p.x() < avail.left())
        p.setX(avail.left());
    window->move(p);
}
} // namespace

double twipsPerPixel(const QWidget *w)
{
    const QScreen *s = screenOf(w);
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int twipsToPixels(double twips, const QWidget *w) { return int(twips / twipsPerPixel(w) + 0.5); }

double pixelsToTwips(int pixels, const QWidget *w) { return pixels * twipsPerPixel(w); }

void placeTwips(QWidget *control, double left, double top, double width, double height)
{
    control->setProperty(DesignProperty, true);
    control->setGeometry(twipsToPixels(left, control), twipsToPixels(top, control), twipsToPixels(width, control),
                         twipsToPixels(height, control));
}

void sizeTwips(QWidget *window, double width, double height)
{
    window->resize(twipsToPixels(width, window), twipsToPixels(height, window));
}

void ScaleFormToScreen(QWidget *window, Dialogs &dialogs)
{
    const QScreen *s = screenOf(window);
    if (!s) {
        dialogs.message(QStringLiteral("No screen to scale the window to."), QStringLiteral("Form Resize Error"));
        return;
    }
    const double tpp = twipsPerPixel(window);
    const double screenW = s->geometry().width() * tpp;
    const double screenH = s->geometry().height() * tpp;
    const double rw = screenW / ReferenceWidthTwips;
    const double rh = screenH / ReferenceHeightTwips;
    const double rf = qMin(rw, rh);

    const int w = int(window->width() * rw + 0.5);
    const int h = int(window->height() * rh + 0.5);
    window->resize(w, h);
    const QRect g = s->geometry();
    window->move(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2 - int(LiftTwips / tpp + 0.5));
    clampToScreen(window);
    // Controls first: their fonts are read before the window's font changes.
    scaleControls(window, rw, rh, rf, QString());
    scaleWindowFont(window, rh, QString());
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
    const double rf = qMin(s->geometry().width() * tpp / ReferenceWidthTwips, 1.5);

    const int w = int(window->width() * rw + 0.5);
    const int h = int(window->height() * rh + 0.5);
    window->resize(w, h);
    window->move(area.x() + (area.width() - w) / 2, area.y() + int((area.height() - h) / topDivisor));
    clampToScreen(window);
    scaleControls(window, rw, rh, rf, QString());
}

void ResizeForm(QWidget *window, double newWidth, double newHeight, double oldWidth, double oldHeight,
                bool exactSize, double fontFactor, const QString &fontName, Dialogs &dialogs)
{
    if (!exactSize && (oldWidth <= 0 || oldHeight <= 0)) {
        dialogs.message(QStringLiteral("Division by zero"), QStringLiteral("Form Resize Error"));
        return;
    }
    const double tpp = twipsPerPixel(window);
    const QSize client = window->size();
    int w;
    int h;
    if (exactSize) {
        w = int(newWidth / tpp + 0.5);
        h = int(newHeight / tpp + 0.5);
    } else {
        w = int(window->width() / oldWidth * newWidth + 0.5);
        h = int(window->height() / oldHeight * newHeight + 0.5);
    }
    window->resize(w, h);
    const QScreen *s = screenOf(window);
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    window->move(origin.x() + int((newWidth / tpp - w) / 2), origin.y() + int((newHeight / tpp - h) / 2));
    clampToScreen(window);
    const double sx = client.width() > 0 ? double(w) / client.width() : 1.0;
    const double sy = client.height() > 0 ? double(h) / client.height() : 1.0;
    const double r = qMin(sx, sy);
    const double f = h > client.height() ? 1 + fontFactor * (r - 1) : r;
    scaleControls(window, sx, sy, f, fontName);
    scaleWindowFont(window, f, fontName);
}

} // namespace pal
