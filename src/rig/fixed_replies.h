#pragma once
// The replies of a radio that answers each poll with one binary reply of a
// known length and no frame marks (the five-byte Yaesu types). The only marks
// are the polls themselves: what arrives after a poll went out belongs to
// its reply, what arrived before it to the polls before.
//
// A reply need not arrive within its reply tick. One that comes later is
// read at the next poll tick and decoded at the next reply tick, one cycle
// late. The next poll waits while a reply is still coming in, and once for a
// reply that has not begun yet, so that no two replies run into one another
// and no field is read from the wrong reply; a radio that stays silent is
// polled again after that one wait. Bytes before a whole reply (line noise,
// an echo of the poll) are skipped, and so are bytes after it that do not
// make another whole reply. A reply shorter than the expected length is
// taken as it came, once nothing more arrives for it.
//
// Pure bookkeeping: the rig controller reads the port and tells this object
// what it read and when a poll went out.

#include <QByteArray>
#include <QList>

namespace pal::rig {

// One poll's input as its reply: the last whole reply of `length` bytes when
// the input holds more (the bytes before it are strays), else the input as
// far as it came.
QByteArray lastWholeReply(const QByteArray &input, int length);

class FixedReplies {
public:
    explicit FixedReplies(int replyLength = 0) : m_length(replyLength) {}

    // Forgets every byte and poll, and sets the length of one reply.
    void reset(int replyLength);

    // Bytes read from the port, on any tick (an empty read counts: it tells
    // that nothing came meanwhile).
    void received(const QByteArray &bytes);
    // Asked on a poll tick, after its read: whether the next poll may go
    // out. Not while the last poll's reply is coming in (the last read
    // brought some of it and it is not whole yet); not the first time it is
    // asked while that reply has not begun.
    bool readyForPoll();
    // A poll went out: the reply of the poll before it is complete.
    void pollSent();
    // Commands went to the radio between polls: the next poll does not wait
    // for a reply that has not begun.
    void commandsSent() { m_awaiting = false; }
    // The replies to decode now, oldest first: a completed reply that has not
    // been decoded, then the current poll's reply once it is whole. Each
    // reply is handed out once.
    QList<QByteArray> takeReplies();

private:
    int m_length = 0;
    QByteArray m_current;         // since the last poll, not handed out
    QList<QByteArray> m_complete; // replies of earlier polls, not handed out
    bool m_lastReadBrought = false;
    bool m_tookWhole = false;     // the current poll's whole reply was handed out
    bool m_awaiting = false;      // a poll went out and nothing has come since
    bool m_waited = false;        // a poll tick has waited for that reply
};

} // namespace pal::rig
