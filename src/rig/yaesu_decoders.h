#pragma once
// Replies of the Yaesu radios that take five-byte commands: the short
// frequency-and-mode reply of "Yaesu", the status blocks of "Yaesu 890",
// "Yaesu 920", "Yaesu 990", "Yaesu 1000 D" and "Yaesu 1000", and the status
// block of "Yaesu 757 GX II". The replies carry no frame marks: fields sit at
// fixed byte positions from the reply's first byte (byte 1).
//
// Each decoder may set the frequency (MHz) and the mode text ("PH", "CW",
// "AM", "FM") and leaves unchanged what it cannot read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pal::rig {

// The length of the reply that the model sends to its frequency poll (the
// preset's read command), or 0 for a type that is not one of these.
int YaesuReplyLength(const QString &rigType);

// The reply within the input of one poll: when more than the model's reply
// length has arrived, the bytes before the last whole reply are strays and
// are dropped, so they cannot shift the fields. A shorter input is taken as
// it is (its fields are read where they have arrived).
QByteArrayView FrameYaesuReply(const QString &rigType, QByteArrayView input);

// "Yaesu": bytes 1 to 4 the frequency in packed BCD (10 Hz units), byte 5
// the mode.
void DecodeYaesuFiveByte(QByteArrayView reply, float &frequency, QString &mode);

// "Yaesu 890", "Yaesu 920", "Yaesu 990", "Yaesu 1000 D", "Yaesu 1000": the
// layout follows `rigType`. Any other type changes nothing.
void DecodeYaesuStatus(const QString &rigType, QByteArrayView reply, float &frequency, QString &mode);

// "Yaesu 757 GX II": bytes 6 to 9 the frequency in packed BCD, least
// significant byte first; byte 10 the mode.
void DecodeYaesu757(QByteArrayView reply, float &frequency, QString &mode);

} // namespace pal::rig
