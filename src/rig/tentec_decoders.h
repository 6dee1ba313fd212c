#pragma once
// Replies of the Ten-Tec radios that do not speak CI-V: the front-panel
// binary protocol ("Ten Tec Fnt Pnl") and the Orion's text protocol ("Ten
// Tec Orion"). ("Ten Tec Omni VI" speaks CI-V and uses the Icom decoders;
// "Ten Tec Pegasus" talks through files, see pegasus_files.h.)
//
// Each decoder may set the frequency (MHz) and the mode text ("PH", "CW")
// and leaves unchanged what it cannot read.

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

} // namespace pal::rig
