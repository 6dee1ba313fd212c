#pragma once
// The Yaesu radios that take five-byte commands (four parameter bytes, then
// the instruction byte): "Yaesu", "Yaesu 757 GX II", "Yaesu 890", "Yaesu
// 920", "Yaesu 990", "Yaesu 1000 D" and "Yaesu 1000".
//
// Replies: the short frequency-and-mode reply of "Yaesu", the status blocks
// of the 890, 920, 990, 1000 D and 1000, and the status block of the 757 GX
// II. The replies carry no frame marks: fields sit at fixed byte positions
// from the reply's first byte (byte 1). The controller parts the replies by
// the polls and decodes the last whole reply of a poll, so late, stale or
// stray bytes do not shift the fields. The status blocks of the 990 and the
// 1000 D hold two records of 16 bytes; the fields are those of the first.
//
// Each decoder may set the frequency (MHz) and the mode text ("PH", "CW",
// "AM", "FM") and leaves unchanged what it cannot read.

#include "rig/cat_protocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pal::rig {

// "Yaesu": bytes 1 to 4 the frequency in packed BCD (10 Hz units), byte 5
// the mode.
void DecodeYaesuFiveByte(QByteArrayView reply, float &frequency, QString &mode);

// The layouts of the status blocks.
enum class YaesuStatusLayout {
    Ft890,  // bytes 3 to 5, 10 Hz units; mode table A
    Ft990,  // bytes 2 to 4, 10 Hz units; mode table A ("Yaesu 990", "Yaesu 1000 D")
    Ft1000, // bytes 2 to 5 less their top and bottom nibbles, 10 Hz units; mode table A
    Ft920,  // bytes 2 to 5 in Hz; mode table B
};
void DecodeYaesuStatus(YaesuStatusLayout layout, QByteArrayView reply, float &frequency, QString &mode);

// "Yaesu 757 GX II": bytes 6 to 9 the frequency in packed BCD, least
// significant byte first; byte 10 the mode.
void DecodeYaesu757(QByteArrayView reply, float &frequency, QString &mode);

// The table's decoders, one per model layout. The rows frame the replies by
// the model's reply length (Framing::FixedLength).
void DecodeYaesuFiveByteReply(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeYaesu757Reply(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeYaesu890Reply(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeYaesu920Reply(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeYaesu990Reply(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeYaesu1000Reply(const QByteArray &frame, const DecodeContext &context, RigReading &reading);

// Mode commands. Instruction 07 ("Yaesu"): mode byte, 00, 00, 00, 07.
// Instruction 0C (the others): 00, 00, 00, mode byte, 0C.
Result<QByteArray> YaesuModeCommand07(const CommandContext &ctx, const QString &mode);
Result<QByteArray> YaesuModeCommand0C(const CommandContext &ctx, const QString &mode);

// Frequency commands, the frequency in 10 Hz units as four BCD bytes: most
// significant first, then 01 ("Yaesu"); least significant first, then 0A
// (the others).
Result<QByteArray> YaesuFrequencyCommand01(const CommandContext &ctx, float mhz);
Result<QByteArray> YaesuFrequencyCommand0A(const CommandContext &ctx, float mhz);

// Sent once the port has opened, and when the program ends while polling.
inline constexpr QByteArrayView YaesuOpeningBytes{"\x00\x00\x00\x00\x00", 5};
inline constexpr QByteArrayView YaesuClosingBytes{"\x00\x00\x00\x00\x80", 5};

} // namespace pal::rig
