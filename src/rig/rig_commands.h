#pragma once
// The commands that set the radio's mode and frequency, as the bytes that go
// on the wire, and the pacing delays that go with them: each built by the
// encoders that the radio type's row names (radio_types.h). Pure functions:
// the rig controller sends what they build.

#include "platform/status.h"
#include "rig/cat_protocol.h"
#include "rig/command_parts.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pal::rig {

// The delay before a mode command, after the output has drained.
inline constexpr int ModeCommandDelayMs = 99;

// The command that puts the radio of `ctx.rigType` into `mode`: empty bytes
// when the type or the mode has no command; a failure status (its message
// for the operator) when the command cannot be built from the settings (a
// CI-V address missing from the frequency poll string, an FTdx9000 mode poll
// string shorter than its three-character prefix).
Result<QByteArray> ModeCommand(const CommandContext &ctx, const QString &mode);

// How the frequency reaches the radio of a type.
enum class FrequencyRoute {
    None,        // "Other", "None" and unknown names: nothing is sent
    SerialPort,  // a command on the rig port
    PegasusFile, // the exchange files ("Ten Tec Pegasus"): PEGASUS.IN
};
FrequencyRoute FrequencyRouteOf(const QString &rigType);

// The pauses before the frequency command, in order (after the output has
// drained), as the type's row gives them: "Elecraft" 205 then 1000 ms, "Ten
// Tec Omni VI" 140 then 220 ms, "Icom" and "Icom 735" 140 ms, "Yaesu 1000"
// 10 ms, "Other" none, every other type 205 ms.
QList<int> FrequencyCommandDelays(const QString &rigType);

// The command that tunes the radio of `ctx.rigType` to `mhz`. Empty bytes
// for a type without a port command. A failure status when the frequency
// does not fit the type's command field (negative, or more digits than the
// field holds), the CI-V address is missing, or the poll string whose start
// the command repeats ("Kenwood", "Yaesu FTdx9000") is too short.
Result<QByteArray> FrequencyCommand(const CommandContext &ctx, float mhz);

} // namespace pal::rig
