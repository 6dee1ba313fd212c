/*
 * Scales a window from the reference screen to its own screen by giving ResizeForm the screen's
 * size in twips as the new size and the reference size as the old one, with no font damping.
 */
#include "shell/ui/centred_scaling.h"

#include "shell/ui/form_scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pal {

void ScaleCentredToScreen(QWidget *window, Dialogs &dialogs)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // With fontFactor 1.0 the fonts follow the smaller of the two ratios, framed or not.
    const double tpp = twipsPerPixel(window);
    ResizeForm(window, screen->geometry().width() * tpp, screen->geometry().height() * tpp, ReferenceWidthTwips,
               ReferenceHeightTwips, false, 1.0, QString(), dialogs);
}

} // namespace pal
