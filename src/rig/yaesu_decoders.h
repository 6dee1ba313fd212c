#pragma once
// Replies of the Yaesu radios that take five-byte commands: the short
// frequency-and-mode reply of "Yaesu", the status blocks of "Yaesu 890",
// "Yaesu 920", "Yaesu 990", "Yaesu 1000 D" and "Yaesu 1000", and the status
// block of "Yaesu 757 GX II". The replies carry no frame marks: fields sit at
// fixed byte positions from the reply's first byte (byte 1). The controller
// parts the replies by the polls and decodes the last whole reply of a poll,
// so late, stale or stray bytes do not shift the fields. The status blocks of
// "Yaesu 990" and "Yaesu 1000 D" hold two records of 16 bytes; the fields
// are those of the first.
//
// Each decoder may set the frequency (MHz) and the mode text ("PH", "CW",
// "AM", "FM") and leaves unchanged what it cannot read.

#include "rig/rig_decoders.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pal::rig {

// "Yaesu": bytes 1 to 4 the frequency in packed BCD (10 Hz units), byte 5
// the mode.
void DecodeYaesuFiveByte(QByteArrayView reply, float &frequency, QString &mode);

// "Yaesu 890", "Yaesu 920", "Yaesu 990", "Yaesu 1000 D", "Yaesu 1000": the
// layout follows `rigType`. Any other type changes nothing.
void DecodeYaesuStatus(const QString &rigType, QByteArrayView reply, float &frequency, QString &mode);

// "Yaesu 757 GX II": bytes 6 to 9 the frequency in packed BCD, least
// significant byte first; byte 10 the mode.
void DecodeYaesu757(QByteArrayView reply, float &frequency, QString &mode);

// The table's decoder for the seven five-byte Yaesu types: the model's
// decoder by `context.type`. The rows frame the replies by the model's reply
// length (Framing::FixedLength).
void DecodeYaesu(const QByteArray &frame, const DecodeContext &context, RigReading &reading);

} // namespace pal::rig
