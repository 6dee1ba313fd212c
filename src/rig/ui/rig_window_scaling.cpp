/*
 * Gives the rig windows their design font and scales them once through the shared dialog rule,
 * then fits each control to its scaled font.
 */
#include "rig/ui/rig_window_scaling.h"

#include "shell/ui/font_fitting.h"
#include "shell/ui/form_scaling.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace pal {

void useRigDesignFont(QWidget *window)
{
    QFont f = window->font();
    f.setPointSizeF(RigDesignFontPoints);
    window->setFont(f);
}

void scaleRigWindow(QWidget *window, bool workArea)
{
    ScaleDialogToScreen(window, 2, workArea);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Combo boxes only grow to their font's height; labels and buttons shrink their font
        // instead.
        if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->resize(combo->width(), qMax(combo->height(), combo->sizeHint().height()));
        else if (qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w))
            shrinkFontToFit(w);
    }
    window->setFixedSize(window->size());
}

} // namespace pal
