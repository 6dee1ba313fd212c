#pragma once
// Opens the logging window that suits the station: Outfrm outside Kestmark,
// Infrm inside. Its load asks about the log before the window shows.

namespace pal {

class Session;
class LogWindowServices;
class LogWindowBase;

LogWindowBase *showLoggingWindow(Session &session, LogWindowServices *services = nullptr);

} // namespace pal
