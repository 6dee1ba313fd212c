#include "open_logging_window.h"

#include "logwindow/ui/log_window_base.h"
#include "logwindow/ui/show_logging_window.h"
#include "shell/session.h"

void openLoggingWindow(pal::Session &session)
{
    // Rig polling reaches the logging window through the dispatcher.
    session.form1.setLoggingWindow(&pal::showLoggingWindow(session)->core);
}
