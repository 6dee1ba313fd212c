#include "logwindow/ui/show_logging_window.h"

#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"
#include "logwindow/ui/program_services.h"
#include "shell/session.h"

namespace pal {

LogWindowBase *showLoggingWindow(Session &session, LogWindowServices *services)
{
    // The program's own services live for the whole run, like the window.
    static std::unique_ptr<ProgramServices> programServices;
    ProgramServices *own = nullptr;
    if (!services) {
        programServices = std::make_unique<ProgramServices>(session);
        own = programServices.get();
        services = own;
    }
    LogWindowBase *window = nullptr;
    if (session.prefs.OutOfState != 0)
        window = new Outfrm(session, services);
    else
        window = new Infrm(session, services);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (own)
        own->setWindow(window);
    window->Form_Load();
    window->show();
    return window;
}

} // namespace pal
