#include "app/program.h"

#include "logwindow/ui/log_window_base.h"
#include "logwindow/ui/show_logging_window.h"
#include "platform/devices.h"
#include "shell/session.h"

namespace pal {

Program::Program(Session &s, Devices &d, KeyLineFactory *keyLines)
    : session(s),
      devices(d),
      keyers(s.keyer),
      form1(s.prefs),
      ports(s.registry),
      cwTarget(form1),
      cw(s.keyer, keyLines ? *keyLines : noKeyLines, ports, d.scheduler(), s.dialogs),
      services(s, cw, keyers, d.scheduler(), roverCounties),
      spotting(s, d)
{
    services.setSpotting(&spotting);
    cw.setTarget(&cwTarget);
    cw.setCountyAbbreviator([&s](const QString &county) { return AbbreviateCounty(s.counties, county); });
    // A keying port that does not open: the CW keyer settings come up so that
    // the operator can choose another.
    QObject::connect(&cw, &CwEngine::portInvalid, [this] { services.show(ToolWindow::CWFrm); });
}

Program::~Program() { delete m_window.data(); }

LogWindowBase *Program::openLoggingWindow()
{
    m_window = showLoggingWindow(session, &services, [this](LogWindowBase *w) {
        services.setWindow(w);
        form1.setLoggingWindow(&w->core);
        spotting.attachSpotList(w->txtDX, w->core);
    });
    return m_window;
}

} // namespace pal
