#include "rig/rig_decoders.h"

#include "rig/fixed_replies.h"
#include "rig/rig_numbers.h"
#include "shell/hex_digits.h"

#include <cmath>

namespace pal::rig {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One pair (or a lone digit cut short by the end) as a byte.
std::optional<quint8> pairAt(const QString &text, qsizetype pos)
{
    return hexByteValue(QStringView(text).mid(pos, 2));
}

} // namespace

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

} // namespace pal::rig
