#include "support/text_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QTextItem>

#include <climits>

namespace pal::test {

namespace {

QString named(const QWidget *w, const QString &text)
{
    return w->objectName() + QStringLiteral(" \"") + text + QLatin1Char('"');
}

bool shown(const QWidget *w, const QWidget *window) { return w->isVisibleTo(window) && w->window() == window; }

bool plainText(const QLabel *l)
{
    return !l->text().isEmpty() && l->pixmap().isNull() && l->textFormat() != Qt::RichText &&
           !(l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// The room a label leaves its text: inside its frame, contents margins and
// margin.
QRect labelRoom(const QLabel *l)
{
    const int m = l->margin();
    return l->contentsRect().adjusted(m, m, -m, -m);
}

// The flags a label lays its text out with.
int labelFlags(const QLabel *l)
{
    int flags = int(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
    if (l->wordWrap())
        flags |= Qt::TextWordWrap;
    if (l->buddy())
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QString withoutMnemonics(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A paint device that draws nothing and records every text painted on it.
class TextRecorder : public QPaintDevice {
public:
    TextRecorder(QSize size, const QWidget *like)
        : m_size(size), m_dpiX(like->logicalDpiX()), m_dpiY(like->logicalDpiY())
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / (10 * m_dpiX);
        case PdmHeightMM: return m_size.height() * 254 / (10 * m_dpiY);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_dpiY;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        QStringList texts;
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        void drawRects(const QRect *, int) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawEllipse(const QRect &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawPoints(const QPoint *, int) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
        Type type() const override { return User; }
    };
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
    mutable Engine m_engine;
};

} // namespace

QRect labelTextRect(const QLabel *l)
{
    const QRect room = labelRoom(l);
    const QFontMetrics fm(l->font());
    const int flags = labelFlags(l);
    if (l->wordWrap())
        return fm.boundingRect(room, flags, l->text());
    const QSize size = fm.size(flags & Qt::TextShowMnemonic, l->text());
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), size, room);
}

QStringList clippedTexts(const QWidget *window)
{
    QStringList out;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!shown(w, window))
            continue;
        const QFontMetrics fm(w->font());
        if (auto *l = qobject_cast<const QLabel *>(w)) {
            if (!plainText(l))
                continue;
            const QRect room = labelRoom(l);
            const QRect text = labelTextRect(l);
            if (text.width() > room.width() || text.height() > room.height())
                out << named(l, l->text());
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            auto *b = static_cast<const QAbstractButton *>(w);
            // The indicator, the gap and the text.
            const QSize need = b->sizeHint();
            if (!b->text().isEmpty() && (need.width() > b->width() || need.height() > b->height()))
                out << named(b, b->text());
        } else if (auto *b = qobject_cast<const QPushButton *>(w)) {
            if (b->text().isEmpty())
                continue;
            // The style draws the text inside the button's contents.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            const QSize text = fm.size(Qt::TextShowMnemonic, b->text());
            if (text.width() > room.width() || text.height() > room.height())
                out << named(b, b->text());
        } else if (auto *g = qobject_cast<const QGroupBox *>(w)) {
            // The title with a blank's room on each side.
            const int need =
                fm.horizontalAdvance(withoutMnemonics(g->title())) + 2 * fm.horizontalAdvance(QLatin1Char(' '));
            if (!g->title().isEmpty() && need > g->width())
                out << named(g, g->title());
        }
    }
    return out;
}

QStringList textsAtTheSides(const QWidget *window, int gap)
{
    QStringList out;
    for (const QLabel *l : window->findChildren<QLabel *>()) {
        if (!shown(l, window) || !plainText(l))
            continue;
        QRect r = labelTextRect(l).translated(l->mapTo(window, QPoint(0, 0)));
        if (!l->wordWrap()) {
            // Blanks around the text show nothing.
            const QFontMetrics fm(l->font());
            const QString &t = l->text();
            qsizetype lead = 0, trail = 0;
            while (lead < t.size() && t[lead].isSpace())
                ++lead;
            while (trail < t.size() - lead && t[t.size() - 1 - trail].isSpace())
                ++trail;
            r.adjust(fm.horizontalAdvance(t.left(lead)), 0, -fm.horizontalAdvance(t.right(trail)), 0);
        }
        if (r.left() < gap || r.right() > window->width() - 1 - gap)
            out << named(l, l->text());
    }
    return out;
}

QStringList coveredTexts(const QWidget *window)
{
    QStringList out;
    for (const QLabel *l : window->findChildren<QLabel *>()) {
        if (!shown(l, window) || !plainText(l))
            continue;
        const QRect text = labelTextRect(l).translated(l->pos());
        for (const QObject *o : l->parentWidget()->children()) {
            auto *other = qobject_cast<const QWidget *>(o);
            if (other && other != l && shown(other, window) && other->geometry().intersects(text)) {
                out << named(l, l->text()) + QStringLiteral(" under ") + other->objectName();
                break;
            }
        }
    }
    return out;
}

QStringList offTheScreen(const QWidget *window)
{
    QStringList out;
    const QRect screen = window->screen()->geometry();
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!shown(w, window))
            continue;
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!screen.contains(r))
            out << w->objectName();
    }
    return out;
}

QStringList cutMenuItems(QMenu *menu)
{
    QStringList out;
    // Opened where the operator opens it: at its window's top left.
    const QWidget *owner = menu->parentWidget() ? menu->parentWidget()->window() : menu;
    menu->popup(owner->mapToGlobal(QPoint(0, 0)));
    if (!QTest::qWaitForWindowExposed(menu))
        return {menu->objectName() + QStringLiteral(" does not open")};
    TextRecorder recorder(menu->size(), menu);
    menu->render(&recorder);
    const QString drawn = recorder.texts().join(QString());
    menu->hide();
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString text = withoutMnemonics(a->text());
        if (!drawn.contains(text))
            out << menu->objectName() + QStringLiteral(" \"") + text + QLatin1Char('"');
        if (a->menu())
            out << cutMenuItems(a->menu());
    }
    return out;
}

QStringList cutMenuItems(QMenuBar *bar)
{
    QStringList out;
    for (QAction *a : bar->actions()) {
        if (a->isVisible() && a->menu())
            out << cutMenuItems(a->menu());
    }
    return out;
}

} // namespace pal::test
