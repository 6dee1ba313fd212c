#include "app/program.h"

#include "logwindow/ui/log_window_base.h"
#include "logwindow/ui/show_logging_window.h"
#include "platform/devices.h"
#include "shell/session.h"

namespace pal {

Program::Program(Session &s, Devices &d)
    : session(s),
      devices(d),
      keyers(s.keyer),
      form1(s.prefs),
      services(s, keyers, keyers, d.scheduler(), roverCounties)
{
}

Program::~Program() { delete m_window.data(); }

LogWindowBase *Program::openLoggingWindow()
{
    m_window = showLoggingWindow(session, &services, [this](LogWindowBase *w) {
        services.setWindow(w);
        form1.setLoggingWindow(&w->core);
    });
    return m_window;
}

} // namespace pal
