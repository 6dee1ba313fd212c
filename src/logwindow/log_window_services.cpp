/*
 * Default keyers, scheduler and rover county list, returned until the program wires real ones.
 * Each is a function-local static, so repeated calls share one inert object.
 */
#include "logwindow/log_window_services.h"

#include "keying/inert_keyers.h"
#include "records/county_tools.h"

namespace pal {

namespace {

// A scheduler whose timers never fire.
class InertScheduler : public Scheduler {
public:
    // Ids still count up from 1, so each request gets a distinct id, though none fires.
    TimerId after(int, std::function<void()>) override { return ++m_next; }
    TimerId every(int, std::function<void()>) override { return ++m_next; }
    void cancel(TimerId) override {}
    qint64 nowMs() const override { return 0; }

private:
    TimerId m_next = 0;
};

} // namespace

CwKeyerPort &LogWindowServices::cwKeyer()
{
    static InertCwKeyer inert;
    return inert;
}

VoiceKeyerPort &LogWindowServices::voiceKeyer()
{
    static InertVoiceKeyer inert;
    return inert;
}

Scheduler &LogWindowServices::scheduler()
{
    static InertScheduler inert;
    return inert;
}

const RoverCountyList &LogWindowServices::roverCounties() const
{
    static const RoverCountyList none;
    return none;
}

} // namespace pal
