#pragma once
// The Ten-Tec radios that do not speak CI-V: the front-panel binary
// protocol ("Ten Tec Fnt Pnl") and the Orion's text protocol ("Ten Tec
// Orion"), their replies and their frequency commands (neither has a mode
// command). ("Ten Tec Omni VI" speaks CI-V, see icom_civ.h; "Ten Tec
// Pegasus" talks through files, see pegasus_files.h.)
//
// Each decoder may set the frequency (MHz) and the mode text ("PH", "CW")
// and leaves unchanged what it cannot read.

#include "rig/cat_protocol.h"

#include <QByteArrayView>
#include <QString>

namespace pal::rig {

// Front panel, answer to the frequency poll (?A CR): byte 1 not examined,
// bytes 2 to 5 the frequency in Hz, unsigned big-endian. A reply without all
// five bytes changes nothing.
void DecodeTenTecFrequency(QByteArrayView reply, float &frequency);

// Front panel, answer to the mode poll (?M CR): the low four bits of byte 2.
void DecodeTenTecMode(QByteArrayView reply, QString &mode);

// Orion: "@AF" + the frequency in Hz + CR, anywhere in the input.
void DecodeOrionFrequency(QByteArrayView reply, float &frequency);

// Orion: "@RMM" + one mode digit, anywhere in the input.
void DecodeOrionMode(QByteArrayView reply, QString &mode);

// The table's decoders. Front panel: the frequency reply after a frequency
// poll, the mode reply after a mode poll (`context.freqPolledLast`). Orion:
// both replies, each frame ended by CR.
void DecodeTenTecFrontPanel(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeOrion(const QByteArray &frame, const DecodeContext &context, RigReading &reading);

// Front panel: 2A 41 ("*A"), the frequency in Hz as four bytes most
// significant first, 0D.
Result<QByteArray> FrontPanelFrequencyCommand(const CommandContext &ctx, float mhz);
// Orion: "*AF", the frequency in MHz (up to seven significant digits, no
// trailing zeros), CR.
Result<QByteArray> OrionFrequencyCommand(const CommandContext &ctx, float mhz);

// Sent to the Orion once the port has opened.
inline constexpr QByteArrayView OrionOpeningBytes{"X\r", 2};

} // namespace pal::rig
