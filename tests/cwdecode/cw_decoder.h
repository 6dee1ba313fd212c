#pragma once
// Decodes recorded keying back to text with an independent Morse receiver
// (libcw). Only built where libcw is installed (HAVE_LIBCW).

#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace pal::test {

// `changes`: the line's changes as (nanoseconds, key down), starting with a
// key down. Word gaps come out as single spaces; the result is trimmed.
QString decodeKeying(const std::vector<std::pair<qint64, bool>> &changes, int wpm);

} // namespace pal::test
