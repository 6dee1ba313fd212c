#pragma once
// Icom CI-V: "Icom", "Icom 735" and the "Ten Tec Omni VI". Frames run from
// the preamble FE FE over the two addresses and the command byte to the end
// byte FD; the radio's address is the one at characters 7 and 8 of the
// frequency poll string ("FE FE 64 E0 03 FD").
//
// Each frame is decoded on its own; its command byte says which reply it is
// (03 the frequency, 04 the mode). Decoders may set the frequency (MHz) and
// the mode text ("PH", "CW"), and leave unchanged what they cannot read.

#include "rig/cat_protocol.h"

#include <QString>

namespace pal::rig {

// The frequency reply: BCD bytes least significant first, as MHz.
void DecodeIcomFrequency(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
// The mode reply: 03 is CW, every other mode phone.
void DecodeIcomMode(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeIcom(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
// "Icom 735": its four-byte frequency reply gives hundredths of the number
// the other radios' five bytes give.
void DecodeIcom735(const QByteArray &frame, const DecodeContext &context, RigReading &reading);

// The frequency digits of a reply, most significant first, as MHz text.
QString FormatIcomFrequency(const QString &digits);

// FE FE, address, E0, 06, mode byte, FD.
Result<QByteArray> CivModeCommand(const CommandContext &ctx, const QString &mode);
// FE FE, address, E0, 05, five BCD bytes of the frequency in Hz least
// significant first, FD.
Result<QByteArray> CivFrequencyCommand(const CommandContext &ctx, float mhz);

} // namespace pal::rig
