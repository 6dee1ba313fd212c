#include "spots/tnc_lines.h"

namespace pal {

QStringList TncLineCutter::feed(const QString &text)
{
    m_buffer += text;
    QStringList lines;
    if (m_buffer.size() <= 2)
        return lines;
    for (;;) {
        const qsizetype first = m_buffer.indexOf(QLatin1Char('\n'));
        if (first < 0)
            break;
        if (first > 0)
            m_buffer.remove(0, first);
        const qsizetype next = m_buffer.indexOf(QLatin1Char('\n'), 1);
        if (next < 0)
            break;
        lines << m_buffer.mid(1, next);
        m_buffer.remove(0, next);
    }
    // A line this long is no cluster text: drop it, and the text up to the
    // next LF with it.
    if (m_buffer.size() > MaxLine)
        m_buffer.clear();
    return lines;
}

} // namespace pal
