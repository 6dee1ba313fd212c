#pragma once
// Opens the logging window that suits the station: Outfrm outside Kestmark,
// Infrm inside. Its load asks about the log before the window shows.

#include <functional>

namespace pal {

class Session;
class LogWindowServices;
class LogWindowBase;

// `made` runs once the window exists, before its load.
LogWindowBase *showLoggingWindow(Session &session, LogWindowServices *services,
                                 const std::function<void(LogWindowBase *)> &made = {});

} // namespace pal
