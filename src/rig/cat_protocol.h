#pragma once
// What a radio family's code plugs into: the radio types, the values a reply
// decoder and a command encoder work on, and their signatures. Each protocol
// family (kenwood_cat, icom_civ, yaesu_cat, tentec_cat) writes its decoders
// and encoders as pure functions of these; the radio-type table
// (radio_types.h) names, per model, the ones it uses.

#include "platform/status.h"

#include <QByteArray>
#include <QString>

namespace pal::rig {

// The radio types, in the order of the rig window's list: one row each in
// the radio-type table. "Other" stays last.
enum class RadioType {
    None,
    Elecraft,
    Icom,
    Icom735,
    Kenwood,
    Kenwood2,
    TenTecOmniVI,
    TenTecOrion,
    TenTecFntPnl,
    TenTecPegasus,
    Yaesu,
    Yaesu757GXII,
    Yaesu890,
    Yaesu920,
    Yaesu990,
    Yaesu1000D,
    Yaesu1000,
    YaesuFTdx9000,
    Other,
};
inline constexpr int RadioTypeCount = int(RadioType::Other) + 1;

// What rig control last knew of the radio. Decoders change only what a
// complete, valid field of their frame gives; everything else stays.
struct RigReading {
    float RigFrequency = 0;   // MHz; 0 until first decoded
    QString RigModeText;      // "PH", "CW", "AM", "FM" or empty
    quint8 RigVfoCode = 10;   // "Kenwood 2" VFO digit; 10 = not known yet
};

// Everything a decoder may look at besides the frame itself.
struct DecodeContext {
    RadioType type = RadioType::None; // the type whose row decodes
    QString freqPoll;          // FreqPollText
    QString modePoll;          // ModePollText
    bool freqPolledLast = false; // alternating types: the last poll was the frequency poll
};

// A decoder: one complete frame in, the reading updated in place. Never
// throws, never reads past the frame's end.
using Decoder = void (*)(const QByteArray &frame, const DecodeContext &context, RigReading &reading);

// What the command encoders need to know of the rig settings.
struct CommandContext {
    QString rigType;      // exact radio type name
    QString freqPollText; // "String to read frequency:" (CI-V address at characters 7 and 8)
    QString modePollText; // "String to read mode:" (the FTdx9000 mode prefix)
    quint8 vfoCode = 10;  // VFO digit of the last "Kenwood 2" reply; 1 is VFO B
};

// A mode command: the bytes that put the radio into `mode` ("CW", "USB",
// ...), empty bytes for a mode the family has no command for, a failure
// status (its message for the operator) when the settings cannot make one.
using ModeEncoder = Result<QByteArray> (*)(const CommandContext &ctx, const QString &mode);
// A frequency command: the bytes that tune the radio to `mhz`, or a failure
// status when the frequency does not fit the command or the settings cannot
// make one.
using FrequencyEncoder = Result<QByteArray> (*)(const CommandContext &ctx, float mhz);

} // namespace pal::rig
