#include "rig/rig_decoders.h"

#include "rig/fixed_replies.h"
#include "rig/tentec_decoders.h"
#include "rig/yaesu_decoders.h"

#include <array>
#include <cmath>

namespace pal::rig {

namespace {

constexpr char CR = '\r';

// Rows in list order, one per RadioType value.
// clang-format off
const std::array<RigTypeRow, RadioTypeCount> Rows = {{
    // type                      name               scheme                  encoding               hex min  framing               term len rtsCts decoder
    {RadioType::None,          "None",            PollScheme::Nothing,    PollEncoding::Text,     0,  1, Framing::None,        0,  0, false, nullptr},
    {RadioType::Elecraft,      "Elecraft",        PollScheme::BothText,   PollEncoding::Text,     0,  1, Framing::Terminator, ';', 0, false, DecodeKenwood},
    {RadioType::Icom,          "Icom",            PollScheme::Alternate,  PollEncoding::HexBytes, 6, 17, Framing::CiV,         0,  0, false, DecodeIcom},
    {RadioType::Icom735,       "Icom 735",        PollScheme::Alternate,  PollEncoding::HexBytes, 6, 17, Framing::CiV,         0,  0, false, DecodeIcom},
    {RadioType::Kenwood,       "Kenwood",         PollScheme::BothText,   PollEncoding::Text,     0,  1, Framing::Terminator, ';', 0, false, DecodeKenwood},
    {RadioType::Kenwood2,      "Kenwood 2",       PollScheme::BothText,   PollEncoding::Text,     0,  1, Framing::Terminator, ';', 0, false, DecodeKenwoodIf},
    {RadioType::TenTecOmniVI,  "Ten Tec Omni VI", PollScheme::Alternate,  PollEncoding::HexBytes, 6, 17, Framing::CiV,         0,  0, false, DecodeIcom},
    {RadioType::TenTecOrion,   "Ten Tec Orion",   PollScheme::BothTextCR, PollEncoding::Text,     0,  1, Framing::Terminator, CR,  0, true,  DecodeOrion},
    {RadioType::TenTecFntPnl,  "Ten Tec Fnt Pnl", PollScheme::Alternate,  PollEncoding::HexBytes, 3,  7, Framing::None,        0,  0, true,  DecodeTenTecFrontPanel},
    {RadioType::TenTecPegasus, "Ten Tec Pegasus", PollScheme::Nothing,    PollEncoding::Text,     0,  1, Framing::None,        0,  0, false, nullptr},
    {RadioType::Yaesu,         "Yaesu",           PollScheme::FreqOnly,   PollEncoding::HexBytes, 5, 14, Framing::FixedLength, 0,  5, false, DecodeYaesu},
    {RadioType::Yaesu757GXII,  "Yaesu 757 GX II", PollScheme::FreqOnly,   PollEncoding::HexBytes, 5, 14, Framing::FixedLength, 0, 75, false, DecodeYaesu},
    {RadioType::Yaesu890,      "Yaesu 890",       PollScheme::FreqOnly,   PollEncoding::HexBytes, 5, 14, Framing::FixedLength, 0, 19, false, DecodeYaesu},
    {RadioType::Yaesu920,      "Yaesu 920",       PollScheme::FreqOnly,   PollEncoding::HexBytes, 5, 14, Framing::FixedLength, 0, 28, false, DecodeYaesu},
    {RadioType::Yaesu990,      "Yaesu 990",       PollScheme::FreqOnly,   PollEncoding::HexBytes, 5, 14, Framing::FixedLength, 0, 32, false, DecodeYaesu},
    {RadioType::Yaesu1000D,    "Yaesu 1000 D",    PollScheme::FreqOnly,   PollEncoding::HexBytes, 5, 14, Framing::FixedLength, 0, 32, false, DecodeYaesu},
    {RadioType::Yaesu1000,     "Yaesu 1000",      PollScheme::FreqOnly,   PollEncoding::HexBytes, 5, 14, Framing::FixedLength, 0, 16, false, DecodeYaesu},
    {RadioType::YaesuFTdx9000, "Yaesu FTdx9000",  PollScheme::Alternate,  PollEncoding::Text,     0,  2, Framing::Terminator, ';', 0, false, DecodeFtdx9000},
    {RadioType::Other,         "Other",           PollScheme::Other,      PollEncoding::Text,     0,  1, Framing::None,        0,  0, false, nullptr},
}};
// clang-format on

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// One pair (or a lone digit cut short by the end) as a byte.
std::optional<quint8> pairAt(const QString &text, qsizetype pos)
{
    if (pos >= text.size())
        return std::nullopt;
    int value = 0;
    const qsizetype end = std::min(pos + 2, text.size());
    for (qsizetype i = pos; i < end; ++i) {
        const int d = hexValue(text.at(i));
        if (d < 0)
            return std::nullopt;
        value = value * 16 + d;
    }
    return quint8(value);
}

qsizetype find(const QByteArray &frame, QByteArrayView key)
{
    return frame.indexOf(key);
}

} // namespace

const QStringList &radioTypeNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const RigTypeRow &row : Rows)
            list << QString::fromLatin1(row.name);
        return list;
    }();
    return names;
}

