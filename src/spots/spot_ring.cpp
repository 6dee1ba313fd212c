/*
 * Holds the 50-slot spot ring and works out the map labels. store shifts the slots, writes the
 * newest one, drops the call's previous entry and bumps the revision. ExtractSpotPrefix derives a
 * label from the positions of the last slash and the last digit.
 */
#include "spots/spot_ring.h"

#include "shell/same_text.h"

namespace pal {

QString ExtractSpotPrefix(const QString &call)
{
    const int len = static_cast<int>(call.size());
    if (len < 3)
        return {};
    int slash = 0; // 1-based position of the last "/"
    int digit = 0; // 1-based position of the last digit
    for (int i = 0; i < len; ++i) {
        const QChar c = call.at(i);
        if (c == QLatin1Char('/'))
            slash = i + 1;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = i + 1;
    }
    // n is the position of the last digit, or the whole length when there is no digit. For
    // "DL1ABC", n = 3 and the label is "DL1".
    const int n = digit > 0 ? digit : len;
    if (slash == 0)
        return call.left(n);
    // A slash before len/2 + 1 ends a leading indicator. For "F/DL1ABC" (len 8, slash 2 < 5) the
    // label is "F".
    if (slash < len / 2.0 + 1)
        return call.left(slash - 1);
    // For "DL1ABC/3", slash = 7 and n = 8, so tail is "3". It is numeric, the first digit is at
    // index 2, and the label is "DL" + "3" = "DL3".
    const QString tail = call.mid(slash, n);
    bool numeric = false;
    tail.toDouble(&numeric);
    if (!tail.isEmpty() && numeric) {
        int firstDigit = 0;
        while (firstDigit < len && !call.at(firstDigit).isDigit())
            ++firstDigit;
        return call.left(firstDigit) + tail;
    }
    return tail;
}

void SpotRing::store(const QString &call, float mhz, const QDateTime &localTime)
{
    // Slot 0's entry is overwritten, and the moved-from newest slot is filled in below.
    for (int i = 1; i < Size; ++i)
        m_slots[static_cast<size_t>(i - 1)] = std::move(m_slots[static_cast<size_t>(i)]);
    SpotEntry &e = m_slots[Newest];
    e.SpotCall = call;
    e.SpotFreq = mhz;
    e.SpotTime = localTime;
    e.SpotLabel = ExtractSpotPrefix(call);
    e.SpotStatus.clear();
    // The search starts below the newest slot and stops at the first match, so only the most
    // recent earlier entry of the call is dropped. An empty call never matches.
    for (int i = Newest - 1; i >= 0; --i) {
        SpotEntry &old = m_slots[static_cast<size_t>(i)];
        if (sameText(old.SpotCall, call) && !old.SpotCall.isEmpty()) {
            old.SpotFreq = 0;
            break;
        }
    }
    ++m_revision;
}

void SpotRing::drop(int slot)
{
    // An out-of-range slot changes nothing and leaves the revision as it is.
    if (slot < 0 || slot >= Size)
        return;
    m_slots[static_cast<size_t>(slot)].SpotFreq = 0;
    ++m_revision;
}

} // namespace pal
