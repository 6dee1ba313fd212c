/*
 * Holds one constexpr row per RadioType and answers lookups on it: by type through direct
 * indexing, by name through a linear scan with exact comparison. A compile-time check proves that
 * each row sits at the index of its own type and has a name, which is what lets rigTypeRow index
 * without searching. The name list is built once, on first call, from the rows in table order. The
 * two off-type checks differ only in letter case: isRigControlOff compares exactly, while
 * rigControlRequested ignores case. Presets used by several models are declared once and shared by
 * their rows.
 */
#include "rig/radio_types.h"

#include "rig/icom_civ.h"
#include "rig/kenwood_cat.h"
#include "rig/tentec_cat.h"
#include "rig/yaesu_cat.h"

#include <array>

namespace pal::rig {

namespace {

// The terminator of the Orion row, whose replies end in a carriage return where the Kenwood-style
// rows use a semicolon.
constexpr char CR = '\r';

// The serial options and poll strings that choosing a type fills in.
constexpr PresetRow KenwoodPreset{"4800", "8", "2", "N", "FA;", "MD;", false};
// Shared by the Icom and Icom 735 rows; both poll strings are hex pairs, so convertToHex is true.
constexpr PresetRow IcomPreset{"1200", "8", "1", "N", "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD", true};
// Shared by the 890, 920, 990, 1000 D and 1000 rows, which differ only in frame length, decoder
// and pause; the null mode poll means choosing any of them empties the mode poll text.
constexpr PresetRow YaesuStatusPreset{"4800", "8", "2", "N", "00 00 00 02 10", nullptr, true};

// One row per type, in the rig window's list order (the RadioType values).
// clang-format off
constexpr std::array<RigTypeRow, RadioTypeCount> Rows = {{
    {.type = RadioType::None, .name = "None", .link = RigLink::Off},

    {.type = RadioType::Elecraft, .name = "Elecraft",
     .preset = KenwoodPreset,
     .scheme = PollScheme::BothText,
     .framing = Framing::Terminator, .terminator = ';', .decode = DecodeKenwood,
     .encodeMode = KenwoodModeCommand, .encodeFrequency = ElecraftFrequencyCommand, .frequencyPauses = {205, 1000}},

    {.type = RadioType::Icom, .name = "Icom",
     .preset = IcomPreset, .addressNote = AddressNote::WhenChosenOrLoaded,
     .scheme = PollScheme::Alternate, .encoding = PollEncoding::HexBytes, .hexBytes = 6, .minPollLength = 17,
     .framing = Framing::CiV, .decode = DecodeIcom,
     .encodeMode = CivModeCommand, .encodeFrequency = CivFrequencyCommand, .frequencyPauses = {140}},

    {.type = RadioType::Icom735, .name = "Icom 735",
     .preset = IcomPreset, .addressNote = AddressNote::WhenChosen,
     .scheme = PollScheme::Alternate, .encoding = PollEncoding::HexBytes, .hexBytes = 6, .minPollLength = 17,
     .framing = Framing::CiV, .decode = DecodeIcom735,
     .encodeFrequency = CivFrequencyCommand, .frequencyPauses = {140}},

    {.type = RadioType::Kenwood, .name = "Kenwood",
     .preset = KenwoodPreset,
     .scheme = PollScheme::BothText,
     .framing = Framing::Terminator, .terminator = ';', .decode = DecodeKenwood,
     .encodeMode = KenwoodModeCommand, .encodeFrequency = KenwoodFrequencyCommand, .frequencyPauses = {205}},

    {.type = RadioType::Kenwood2, .name = "Kenwood 2",
     .preset = {"4800", "8", "2", "N", "IF;", nullptr, false},
     .scheme = PollScheme::BothText,
     .framing = Framing::Terminator, .terminator = ';', .decode = DecodeKenwoodIf,
     .encodeMode = KenwoodModeCommand, .encodeFrequency = Kenwood2FrequencyCommand, .frequencyPauses = {205}},

    {.type = RadioType::TenTecOmniVI, .name = "Ten Tec Omni VI",
     .preset = {"1200", "8", "1", "N", "FE FE 04 E0 03 FD", "FE FE 04 E0 04 FD", true},
     .scheme = PollScheme::Alternate, .encoding = PollEncoding::HexBytes, .hexBytes = 6, .minPollLength = 17,
     .framing = Framing::CiV, .decode = DecodeIcom,
     .encodeMode = CivModeCommand, .encodeFrequency = CivFrequencyCommand, .frequencyPauses = {140, 220}},

    {.type = RadioType::TenTecOrion, .name = "Ten Tec Orion",
     .preset = {"56000", "8", "1", "N", "?AF", "?RMM", false},
     .rtsCts = true, .openingBytes = OrionOpeningBytes,
     .scheme = PollScheme::BothTextCR,
     .framing = Framing::Terminator, .terminator = CR, .decode = DecodeOrion,
     .encodeFrequency = OrionFrequencyCommand, .frequencyPauses = {205}},

    {.type = RadioType::TenTecFntPnl, .name = "Ten Tec Fnt Pnl",
     .preset = {"56000", "8", "1", "N", "3F 41 0D", "3F 4D 0D", true},
     .rtsCts = true,
     .scheme = PollScheme::Alternate, .encoding = PollEncoding::HexBytes, .hexBytes = 3, .minPollLength = 7,
     .framing = Framing::None, .decode = DecodeTenTecFrontPanel,
     .encodeFrequency = FrontPanelFrequencyCommand, .frequencyPauses = {205}},

    {.type = RadioType::TenTecPegasus, .name = "Ten Tec Pegasus", .link = RigLink::ExchangeFiles,
     .frequencyPauses = {205}},

    {.type = RadioType::Yaesu, .name = "Yaesu",
     .preset = {"4800", "8", "2", "N", "00 00 00 00 03", nullptr, true},
     .openingBytes = YaesuOpeningBytes, .closingBytes = YaesuClosingBytes,
     .scheme = PollScheme::FreqOnly, .encoding = PollEncoding::HexBytes, .hexBytes = 5, .minPollLength = 14,
     .framing = Framing::FixedLength, .frameLength = 5, .decode = DecodeYaesuFiveByteReply,
     .encodeMode = YaesuModeCommand07, .encodeFrequency = YaesuFrequencyCommand01, .frequencyPauses = {205}},

    {.type = RadioType::Yaesu757GXII, .name = "Yaesu 757 GX II",
     .preset = {"4800", "8", "2", "N", "00 00 00 00 10", nullptr, true},
     .openingBytes = YaesuOpeningBytes, .closingBytes = YaesuClosingBytes,
     .scheme = PollScheme::FreqOnly, .encoding = PollEncoding::HexBytes, .hexBytes = 5, .minPollLength = 14,
     .framing = Framing::FixedLength, .frameLength = 75, .decode = DecodeYaesu757Reply,
     .encodeMode = YaesuModeCommand0C, .encodeFrequency = YaesuFrequencyCommand0A, .frequencyPauses = {205}},

    {.type = RadioType::Yaesu890, .name = "Yaesu 890",
     .preset = YaesuStatusPreset,
     .openingBytes = YaesuOpeningBytes, .closingBytes = YaesuClosingBytes,
     .scheme = PollScheme::FreqOnly, .encoding = PollEncoding::HexBytes, .hexBytes = 5, .minPollLength = 14,
     .framing = Framing::FixedLength, .frameLength = 19, .decode = DecodeYaesu890Reply,
     .encodeMode = YaesuModeCommand0C, .encodeFrequency = YaesuFrequencyCommand0A, .frequencyPauses = {205}},

    {.type = RadioType::Yaesu920, .name = "Yaesu 920",
     .preset = YaesuStatusPreset,
     .openingBytes = YaesuOpeningBytes, .closingBytes = YaesuClosingBytes,
     .scheme = PollScheme::FreqOnly, .encoding = PollEncoding::HexBytes, .hexBytes = 5, .minPollLength = 14,
     .framing = Framing::FixedLength, .frameLength = 28, .decode = DecodeYaesu920Reply,
     .encodeMode = YaesuModeCommand0C, .encodeFrequency = YaesuFrequencyCommand0A, .frequencyPauses = {205}},

    {.type = RadioType::Yaesu990, .name = "Yaesu 990",
     .preset = YaesuStatusPreset,
     .openingBytes = YaesuOpeningBytes, .closingBytes = YaesuClosingBytes,
     .scheme = PollScheme::FreqOnly, .encoding = PollEncoding::HexBytes, .hexBytes = 5, .minPollLength = 14,
     .framing = Framing::FixedLength, .frameLength = 32, .decode = DecodeYaesu990Reply,
     .encodeMode = YaesuModeCommand0C, .encodeFrequency = YaesuFrequencyCommand0A, .frequencyPauses = {205}},

    {.type = RadioType::Yaesu1000D, .name = "Yaesu 1000 D",
     .preset = YaesuStatusPreset,
     .openingBytes = YaesuOpeningBytes, .closingBytes = YaesuClosingBytes,
     .scheme = PollScheme::FreqOnly, .encoding = PollEncoding::HexBytes, .hexBytes = 5, .minPollLength = 14,
     .framing = Framing::FixedLength, .frameLength = 32, .decode = DecodeYaesu990Reply,
     .encodeMode = YaesuModeCommand0C, .encodeFrequency = YaesuFrequencyCommand0A, .frequencyPauses = {205}},

    {.type = RadioType::Yaesu1000, .name = "Yaesu 1000",
     .preset = YaesuStatusPreset,
     .openingBytes = YaesuOpeningBytes, .closingBytes = YaesuClosingBytes,
     .scheme = PollScheme::FreqOnly, .encoding = PollEncoding::HexBytes, .hexBytes = 5, .minPollLength = 14,
     .framing = Framing::FixedLength, .frameLength = 16, .decode = DecodeYaesu1000Reply,
     .encodeMode = YaesuModeCommand0C, .encodeFrequency = YaesuFrequencyCommand0A, .frequencyPauses = {10}},

    {.type = RadioType::YaesuFTdx9000, .name = "Yaesu FTdx9000",
     .preset = {"4800", nullptr, nullptr, nullptr, "FA;", "MD0;", false},
     .scheme = PollScheme::Alternate, .minPollLength = 2,
     .framing = Framing::Terminator, .terminator = ';', .decode = DecodeFtdx9000,
     .encodeMode = Ftdx9000ModeCommand, .encodeFrequency = Ftdx9000FrequencyCommand, .frequencyPauses = {205}},

    {.type = RadioType::Other, .name = "Other",
     .hexOptionOpen = true,
     .scheme = PollScheme::Other},
}};
// clang-format on

// Every value of RadioType has its row, at its own place.
constexpr bool rowsInOrder()
{
    // Runs at compile time. A row out of order fails the check, and so does a row left out: the
    // array then ends in value-initialised rows whose type is None and whose name is null, which
    // cannot match their index.
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        if (Rows[i].type != RadioType(i) || Rows[i].name == nullptr)
            return false;
    }
    return true;
}
// With this proven, the cast in rigTypeRow lands on the row of the same type, and radioTypeNames
// lists the names in RadioType order.
static_assert(rowsInOrder(), "each RadioType needs its row, in the list's order");

} // namespace

