/*
 * Turns recorded key-line changes back into text with libcw's receiver at a fixed speed. Each key
 * down first polls for a character finished by the gap before it. One last poll well after the
 * final key up collects the tail.
 */
#include "cwdecode/cw_decoder.h"

#include <libcw.h>
#include <sys/time.h>

namespace pal::test {

namespace {
// Cuts nanoseconds to whole microseconds. For example, 1500000500 ns becomes 1500000 us, so tv_sec
// is 1 and tv_usec is 500000.
timeval at(qint64 ns)
{
    const qint64 us = ns / 1000;
    timeval t{};
    t.tv_sec = time_t(us / 1000000);
    t.tv_usec = suseconds_t(us % 1000000);
    return t;
}
} // namespace

QString decodeKeying(const std::vector<std::pair<qint64, bool>> &changes, int wpm)
{
    cw_reset_receive();
    cw_set_receive_speed(wpm);
    // With adaptive receive off, libcw judges every element against the given wpm and not against
    // timing it has learned.
    cw_disable_adaptive_receive();
    QString out;
    const auto poll = [&out](qint64 ns) {
        const timeval t = at(ns);
        char c = 0;
        bool endOfWord = false;
        bool error = false;
        if (cw_receive_character(&t, &c, &endOfWord, &error) == CW_SUCCESS) {
            out += QLatin1Char(c);
            if (endOfWord)
                out += QLatin1Char(' ');
            // Clearing the buffer after each character makes the next poll start a fresh
            // character.
            cw_clear_receive_buffer();
        }
    };
    for (const auto &[ns, down] : changes) {
        const timeval t = at(ns);
        if (down) {
            poll(ns);
            cw_start_receive_tone(&t);
        } else {
            cw_end_receive_tone(&t);
        }
    }
    if (!changes.empty())
        poll(changes.back().first + qint64(30) * 1200000000 / wpm);
    return out.trimmed();
}

} // namespace pal::test
