#pragma once
// The wait for a refused duplicate's spoken "Dupe". With voice navigation
// on, the word is heard whole: the steps that follow a dupe (the entry line
// emptied, the call field's prompt, the end of the commit) are queued and
// run when the prompt ends, or after a time limit at most. A navigation
// prompt asked for meanwhile is held and spoken after the word, unless a
// newer one comes first. The window goes on while it waits.

#include <QString>
#include <functional>
#include <vector>

#include "platform/scheduler.h"

namespace pal {

class LogWindowServices;

class DupePromptWait {
public:
    // `ended` runs when the wait is over, before the queued steps are run
    // (the owner runs them with runQueued(), then speakHeld()).
    DupePromptWait(LogWindowServices &services, int limitMs, std::function<void()> ended);
    ~DupePromptWait();
    DupePromptWait(const DupePromptWait &) = delete;
    DupePromptWait &operator=(const DupePromptWait &) = delete;

    bool waiting() const { return m_waiting; }
    // Waits for the prompt playing now (a second dupe meanwhile waits for
    // its own word: the prompt's end is what is waited for).
    void start();
    // Ends the wait now; nothing when none runs.
    void end();
    // Runs `step` now, or when the wait ends.
    void after(std::function<void()> step);
    // Runs the steps queued, in their order, until one starts a new wait.
    void runQueued();
    // Speaks `prompt` now, or holds it for the end of the wait.
    void speak(const QString &prompt);
    // The prompt held during the wait, spoken unless a new wait began.
    void speakHeld();

private:
    LogWindowServices &m_services;
    const int m_limitMs;
    std::function<void()> m_ended;
    bool m_waiting = false;
    Scheduler::TimerId m_timer = 0;
    std::vector<std::function<void()>> m_queued;
    QString m_heldPrompt;
};

} // namespace pal
