#pragma once
// Opens the logging window that suits the station after the setup.

namespace pal {
class Session;
}

void openLoggingWindow(pal::Session &session);
