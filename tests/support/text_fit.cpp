#include "support/text_fit.h"

#include "platform/ui/program_fonts.h"
#include "shell/ui/font_fitting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <optional>

namespace pal::test {

namespace {

// A control by its name, or its kind when it has none, and its text.
QString named(const QWidget *w, const QString &text)
{
    const QString name = w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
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

// A text as the painter hands it on: where its line stands (from the ascent
// above its baseline to the descent below) and the clip it is drawn in, if
// any (a text drawn into a box too small for it is clipped to the box).
struct PaintedText {
    QString text;
    QFont font;
    QRectF line;
    QRectF clip;
};

// A paint device that draws nothing and records every text painted on it,
// in its own coordinates.
class TextRecorder : public QPaintDevice {
public:
    TextRecorder(QSize size, const QWidget *like)
        : m_size(size), m_dpiX(like->logicalDpiX()), m_dpiY(like->logicalDpiY())
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<PaintedText> &texts() const { return m_engine.texts; }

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
        QList<PaintedText> texts;
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // The painter hands on its own coordinates, and its transform
            // and clip in its state.
            const QPainter *painter = this->painter();
            const QTransform t = painter->combinedTransform();
            PaintedText text{item.text(), item.font(),
                             t.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(),
                                              item.ascent() + item.descent())),
                             QRectF()};
            if (painter->hasClipping())
                text.clip = t.mapRect(painter->clipBoundingRect());
            texts << text;
        }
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

// What a control paints by itself, on a transparent ground.
QImage painted(const QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const_cast<QWidget *>(w)->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether a control draws anything in `area` (its parent's coordinates):
// a label where it paints its text, background or frame, any other
// control all over.
bool drawsIn(QWidget *w, const QRect &area)
{
    const QRect shared = w->geometry().intersected(area).translated(-w->pos());
    if (shared.isEmpty())
        return false;
    if (!qobject_cast<QLabel *>(w))
        return true;
    const QImage image = painted(w);
    for (int y = shared.top(); y <= shared.bottom(); ++y) {
        for (int x = shared.left(); x <= shared.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

// Whether a control covers all of `area` (its parent's coordinates) with
// what it paints.
bool opaqueIn(const QWidget *w, const QRect &area)
{
    const QRect shared = w->geometry().intersected(area).translated(-w->pos());
    const QImage image = painted(w);
    for (int y = shared.top(); y <= shared.bottom(); ++y) {
        for (int x = shared.left(); x <= shared.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) < 255)
                return false;
        }
    }
    return true;
}

// What a line edit hands its style to draw its box.
struct LineEditOption : QLineEdit {
    static QStyleOptionFrame of(const QLineEdit *e)
    {
        QStyleOptionFrame opt;
        (e->*(&LineEditOption::initStyleOption))(&opt);
        return opt;
    }
};

// Whether `outer` holds `inner`, give or take the rounding of a text's
// metrics.
bool holds(const QRectF &outer, const QRectF &inner)
{
    return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
}

// The text a control shows, if it is one that shows text: a box or a list
// may show none yet and still draw in its font.
std::optional<QString> textOf(const QWidget *w)
{
    auto some = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->pixmap().isNull() ? some(l->text()) : std::nullopt;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return some(b->text());
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return some(g->title());
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->displayText();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->toPlainText().left(20);
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return e->toPlainText().left(20);
    if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
        qobject_cast<const QMenuBar *>(w))
        return QString();
    return std::nullopt;
}

// What is wrong with a text drawn at `drawn` points when it was designed at
// `design` and is accepted down to `share` of it: empty when it is near
// enough its size.
QString belowItsSize(double drawn, double design, double share = ReadableShare)
{
    if (drawn <= 0 || drawn >= design * share)
        return QString();
    return QStringLiteral(" drawn at %1 pt, designed at %2 pt").arg(drawn, 0, 'f', 2).arg(design, 0, 'f', 2);
}

// The longest text of a list's rows, to name it by.
QString longestItem(const QAbstractItemView *view)
{
    QString longest;
    const QAbstractItemModel *model = view->model();
    for (int r = 0; model && r < model->rowCount(view->rootIndex()); ++r) {
        const QString text = model->index(r, 0, view->rootIndex()).data(Qt::DisplayRole).toString();
        if (text.size() > longest.size())
            longest = text;
    }
    return longest;
}

} // namespace

QString wrongFace(const QFont &font)
{
    const QString asked = font.family();
    if (!fonts::families().contains(asked))
        return QStringLiteral("asks for %1, not one of the program's faces").arg(asked);
    const QString drawn = QFontInfo(font).family();
    if (drawn != asked)
        return QStringLiteral("asks for %1, drawn in %2").arg(asked, drawn);
    return QString();
}

QStringList wrongFaces(const QWidget *window)
{
    QStringList out;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        const std::optional<QString> text = textOf(w);
        if (!text || !shown(w, window))
            continue;
        if (const QString face = wrongFace(w->font()); !face.isEmpty())
            out << named(w, *text) + QStringLiteral(": ") + face;
        // List items that carry a font of their own.
        auto *view = qobject_cast<const QAbstractItemView *>(w);
        const QAbstractItemModel *model = view ? view->model() : nullptr;
        if (!model || qobject_cast<const QHeaderView *>(w))
            continue;
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            const QModelIndex i = model->index(r, 0, view->rootIndex());
            const QVariant font = i.data(Qt::FontRole);
            if (!font.isValid())
                continue;
            if (const QString face = wrongFace(font.value<QFont>()); !face.isEmpty())
                out << named(w, i.data(Qt::DisplayRole).toString()) + QStringLiteral(": ") + face;
        }
    }
    return out;
}

