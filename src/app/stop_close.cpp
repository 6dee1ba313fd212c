#include "app/stop_close.h"

#include "logwindow/ui/log_window_base.h"
#include "platform/stoppable_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

namespace pal {

namespace {
constexpr int StepMs = 20;
} // namespace

StopClose::StopClose(StoppableDialogs &dialogs, std::function<LogWindowBase *()> window,
                     std::function<void()> endAtOnce, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_window(std::move(window)), m_endAtOnce(std::move(endAtOnce))
{
    m_steps.setInterval(StepMs);
    connect(&m_steps, &QTimer::timeout, this, &StopClose::step);
}

void StopClose::begin()
{
    if (m_begun)
        return;
    m_begun = true;
    m_dialogs.stop();
    if (!m_window()) {
        m_endAtOnce();
        return;
    }
    m_steps.start();
    step();
}

void StopClose::step()
{
    // A question, a modal window or a menu open now ends as its Cancel ends
    // it; what called it goes on from there.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(w);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
    for (int i = 0; i < 16; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup || !popup->close())
            break;
    }
    // The logging window closes from the program's own event loop, not from
    // one a modal window runs inside a call that is not done yet.
    if (QThread::currentThread()->loopLevel() > 1)
        return;
    if (!m_windowClosed) {
        if (LogWindowBase *window = m_window()) {
            m_windowClosed = true;
            window->closeOnStop();
            return;
        }
    }
    QCoreApplication::exit(0);
}

} // namespace pal
