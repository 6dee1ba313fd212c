/*
 * While this object lives it filters the application's events. A request to quit becomes the stop
 * callback whenever windowOpen reports the logging window open.
 */
#include "app/session_end.h"

#include <QCoreApplication>
#include <QEvent>

namespace pal {

SessionEnd::SessionEnd(std::function<bool()> windowOpen, std::function<void()> stop, QObject *parent)
    : QObject(parent), m_windowOpen(std::move(windowOpen)), m_stop(std::move(stop))
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

SessionEnd::~SessionEnd()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    // Only a Quit sent to the application itself is taken; every other event passes on untouched.
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || !m_windowOpen())
        return false;
    // Taken here: the stop's close ends the program in its own time.
    m_stop();
    return true;
}

} // namespace pal
