/*
 * Plans the commands for a mode or frequency change without sending anything. The result is a
 * TuningPlan: the paced commands to queue, in order, and the error boxes to show.
 * PlanFrequencyChange first checks that the frequency command can be built, and only then starts
 * from PlanModeChange's plan, so the mode command always comes before the frequency one.
 */
#include "rig/rig_tuning.h"

#include "rig/radio_types.h"

namespace pal::rig {

TuningPlan PlanModeChange(const CommandContext &ctx, const QList<BandPlanRow> &bandPlan, float mhz,
                          const QString &mode)
{
    TuningPlan plan;
    if (isRigControlOff(ctx.rigType))
        return plan;
    plan.mode = mode.isEmpty() ? ModeFromBandPlan(bandPlan, mhz) : mode;
    if (plan.mode.isEmpty())
        return plan;
    const Result<QByteArray> command = ModeCommand(ctx, plan.mode);
    if (!command) {
        plan.errors.append({command.status().message() + u' ' + plan.mode,
                            QString::fromLatin1(ErrorChangingModeTitle)});
        return plan;
    }
    // An empty command means the type has no mode command; nothing is queued and no box is shown.
    if (command->isEmpty())
        return plan;
    PacedCommand paced;
    paced.bytes = *command;
    paced.delayMs = ModeCommandDelayMs;
    paced.errorTitle = QString::fromLatin1(ErrorChangingModeTitle);
    paced.errorSuffix = u' ' + plan.mode;
    plan.commands.append(paced);
    return plan;
}

TuningPlan PlanFrequencyChange(const CommandContext &ctx, const QList<BandPlanRow> &bandPlan, float mhz,
                               std::function<Status()> writePegasus)
{
    TuningPlan plan;
    const FrequencyRoute route = FrequencyRouteOf(ctx.rigType);
    const Result<QByteArray> command = FrequencyCommand(ctx, mhz);
    // This check comes before any mode planning, so a frequency that cannot be sent queues nothing
    // at all, not even the mode command.
    if (!command) {
        plan.errors.append({command.status().message(), QString::fromLatin1(ErrorChangingFrequencyTitle)});
        return plan;
    }

    // The plan is replaced with the mode plan, which may already hold a mode error box or the mode
    // command.
    plan = PlanModeChange(ctx, bandPlan, mhz, QString());
    if (route == FrequencyRoute::None)
        return plan;

    int delay = 0;
    // The type's delays are added into one wait before the frequency command; delays of 205 and
    // 1000 give 1205 ms.
    for (int ms : FrequencyCommandDelays(ctx.rigType))
        delay += ms;
    PacedCommand paced;
    paced.delayMs = delay;
    paced.errorTitle = QString::fromLatin1(ErrorChangingFrequencyTitle);
    if (route == FrequencyRoute::PegasusFile) {
        // The exchange file's own failures stay silent: the radio stays where
        // it was and the next poll shows it.
        paced.errorTitle.clear();
        // A missing writer becomes an action that always succeeds, so the paced slot and its delay
        // are still queued.
        paced.action = writePegasus ? std::move(writePegasus) : [] { return Status::success(); };
    } else {
        paced.bytes = *command;
    }
    plan.commands.append(paced);
    return plan;
}

} // namespace pal::rig
