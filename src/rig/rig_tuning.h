#pragma once
// What a frequency or mode change sends, in order, with its pacing: the
// band plan's mode command (99 ms after the output has drained), then the
// frequency command of the radio type after its delays. The rig controller
// runs these commands on the one queue it shares with the poll cycle, so a
// poll and a command never interleave on the wire and nothing waits in a
// busy loop.

#include "platform/status.h"
#include "rig/band_plan.h"
#include "rig/rig_commands.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace pal::rig {

inline constexpr const char *ErrorChangingModeTitle = "Error Changing Mode";
inline constexpr const char *ErrorChangingFrequencyTitle = "Error Changing Frequency";

// One command of the rig's command queue: after the port's output has
// drained (the controller waits at most 2000 ms), wait `delayMs`, then send
// `bytes` (or run `action`), then wait for the output to drain again.
struct PacedCommand {
    PacedCommand() = default;
    PacedCommand(QByteArray command, int delay = 0) : bytes(std::move(command)), delayMs(delay) {}

    QByteArray bytes;
    int delayMs = 0;
    // Run in place of sending bytes (the Pegasus exchange file).
    std::function<Status()> action;
    // The box shown when the command cannot be sent: its title, and a text
    // put after the failure's description ("Error Changing Mode" adds one
    // blank and the mode). No box when the title is empty.
    QString errorTitle;
    QString errorSuffix;
};

// A box to show at once, before anything is queued.
struct TuningError {
    QString text;
    QString title;
};

struct TuningPlan {
    QList<PacedCommand> commands;
    QList<TuningError> errors;
    QString mode; // the mode asked for or chosen from the band plan; empty: none
};

// A mode change: `mode` as given, or, when empty, the band plan's mode for
// `mhz`. No command for "None", for a type or mode without a command, or
// when the band plan gives no mode. A command that cannot be built gives an
// "Error Changing Mode" box (its reason, one blank, the mode).
TuningPlan PlanModeChange(const CommandContext &ctx, const QList<BandPlanRow> &bandPlan, float mhz,
                          const QString &mode);

// A frequency change: the band plan's mode command, then the frequency
// command after the type's delays ("Elecraft" 205 + 1000 ms, "Ten Tec Omni
// VI" 140 + 220 ms, "Icom" 140 ms, "Yaesu 1000" 10 ms, others 205 ms).
// "Ten Tec Pegasus" runs `writePegasus` in place of a port command; "Other"
// sends nothing. A frequency the type's command cannot carry is refused as a
// whole with an "Error Changing Frequency" box: nothing is queued.
TuningPlan PlanFrequencyChange(const CommandContext &ctx, const QList<BandPlanRow> &bandPlan, float mhz,
                               std::function<Status()> writePegasus = {});

} // namespace pal::rig
