#pragma once
// What an operator could not see or read on a window laid out in twips: the
// window off the screen's available area, a control outside its window or
// frame or over another one, a text cut by its control, a font too small to
// read. Each finding is a short text naming the control.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace pal::test {

inline QString controlName(const QWidget *c)
{
    if (!c->objectName().isEmpty())
        return c->objectName();
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(c))
        text = l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(c))
        text = b->text();
    else if (auto *g = qobject_cast<const QGroupBox *>(c))
        text = g->title();
    return QString::fromLatin1(c->metaObject()->className()) + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// The controls the window lays out itself: its direct children and those of
// its frames (not the inner parts of lists and combo boxes).
inline QList<QWidget *> laidOutControls(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        QWidget *parent = c->parentWidget();
        if (parent == window || qobject_cast<QGroupBox *>(parent))
            out << c;
    }
    return out;
}

inline QStringList unreadableControls(QWidget *window, double smallestPoints = 8)
{
    QStringList out;
    if (const QScreen *s = window->screen(); s && !s->availableGeometry().contains(window->frameGeometry()))
        out << QStringLiteral("the window is not wholly on the screen");
    const QList<QWidget *> controls = laidOutControls(window);
    for (QWidget *c : controls) {
        if (!c->isVisibleTo(window))
            continue;
        const QString name = controlName(c);
        QWidget *parent = c->parentWidget();
        if (!parent->rect().contains(c->geometry()))
            out << name + QStringLiteral(" is outside its window or frame");
        for (QWidget *other : controls) {
            if (other != c && other->parentWidget() == parent && other->isVisibleTo(window)
                && controls.indexOf(other) > controls.indexOf(c) && other->geometry().intersects(c->geometry()))
                out << name + QStringLiteral(" overlaps ") + controlName(other);
        }
        const QFont font = c->font();
        const QFontMetrics fm(font);
        if (font.pointSizeF() > 0 && font.pointSizeF() < smallestPoints)
            out << name + QStringLiteral(" has a font of %1 points").arg(font.pointSizeF());

        bool cut = false;
        if (auto *l = qobject_cast<QLabel *>(c)) {
            if (l->text().isEmpty())
                continue;
            if (l->wordWrap())
                cut = l->heightForWidth(l->width()) > l->height();
            else
                cut = fm.horizontalAdvance(l->text()) > l->contentsRect().width()
                      || fm.height() > l->contentsRect().height();
        } else if (auto *b = qobject_cast<QPushButton *>(c)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            const QSize around = b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(0, 0), b);
            cut = fm.horizontalAdvance(b->text().remove(QLatin1Char('&'))) + around.width() > b->width()
                  || fm.height() > b->height();
        } else if (qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c)) {
            cut = c->sizeHint().width() > c->width() || c->sizeHint().height() > c->height();
        } else if (qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c)) {
            cut = c->sizeHint().height() > c->height();
        } else if (auto *g = qobject_cast<QGroupBox *>(c)) {
            cut = fm.horizontalAdvance(g->title()) + fm.averageCharWidth() * 2 > g->width();
        } else if (auto *list = qobject_cast<QListWidget *>(c)) {
            for (int i = 0; i < list->count(); ++i)
                cut = cut || fm.horizontalAdvance(list->item(i)->text()) > list->viewport()->width();
        }
        if (cut)
            out << name + QStringLiteral(" does not show its whole text");
    }
    return out;
}

} // namespace pal::test
