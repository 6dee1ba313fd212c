/*
 * Shrinks a control's font in quarter-point steps until its text passes a fit test, and records
 * three dynamic properties on the control: the design font, the fitted font and the accepted
 * share. Because of this record, a later fit starts again from the design font rather than from a
 * font an earlier fit already shrank. designFont trusts the stored design font only while the
 * control still holds exactly the fitted font. shrinkFontToFit measures the room a label or button
 * leaves its text and passes a width test to fitFont.
 */
#include "shell/ui/font_fitting.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>
#include <QWidget>

namespace pal {

namespace {
const char *DesignFontProperty = "pal_design_font";
const char *FittedFontProperty = "pal_fitted_font";
const char *AcceptedShareProperty = "pal_accepted_share";
const char *PaintedDesignProperty = "pal_painted_design_points";
} // namespace

QFont shrunkToFit(QFont font, const FitsIn &fits, double smallestShare)
{
    // For example, 10 pt at share 0.6 gives a floor of 6 pt, so at most 16 steps are taken. A
    // pixel-sized font reports a point size of -1, so the loop never runs for it.
    const double smallest = font.pointSizeF() * smallestShare;
    while (!fits(font) && font.pointSizeF() - 0.25 >= smallest)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

QFont designFont(const QWidget *control)
{
    const QVariant fitted = control->property(FittedFontProperty);
    // Once anything sets a different font after the last fit, that font counts as the new design
    // font.
    if (fitted.isValid() && fitted.value<QFont>() == control->font())
        return control->property(DesignFontProperty).value<QFont>();
    return control->font();
}

void fitFont(QWidget *control, const FitsIn &fits, double smallestShare, double acceptedShare)
{
    const QFont design = designFont(control);
    const QFont fitted = shrunkToFit(design, fits, smallestShare);
    if (fitted != control->font())
        control->setFont(fitted);
    control->setProperty(DesignFontProperty, design);
    // The font the control actually holds is stored here, and designFont compares against it.
    control->setProperty(FittedFontProperty, control->font());
    control->setProperty(AcceptedShareProperty, acceptedShare);
}

double acceptedShare(const QWidget *control)
{
    bool known = false;
    const double share = control->property(AcceptedShareProperty).toDouble(&known);
    // A control that was never fitted reports ReadableShare.
    return known ? share : ReadableShare;
}

void shrinkFontToFit(QWidget *control)
{
    QString text;
    int room = 0;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // A word-wrapped label is left alone, since its text can break onto further lines.
        if (label->wordWrap())
            return;
        text = label->text();
        room = label->contentsRect().width();
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // Mnemonic ampersands are not drawn, so they are removed before the text is measured.
        text = button->text().remove(QLatin1Char('&'));
        // What the button adds around its text.
        QStyleOptionButton opt;
        opt.initFrom(button);
        // The style's push-button size for empty content gives the frame and padding the button
        // adds around its text; 4 more pixels are kept free.
        const QSize around = button->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(0, 0), button);
        room = button->width() - around.width() - 4;
    } else {
        return;
    }
    if (text.isEmpty())
        return;
    // The test runs inside fitFont while text and room are still alive, so capturing them by
    // reference holds.
    fitFont(control, [&](const QFont &f) { return QFontMetrics(f).horizontalAdvance(text) <= room; });
}

void setPaintedTextDesignSize(QWidget *surface, double points) { surface->setProperty(PaintedDesignProperty, points); }

double paintedTextDesignSize(const QWidget *surface) { return surface->property(PaintedDesignProperty).toDouble(); }

} // namespace pal
