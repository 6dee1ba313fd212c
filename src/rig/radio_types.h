#pragma once
// The radio types rig control knows, one table row per model in the order
// of the rig window's list. A row holds everything rig control does
// differently for the model: what choosing it fills in, how the port opens
// and closes, how the polls go out, how the replies are cut into frames and
// decoded, and how the mode and frequency commands are built and paced. No
// other code tells radio types apart by their names.
//
// Adding a radio: its value in RadioType (cat_protocol.h) and its row in
// radio_types.cpp. A radio that speaks a protocol of its own also gets a
// family file beside the others (its decoder and encoders as pure
// functions, tested as tables).

#include "rig/cat_protocol.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace pal::rig {

// How rig control reaches the radio.
enum class RigLink {
    Off,           // rig control is off: polling never starts, nothing is tuned
    SerialPort,    // CAT polls and commands on the serial port
    ExchangeFiles, // the exchange files of an outside control program; no port
};

// What choosing the type in the list fills in. A null text leaves the
// window's selection (an option) or empties the text (a poll string).
struct PresetRow {
    const char *baud = nullptr;
    const char *dataBits = nullptr;
    const char *stopBits = nullptr;
    const char *parity = nullptr;
    const char *freqPoll = nullptr;
    const char *modePoll = nullptr;
    bool convertToHex = false;
};

// The note that the radio's address sits in the poll strings.
enum class AddressNote {
    Hidden,
    WhenChosen,         // shown when the type is chosen in the list
    WhenChosenOrLoaded, // and when the window loads with the type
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

// How replies are cut out of the bytes gathered from the port.
enum class Framing {
    None,        // no framing: the whole input of a tick is one frame ("Other", Pegasus)
    Terminator,  // text replies ended by `terminator` (";" or CR)
    CiV,         // FE FE ... FD; bytes before FE FE are skipped
    FixedLength, // binary replies of `frameLength` bytes with no marks, one per poll: the last whole
                 // reply of one poll's input (stray bytes before it dropped), or the input when
                 // shorter; the polls part the replies (FixedReplies)
};

// The pauses before the frequency command, in order, after the output has
// drained; 0 is no pause.
struct FrequencyPauses {
    int first = 0;
    int second = 0;
};

struct RigTypeRow {
    RadioType type = RadioType::None;
    const char *name = nullptr;
    RigLink link = RigLink::SerialPort;

    // The rig window.
    PresetRow preset{};
    AddressNote addressNote = AddressNote::Hidden;
    bool hexOptionOpen = false; // the operator may change "Convert to Hex"

    // The port.
    bool rtsCts = false;             // hardware handshake
    QByteArrayView openingBytes{};   // sent once the port has opened
    QByteArrayView closingBytes{};   // sent when the program ends while polling

    // Polls.
    PollScheme scheme = PollScheme::Nothing;
    PollEncoding encoding = PollEncoding::Text;
    int hexBytes = 0;       // bytes sent for PollEncoding::HexBytes
    int minPollLength = 1;  // a poll string shorter than this is not sent

    // Replies.
    Framing framing = Framing::None;
    char terminator = 0;    // for Framing::Terminator
    int frameLength = 0;    // for Framing::FixedLength
    Decoder decode = nullptr; // nullptr: nothing is decoded, the raw reply is shown

    // Commands (nullptr: the type has none).
    ModeEncoder encodeMode = nullptr;
    FrequencyEncoder encodeFrequency = nullptr;
    FrequencyPauses frequencyPauses{};
};

// The row of a type (every type has one).
const RigTypeRow &rigTypeRow(RadioType type);
// The row of a name, compared exactly, letter case included; nullptr for a
// name that is not in the list.
const RigTypeRow *findRigTypeRow(const QString &name);

// The names as the operator sees them and the files hold them.
const QStringList &radioTypeNames();
// Exact comparison, letter case included; nothing for an unknown name.
std::optional<RadioType> radioTypeFromName(const QString &name);

// Whether the name is that of the type that turns rig control off ("None").
// Exact: a name that is not in the list does not turn it off.
bool isRigControlOff(const QString &rigType);

// Whether a stored rig setting asks for rig control: any name but that of
// the off type in any letter case ("NONE" turns it off too), an unknown or
// empty name included. The logging window starts polling by it and a picked
// spot tunes the radio by it.
bool rigControlRequested(const QString &storedType);

} // namespace pal::rig