// Indexes by the enum's value with no search, relying on the order proven by the static_assert
// above.
const RigTypeRow &rigTypeRow(RadioType type) { return Rows[std::size_t(type)]; }

// Scans at most RadioTypeCount rows. All the names in the table differ, so the first exact match
// is the only one.
const RigTypeRow *findRigTypeRow(const QString &name)
{
    for (const RigTypeRow &row : Rows) {
        // QString compared with QLatin1StringView is case-sensitive, so "icom" or "Icom " with a
        // trailing blank finds no row.
        if (name == QLatin1StringView(row.name))
            return &row;
    }
    // Reached for empty, unknown or differently cased names; radioTypeFromName turns this into no
    // value, and RigController then falls back to None.
    return nullptr;
}

const QStringList &radioTypeNames()
{
    // A function-local static, initialised once on first call (C++ makes that initialisation
    // thread-safe); the returned reference stays valid for the program's life. Element 0 is "None"
    // and element 2 is "Icom", matching the RadioType values.
    static const QStringList names = [] {
        QStringList list;
        for (const RigTypeRow &row : Rows)
            list << QString::fromLatin1(row.name);
        return list;
    }();
    return names;
}

std::optional<RadioType> radioTypeFromName(const QString &name)
{
    // Returns the row's own type field, which the static_assert has shown equals the row's index.
    if (const RigTypeRow *row = findRigTypeRow(name))
        return row->type;
    return std::nullopt;
}

bool isRigControlOff(const QString &rigType)
{
    // Only the None row has RigLink::Off, so this is true just for the exact text "None". For
    // "none", an empty string or an unknown name, the null row short-circuits to false.
    const RigTypeRow *row = findRigTypeRow(rigType);
    return row && row->link == RigLink::Off;
}

bool rigControlRequested(const QString &storedType)
{
    // Loops over every row, although only None has link Off.
    for (const RigTypeRow &row : Rows) {
        // This is the one lookup that ignores case. So "NONE", "none" and "None" all return false
        // here, while isRigControlOff gives false for "NONE" and "none".
        if (row.link == RigLink::Off && storedType.compare(QLatin1StringView(row.name), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Empty and unknown names fall through to here and ask for rig control; so do "Other" and "Ten
    // Tec Pegasus".
    return true;
}

} // namespace pal::rig
