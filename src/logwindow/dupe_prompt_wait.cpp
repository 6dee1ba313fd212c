/*
 * Runs the wait for the spoken word. start() registers an end callback with the voice keyer and
 * arms a timer for the limit; whichever fires first calls end(), which clears both and calls the
 * owner's ended hook. Steps and prompts that arrive meanwhile are queued or held until the owner
 * drains them.
 */
#include "logwindow/dupe_prompt_wait.h"

#include "logwindow/log_window_services.h"

#include <utility>

namespace pal {

DupePromptWait::DupePromptWait(LogWindowServices &services, int limitMs, std::function<void()> ended)
    : m_services(services), m_limitMs(limitMs), m_ended(std::move(ended))
{
}

DupePromptWait::~DupePromptWait()
{
    // Nothing of a window that is gone may run later.
    if (m_waiting)
        m_services.voiceKeyer().whenPromptEnds(nullptr);
    if (m_timer != 0)
        m_services.scheduler().cancel(m_timer);
}

void DupePromptWait::start()
{
    // The keyer callback is set again even while waiting, so a second dupe's word is the one
    // waited for. The first start's timer keeps running.
    m_services.voiceKeyer().whenPromptEnds([this] { end(); });
    if (m_waiting)
        return;
    m_waiting = true;
    m_timer = m_services.scheduler().after(m_limitMs, [this] {
        m_timer = 0;
        end();
    });
}

void DupePromptWait::end()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_services.voiceKeyer().whenPromptEnds(nullptr);
    if (m_timer != 0)
        m_services.scheduler().cancel(m_timer);
    m_timer = 0;
    m_ended();
}

void DupePromptWait::after(std::function<void()> step)
{
    if (m_waiting)
        m_queued.push_back(std::move(step));
    else
        step();
}

void DupePromptWait::runQueued()
{
    // A step that finds another dupe waits again, with the steps not run
    // yet still in their order.
    while (!m_waiting && !m_queued.empty()) {
        std::function<void()> step = std::move(m_queued.front());
        // The step is removed before it runs, so a step that starts a new wait leaves only the
        // later steps queued.
        m_queued.erase(m_queued.begin());
        step();
    }
}

void DupePromptWait::speak(const QString &prompt)
{
    if (m_waiting) {
        m_heldPrompt = prompt;
        return;
    }
    m_heldPrompt.clear();
    m_services.voiceKeyer().BlindKeyPhone(prompt);
}

void DupePromptWait::speakHeld()
{
    if (!m_waiting && !m_heldPrompt.isEmpty())
        speak(std::exchange(m_heldPrompt, QString()));
}

} // namespace pal