QString radioTypeName(RadioType type) { return QString::fromLatin1(rigTypeRow(type).name); }

std::optional<RadioType> radioTypeFromName(const QString &name)
{
    for (const RigTypeRow &row : Rows)
        if (name == QLatin1String(row.name))
            return row.type;
    return std::nullopt;
}

bool isBinaryYaesu(RadioType type)
{
    switch (type) {
    case RadioType::Yaesu:
    case RadioType::Yaesu757GXII:
    case RadioType::Yaesu890:
    case RadioType::Yaesu920:
    case RadioType::Yaesu990:
    case RadioType::Yaesu1000D:
    case RadioType::Yaesu1000:
        return true;
    default:
        return false;
    }
}

const RigTypeRow &rigTypeRow(RadioType type) { return Rows[std::size_t(type)]; }

QList<QByteArray> cutFrames(const RigTypeRow &row, QByteArray &buffer)
{
    QList<QByteArray> frames;
    switch (row.framing) {
    case Framing::None:
        if (!buffer.isEmpty())
            frames << buffer;
        buffer.clear();
        break;
    case Framing::Terminator: {
        qsizetype start = 0;
        for (;;) {
            // Line noise and line ends between replies are not part of one.
            while (start < buffer.size()
                   && (quint8(buffer[start]) < 0x20 || quint8(buffer[start]) > 0x7E)
                   && buffer[start] != row.terminator)
                ++start;
            const qsizetype end = buffer.indexOf(row.terminator, start);
            if (end < 0)
                break;
            if (end > start)
                frames << buffer.mid(start, end - start + 1);
            start = end + 1;
        }
        buffer.remove(0, start);
        break;
    }
    case Framing::CiV: {
        const char FE = char(0xFE), FD = char(0xFD);
        qsizetype pos = 0;
        for (;;) {
            qsizetype begin = buffer.indexOf(QByteArrayView("\xFE\xFE", 2), pos);
            if (begin < 0) {
                // Keep a lone FE at the end: it may start the next frame.
                pos = (!buffer.isEmpty() && buffer.back() == FE) ? buffer.size() - 1 : buffer.size();
                break;
            }
            while (begin + 2 < buffer.size() && buffer[begin + 2] == FE)
                ++begin; // a longer preamble
            qsizetype i = begin + 2;
            qsizetype end = -1;
            qsizetype restart = -1;
            for (; i < buffer.size(); ++i) {
                if (buffer[i] == FD) {
                    end = i;
                    break;
                }
                if (buffer[i] == FE && i + 1 < buffer.size() && buffer[i + 1] == FE) {
                    restart = i; // a frame cut short: the next one starts here
                    break;
                }
            }
            if (restart >= 0) {
                pos = restart;
                continue;
            }
            if (end < 0) {
                pos = begin; // incomplete: wait for the rest
                break;
            }
            frames << buffer.mid(begin, end - begin + 1);
            pos = end + 1;
        }
        buffer.remove(0, pos);
        break;
    }
    case Framing::FixedLength:
        // The buffer holds what one poll received: when more than a reply
        // has arrived, the bytes before the last whole reply are strays; a
        // shorter input is the reply as far as it came (its decoder reads
        // only the fields that have arrived). The controller tells the polls'
        // replies apart (FixedReplies).
        if (!buffer.isEmpty())
            frames << lastWholeReply(buffer, row.frameLength);
        buffer.clear();
        break;
    }
    return frames;
}

std::optional<QByteArray> hexPairsToBytes(const QString &text, int count)
{
    QByteArray out;
    for (int k = 0; k < count; ++k) {
        const auto b = pairAt(text, qsizetype(k) * 3);
        if (!b)
            return std::nullopt;
        out.append(char(*b));
    }
    return out;
}

std::optional<QByteArray> HexTextToBytes(const QString &text)
{
    QByteArray out;
    for (qsizetype pos = 0; pos < text.size(); pos += 3) {
        const auto b = pairAt(text, pos);
        if (!b)
            return std::nullopt;
        out.append(char(*b));
    }
    return out;
}

QString BytesToHexText(const QByteArray &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const quint8 b = quint8(c);
        out.append(QChar(digits[b >> 4]));
        out.append(QChar(digits[b & 15]));
        out.append(QChar(' '));
    }
    return out;
}

