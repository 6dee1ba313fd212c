/*
 * Creates Outfrm when prefs.OutOfState is nonzero and Infrm otherwise, and marks the window to be
 * deleted on close. It runs `made` if one was given, then loads the window before showing it.
 */
#include "logwindow/ui/show_logging_window.h"

#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"
#include "shell/session.h"

namespace pal {

LogWindowBase *showLoggingWindow(Session &session, LogWindowServices *services,
                                 const std::function<void(LogWindowBase *)> &made)
{
    LogWindowBase *window = nullptr;
    if (session.prefs.OutOfState != 0)
        window = new Outfrm(session, services);
    else
        window = new Infrm(session, services);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // `made` is optional, so an empty function is skipped.
    if (made)
        made(window);
    window->Form_Load();
    window->show();
    return window;
}

} // namespace pal
