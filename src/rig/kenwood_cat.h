#pragma once
// Kenwood-style text CAT: "Kenwood", "Kenwood 2", "Elecraft" and the "Yaesu
// FTdx9000". Polls, replies and commands are text ended by ";".
//
// Decoders may set the frequency (MHz), the mode text ("PH", "CW") and the
// "Kenwood 2" VFO digit, and leave unchanged what they cannot read.

#include "rig/cat_protocol.h"

namespace pal::rig {

// Replies: the frequency after the first two characters of the frequency
// poll ("FA" + 11 digits in Hz), the mode after "MD" (3 and 7 are CW).
void DecodeKenwoodFrequency(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeKenwoodMode(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeKenwood(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
// "Kenwood 2": the "IF" status reply carries frequency, mode and VFO.
void DecodeKenwoodIf(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
// "Yaesu FTdx9000": 8 digits in Hz after the frequency poll's first two
// characters, the mode after the mode poll's first three.
void DecodeFtdx9000(const QByteArray &frame, const DecodeContext &context, RigReading &reading);

// Mode commands: "MD" + digit + ";" (Kenwood, Kenwood 2, Elecraft); the
// FTdx9000 repeats the first three characters of its mode poll ("MD0").
Result<QByteArray> KenwoodModeCommand(const CommandContext &ctx, const QString &mode);
Result<QByteArray> Ftdx9000ModeCommand(const CommandContext &ctx, const QString &mode);

// Frequency commands, 11 digits in Hz + ";" after: the frequency poll's
// first two characters ("Kenwood"), "FB" for VFO B else "FA" ("Kenwood 2"),
// "FA" ("Elecraft"). The FTdx9000 takes 8 digits after its poll's first two
// characters.
Result<QByteArray> KenwoodFrequencyCommand(const CommandContext &ctx, float mhz);
Result<QByteArray> Kenwood2FrequencyCommand(const CommandContext &ctx, float mhz);
Result<QByteArray> ElecraftFrequencyCommand(const CommandContext &ctx, float mhz);
Result<QByteArray> Ftdx9000FrequencyCommand(const CommandContext &ctx, float mhz);

} // namespace pal::rig
