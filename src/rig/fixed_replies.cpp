#include "rig/fixed_replies.h"

namespace pal::rig {

namespace {
// Far more than any reply: what a broken line may pile up is cut to this.
constexpr qsizetype MaxKept = 4096;
// Completed replies waiting to be decoded; older ones are dropped.
constexpr qsizetype MaxComplete = 2;
} // namespace

QByteArray lastWholeReply(const QByteArray &input, int length)
{
    if (length > 0 && input.size() > length)
        return input.right(length);
    return input;
}

void FixedReplies::reset(int replyLength)
{
    *this = FixedReplies(replyLength);
}

void FixedReplies::received(const QByteArray &bytes)
{
    m_lastReadBrought = !bytes.isEmpty();
    if (bytes.isEmpty())
        return;
    m_awaiting = false;
    m_current += bytes;
    if (m_current.size() > MaxKept)
        m_current.remove(0, m_current.size() - MaxKept);
}

bool FixedReplies::readyForPoll()
{
    const bool arriving = m_lastReadBrought && !m_tookWhole && !m_current.isEmpty() && m_current.size() < m_length;
    if (arriving)
        return false;
    if (m_awaiting && !m_waited) {
        m_waited = true;
        return false;
    }
    return true;
}

void FixedReplies::pollSent()
{
    // After this poll's whole reply, less than another one is strays.
    const bool strays = m_tookWhole && m_current.size() < m_length;
    if (!m_current.isEmpty() && !strays) {
        m_complete << lastWholeReply(m_current, m_length);
        while (m_complete.size() > MaxComplete)
            m_complete.removeFirst();
    }
    m_current.clear();
    m_lastReadBrought = false;
    m_tookWhole = false;
    m_awaiting = true;
    m_waited = false;
}

QList<QByteArray> FixedReplies::takeReplies()
{
    QList<QByteArray> out = std::move(m_complete);
    m_complete.clear();
    if (m_length > 0 && m_current.size() >= m_length) {
        out << lastWholeReply(m_current, m_length);
        m_current.clear();
        m_tookWhole = true;
    }
    return out;
}

} // namespace pal::rig
