#include "spots/ui/spot_window_scaling.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QAbstractItemView>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace pal {

SpotWindowScale spotWindowScale(double screenWidthTwips, double screenHeightTwips)
{
    SpotWindowScale s;
    s.sx = screenWidthTwips / 9600.0;
    s.sy = screenHeightTwips / 7200.0;
    s.font = std::min(s.sx, 1.5);
    return s;
}

QRectF scaleSpotControl(const QRectF &r, const SpotWindowScale &s, double park)
{
    const bool parked = r.left() < 0;
    const double left = parked ? (r.left() + park) * s.sx - park : r.left() * s.sx;
    return {left, r.top() * s.sy, r.width() * s.sx, r.height() * s.sy};
}

namespace {

bool scalable(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QGroupBox *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QFrame *>(w);
}

} // namespace

void ScaleSpotWindowToScreen(QWidget *window)
{
    if (!window || !window->screen())
        return;
    QScreen *screen = window->screen();
    const double twipsX = 1440.0 / screen->logicalDotsPerInchX();
    const double twipsY = 1440.0 / screen->logicalDotsPerInchY();
    const QRect geometry = screen->geometry();
    const SpotWindowScale s = spotWindowScale(geometry.width() * twipsX, geometry.height() * twipsY);
    const double park = 75000 / twipsX;

    // Controls first (inside frames too: their places scale with the frame).
    // Every font is taken before any is set, so a frame's new font does not
    // reach its options before they are scaled themselves.
    struct Control {
        QWidget *widget;
        QRectF rect;
        QFont font;
    };
    std::vector<Control> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // The designed controls sit on the window or in a frame; the parts of
        // a compound control (a list's viewport, a scroll bar) follow it.
        if (!scalable(w) || w->isWindow() ||
            (w->parentWidget() != window && !qobject_cast<QGroupBox *>(w->parentWidget())))
            continue;
        controls.push_back({w, scaleSpotControl(QRectF(w->geometry()), s, park), w->font()});
    }
    for (Control &c : controls) {
        c.widget->setGeometry(c.rect.toRect());
        if (c.font.pointSizeF() > 0)
            c.font.setPointSizeF(c.font.pointSizeF() * s.font);
        else if (c.font.pixelSize() > 0)
            c.font.setPixelSize(std::max(1, int(c.font.pixelSize() * s.font + 0.5)));
        c.widget->setFont(c.font);
    }
    const QSize size(int(window->width() * s.sx + 0.5), int(window->height() * s.sy + 0.5));
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
    window->move(geometry.left() + (geometry.width() - size.width()) / 2, geometry.top() + int(2 / twipsY + 0.5));
}

void wrapButtonCaption(QAbstractButton *button)
{
    static const char *CaptionProperty = "pal_caption";
    if (!button->property(CaptionProperty).isValid())
        button->setProperty(CaptionProperty, button->text());
    const QString caption = button->property(CaptionProperty).toString();
    button->setText(caption);
    const QFontMetrics fm(button->font());
    int room = 0;
    if (qobject_cast<QPushButton *>(button)) {
        // The style draws a push button's text inside its contents.
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = caption;
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width() - 2;
    } else {
        // What the box takes beside its text: the indicator and the gap.
        room = button->width() - (button->sizeHint().width() - fm.horizontalAdvance(caption));
    }
    QStringList lines;
    QString line;
    for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || fm.horizontalAdvance(longer) <= room) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    lines << line;
    button->setText(lines.join(QLatin1Char('\n')));
}

} // namespace pal
