#include "open_logging_window.h"

#include "logwindow/ui/show_logging_window.h"

void openLoggingWindow(pal::Session &session) { pal::showLoggingWindow(session); }