QString BytesToText(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

std::optional<float> hzDigitsToMhz(QByteArrayView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    double hz = 0;
    for (char c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        hz = hz * 10 + (c - '0');
    }
    const float single = float(hz);
    const double mhz = double(single) / 1000000.0;
    // Five decimals, a half to the even neighbour.
    const double rounded = std::nearbyint(mhz * 100000.0) / 100000.0;
    return float(rounded);
}

void DecodeKenwoodFrequency(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    if (context.freqPoll.size() < 3)
        return;
    const QByteArray key = context.freqPoll.left(2).toLatin1();
    const qsizetype pos = find(frame, key);
    if (pos < 0 || frame.size() < pos + 14)
        return;
    if (const auto mhz = hzDigitsToMhz(QByteArrayView(frame).sliced(pos + 2, 11)))
        reading.RigFrequency = *mhz;
}

void DecodeKenwoodMode(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    const qsizetype pos = find(frame, "MD");
    if (pos < 0 || frame.size() < pos + 3)
        return;
    const char c = frame[pos + 2];
    reading.RigModeText = (c == '3' || c == '7') ? QStringLiteral("CW") : QStringLiteral("PH");
}

void DecodeKenwood(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    DecodeKenwoodFrequency(frame, context, reading);
    DecodeKenwoodMode(frame, context, reading);
}

void DecodeKenwoodIf(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    const qsizetype pos = find(frame, "IF");
    if (pos < 0 || frame.size() < pos + 14)
        return;
    const auto mhz = hzDigitsToMhz(QByteArrayView(frame).sliced(pos + 2, 11));
    if (!mhz)
        return;
    reading.RigFrequency = *mhz;
    if (frame.size() <= pos + 29)
        return;
    const char mode = frame[pos + 29];
    reading.RigModeText = mode == '3' ? QStringLiteral("CW") : QStringLiteral("PH");
    if (!isDigit(mode))
        return;
    if (frame.size() > pos + 30 && isDigit(frame[pos + 30]))
        reading.RigVfoCode = quint8(frame[pos + 30] - '0');
}

void DecodeFtdx9000(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    const QByteArray freqKey = context.freqPoll.left(2).toLatin1();
    const qsizetype f = find(frame, freqKey);
    if (f >= 0 && frame.size() >= f + 10) {
        if (const auto mhz = hzDigitsToMhz(QByteArrayView(frame).sliced(f + 2, 8)))
            reading.RigFrequency = *mhz;
    }
    const QByteArray modeKey = context.modePoll.left(3).toLatin1();
    const qsizetype m = find(frame, modeKey);
    if (m >= 0 && frame.size() > m + 3)
        reading.RigModeText = frame[m + 3] == '3' ? QStringLiteral("CW") : QStringLiteral("PH");
}

namespace {

// The CI-V walk over one frame: the data bytes of the first frame with the
// wanted command, as upper-case hex digit pairs in arrival order.
QList<QString> civData(const QByteArray &frame, quint8 command, bool firstOnly)
{
    enum class State { Idle, GotFirstFE, GotSecondFE, WaitForFD } state = State::Idle;
    QList<QString> data;
    for (qsizetype i = 0; i < frame.size(); ++i) {
        const quint8 b = quint8(frame[i]);
        switch (state) {
        case State::Idle:
            if (b == 0xFE)
                state = State::GotFirstFE;
            break;
        case State::GotFirstFE:
            if (b == 0xFE) {
                state = State::GotSecondFE;
                i += 2; // the two addresses
            } else {
                state = State::Idle;
            }
            break;
        case State::GotSecondFE:
            state = b == command ? State::WaitForFD : State::Idle;
            break;
        case State::WaitForFD:
            if (b == 0xFD) {
                state = State::Idle;
            } else {
                data << BytesToHexText(QByteArray(1, char(b))).left(2);
                if (firstOnly)
                    return data;
            }
            break;
        }
    }
    return data;
}

bool isMhzText(const QString &text)
{
    bool digit = false;
    int points = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else
            return false;
    }
    return digit && points <= 1;
}

} // namespace

QString FormatIcomFrequency(const QString &digits)
{
    auto at = [&](int i) { return i < digits.size() ? QString(digits.at(i)) : QString(); };
    QString out;
    if (at(0) != QLatin1String("0"))
        out += at(0);
    if (digits.left(2) != QLatin1String("00"))
        out += at(1);
    if (digits.left(3) != QLatin1String("000"))
        out += at(2);
    out += at(3);
    out += QLatin1Char('.');
    out += digits.mid(4, 6);
    return out;
}

void DecodeIcomFrequency(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    QString digits;
    for (const QString &pair : civData(frame, 0x03, false))
        digits.prepend(pair);
    const QString text = FormatIcomFrequency(digits);
    if (!isMhzText(text))
        return;
    float mhz = text.toFloat();
    if (context.type == RadioType::Icom735)
        mhz = mhz / 100;
    reading.RigFrequency = mhz;
}

void DecodeIcomMode(const QByteArray &frame, const DecodeContext &, RigReading &reading)
{
    const QList<QString> data = civData(frame, 0x04, true);
    if (data.isEmpty())
        return;
    reading.RigModeText = data.first() == QLatin1String("03") ? QStringLiteral("CW") : QStringLiteral("PH");
}

void DecodeIcom(const QByteArray &frame, const DecodeContext &context, RigReading &reading)
{
    DecodeIcomFrequency(frame, context, reading);
    DecodeIcomMode(frame, context, reading);
}

} // namespace pal::rig
