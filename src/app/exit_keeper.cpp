#include "app/exit_keeper.h"

#include "platform/devices/drain.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace pal {

namespace {

std::function<void()> *g_keep = nullptr;
std::once_flag g_registered;

void keepAtExit()
{
    std::function<void()> *keep = g_keep;
    if (!keep)
        return;
    g_keep = nullptr;
    drain::run();
    // The file work runs where the program's own runs; an exit on another
    // thread keeps the devices only.
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        (*keep)();
}

} // namespace

ExitKeeper::ExitKeeper(std::function<void()> keep)
{
    g_keep = new std::function<void()>(std::move(keep));
    std::call_once(g_registered, [] { std::atexit(keepAtExit); });
}

ExitKeeper::~ExitKeeper() { delete std::exchange(g_keep, nullptr); }

} // namespace pal
