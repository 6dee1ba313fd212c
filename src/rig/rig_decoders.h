#pragma once
// The radio types rig control knows, and one table row per type: how the
// poll strings go out, how the reply bytes are cut into frames and which pure
// function decodes a frame into frequency and mode.
//
// Adding a radio family: write its decoder (bytes in, RigReading updated),
// fill in its row in rig_decoders.cpp, and test the decoder as a table.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pal::rig {

// The nineteen types, in the order of the rig window's list.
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
inline constexpr int RadioTypeCount = 19;

// The names as the operator sees them and the files hold them.
const QStringList &radioTypeNames();
QString radioTypeName(RadioType type);
// Exact comparison, letter case included; nothing for an unknown name.
std::optional<RadioType> radioTypeFromName(const QString &name);
// The five-byte Yaesu types (every "Yaesu..." but the FTdx9000).
bool isBinaryYaesu(RadioType type);

// What rig control last knew of the radio. Decoders change only what a
// complete, valid field of their frame gives; everything else stays.
struct RigReading {
    float RigFrequency = 0;   // MHz; 0 until first decoded
    QString RigModeText;      // "PH", "CW", "AM", "FM" or empty
    quint8 RigVfoCode = 10;   // "Kenwood 2" VFO digit; 10 = not known yet
};

// Everything a decoder may look at besides the frame itself.
struct DecodeContext {
    RadioType type = RadioType::None;
    QString freqPoll;          // FreqPollText
    QString modePoll;          // ModePollText
    bool freqPolledLast = false; // alternating types: the last poll was the frequency poll
};

// A decoder: one complete frame in, the reading updated in place. Never
// throws, never reads past the frame's end.
using Decoder = void (*)(const QByteArray &frame, const DecodeContext &context, RigReading &reading);

// How replies are cut out of the bytes gathered from the port.
enum class Framing {
    None,        // no framing: the whole input of a tick is one frame ("Other", Pegasus)
    Terminator,  // text replies ended by `terminator` (";" or CR)
    CiV,         // FE FE ... FD; bytes before FE FE are skipped
    FixedLength, // binary replies of `frameLength` bytes with no marks, one per poll: the last whole
                 // reply of one poll's input (stray bytes before it dropped), or the input when
                 // shorter; the polls part the replies (FixedReplies)
};

// How the poll strings go out on a poll tick.
enum class PollScheme {
    Nothing,    // no serial poll (Pegasus, None)
    BothText,   // frequency poll then mode poll as text, same tick, each if not empty
    BothTextCR, // as BothText, each followed by CR
    Alternate,  // frequency poll and mode poll on alternate poll ticks
    FreqOnly,   // only the frequency poll
    Other,      // both, as text or from hex pairs as "Convert to Hex" says
};

enum class PollEncoding {
    Text,     // the characters as they are, one byte each
    HexBytes, // `hexBytes` bytes from hexadecimal pairs
};

struct RigTypeRow {
    RadioType type;
    const char *name;
    PollScheme scheme;
    PollEncoding encoding;
    int hexBytes;       // bytes sent for PollEncoding::HexBytes
    int minPollLength;  // a poll string shorter than this is not sent
    Framing framing;
    char terminator;    // for Framing::Terminator
    int frameLength;    // for Framing::FixedLength
    bool rtsCts;        // hardware handshake on the port
    Decoder decode;     // nullptr: nothing is decoded, the raw reply is shown
};

// The row of a type (every type has one).
const RigTypeRow &rigTypeRow(RadioType type);

// Cuts every complete frame from the front of `buffer` and removes them (and
// the stray bytes skipped before them) from it; an incomplete frame stays for
// the next read. Framing::None takes the whole buffer as one frame.
QList<QByteArray> cutFrames(const RigTypeRow &row, QByteArray &buffer);

// Hexadecimal poll strings. Fixed count: byte k is the pair at characters
// 3k-2 and 3k-1 (a pair cut short by the end is its one digit); nothing when
// a pair is not hexadecimal or the text is too short.
std::optional<QByteArray> hexPairsToBytes(const QString &text, int count);
// Every pair at characters 1, 4, 7 ... to the end ("Other" with Convert to Hex).
std::optional<QByteArray> HexTextToBytes(const QString &text);
// Raw reply for display: each byte as two upper-case hex digits and a blank.
QString BytesToHexText(const QByteArray &bytes);
// Raw reply as text, one character per byte.
QString BytesToText(const QByteArray &bytes);

// Decoders of the text families (Kenwood, Elecraft, FTdx9000).
void DecodeKenwoodFrequency(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeKenwoodMode(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeKenwood(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeKenwoodIf(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeFtdx9000(const QByteArray &frame, const DecodeContext &context, RigReading &reading);

// Icom CI-V (Icom, Icom 735, Ten Tec Omni VI). Each frame is decoded on its
// own; a frame's command byte says which reply it is.
void DecodeIcomFrequency(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeIcomMode(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
void DecodeIcom(const QByteArray &frame, const DecodeContext &context, RigReading &reading);
QString FormatIcomFrequency(const QString &digits);

// Frequency in Hz (digits) to MHz, rounded to five decimals as single precision.
std::optional<float> hzDigitsToMhz(QByteArrayView digits);

} // namespace pal::rig
