#pragma once
// Replies of the Ten-Tec radios that do not speak CI-V: the front-panel
// binary protocol ("Ten Tec Fnt Pnl") and the Orion's text protocol ("Ten
// Tec Orion"). ("Ten Tec Omni VI" speaks CI-V and uses the Icom decoders;
// "Ten Tec Pegasus" talks through files, see pegasus_files.h.)
//
// Each decoder may set the frequency (MHz) and the mode text ("PH", "CW")
// and leaves unchanged what it cannot read.

#include "rig/rig_decoders.h"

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

} // namespace pal::rig