QStringList shrunkTexts(const QWidget *window)
{
    QStringList out;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        std::optional<QString> text = textOf(w);
        if (!text || !shown(w, window))
            continue;
        const QString fault = belowItsSize(w->font().pointSizeF(), designFont(w).pointSizeF(), acceptedShare(w));
        if (fault.isEmpty())
            continue;
        if (auto *view = qobject_cast<const QAbstractItemView *>(w); view && text->isEmpty())
            text = longestItem(view);
        out << named(w, *text) + fault;
    }
    return out;
}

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
    QStringList out = wrongFaces(window) + shrunkTexts(window);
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
            if (b->text().isEmpty())
                continue;
            // Across: the indicator, the gap and the text. Down: the taller
            // of the indicator and the text's lines (the style's margins
            // around them may be cut without cutting the text).
            const bool option = qobject_cast<const QRadioButton *>(b);
            const int indicator = b->style()->pixelMetric(
                option ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, b);
            const int high = qMax(indicator, fm.size(Qt::TextShowMnemonic, b->text()).height());
            if (b->sizeHint().width() > b->width() || high > b->height())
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
        const QObjectList &siblings = l->parentWidget()->children();
        const qsizetype own = siblings.indexOf(l);
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            auto *other = qobject_cast<QWidget *>(siblings[i]);
            if (!other || other == l || !shown(other, window) || !drawsIn(other, text))
                continue;
            // A label over a control that fills its own background hides it
            // there, and its text stands clear.
            if (i < own && opaqueIn(l, other->geometry().intersected(text)))
                continue;
            out << named(l, l->text()) + QStringLiteral(" under ") + other->objectName();
            break;
        }
    }
    return out;
}

QStringList hiddenListItems(const QWidget *window)
{
    QStringList out;
    for (QListView *list : window->findChildren<QListView *>()) {
        const QAbstractItemModel *model = list->model();
        if (!shown(list, window) || !model)
            continue;
        // As the operator sees it: laid out, with the scroll bars its items need.
        list->doItemsLayout();
        const int viewport = list->viewport()->width();
        // The style keeps a margin beside an item's text on either side.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
            const QModelIndex i = model->index(r, list->modelColumn(), list->rootIndex());
            const QString text = i.data(Qt::DisplayRole).toString();
            if (list->isRowHidden(r) || text.isEmpty())
                continue;
            const QVariant font = i.data(Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : list->font());
            const QRect item = list->visualRect(i);
            const int room = qMin(item.right(), viewport - 1) - qMax(item.left(), 0) + 1;
            if (fm.horizontalAdvance(text) + 2 * margin > room)
                out << named(list, text);
        }
    }
    return out;
}

QStringList overrunEdits(const QWidget *window)
{
    QStringList out;
    for (const QLineEdit *e : window->findChildren<QLineEdit *>()) {
        if (!shown(e, window))
            continue;
        // The box stands clear of the controls beside it, or wholly on one
        // (the post-contest boxes on the message line).
        const QRect box = e->geometry();
        for (const QObject *o : e->parentWidget()->children()) {
            auto *other = qobject_cast<const QWidget *>(o);
            if (other && other != e && shown(other, window) && other->geometry().intersects(box) &&
                !other->geometry().contains(box))
                out << named(e, e->displayText()) + QStringLiteral(" reaches into ") + other->objectName();
        }
        const QString text = e->displayText();
        if (text.isEmpty())
            continue;
        // The box draws its text inside its contents and text margins, 2
        // pixels in from either side; what is wider, the cursor after it
        // included, it scrolls.
        const QStyleOptionFrame opt = LineEditOption::of(e);
        const QRect contents =
            e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
        const int need = QFontMetrics(e->font()).horizontalAdvance(text) + 1;
        if (need > contents.width() - 2 * 2)
            out << named(e, text) + QStringLiteral(" runs past its box");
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
    QString drawn;
    for (const PaintedText &t : recorder.texts()) {
        drawn += t.text;
        if (const QString face = wrongFace(t.font); !face.isEmpty())
            out << menu->objectName() + QStringLiteral(" \"") + t.text + QStringLiteral("\": ") + face;
    }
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

QStringList cutPaintedTexts(QWidget *surface, const QList<QRectF> &grounds)
{
    // What the surface paints itself, without its child widgets.
    TextRecorder recorder(surface->size(), surface);
    surface->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    QStringList out;
    for (const PaintedText &t : recorder.texts()) {
        const QString name = named(surface, t.text);
        if (const QString face = wrongFace(t.font); !face.isEmpty())
            out << name + QStringLiteral(": ") + face;
        if (const QString small = belowItsSize(t.font.pointSizeF(), paintedTextDesignSize(surface)); !small.isEmpty())
            out << name + small;
        if (!t.clip.isNull() && !holds(t.clip, t.line))
            out << name + QStringLiteral(" cut by its box");
        else if (!holds(QRectF(surface->rect()), t.line))
            out << name + QStringLiteral(" past the side");
        else if (!grounds.isEmpty() &&
                 std::none_of(grounds.begin(), grounds.end(), [&t](const QRectF &g) { return holds(g, t.line); }))
            out << name + QStringLiteral(" off its ground");
    }
    return out;
}

void saveScreenshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("PAL_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace pal::test
