/*
 * Prepares cluster text for the spot sources. TelnetFilter::filter strips negotiation from
 * received bytes, bytesToText turns them into Latin-1 text, LineAssembler::feed cuts that text
 * into CR LF lines, and parseClusterSpotLine reads a spot line's fixed columns. The filter and the
 * assembler keep state between calls, so each stream needs its own instance, fed in arrival order.
 */
#include "spots/cluster_line.h"

#include <QStringList>

namespace pal {

bool isSpotText(const QString &text)
{
    return text.size() >= 2 && text.left(2).compare(QLatin1String("DX"), Qt::CaseInsensitive) == 0;
}

QString trimBlanks(const QString &text)
{
    // Only the space character counts as a blank, so tabs, CR and LF stop the scan. Example: "  ab
    // \r\n " gives "ab \r\n".
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

std::optional<ClusterSpot> parseClusterSpotLine(const QString &line)
{
    if (!isSpotText(line) || line.size() < 3)
        return std::nullopt;
    ClusterSpot s;
    // mid past the end gives a shorter or empty string, so a short spot line yields an empty
    // frequency or call rather than nothing.
    s.kHz = line.mid(15, 9).trimmed();
    s.call = line.mid(26, 13).trimmed();
    // The record keeps its line end (the spot list cuts it at the first CR);
    // only blanks go.
    s.record = trimBlanks(line.mid(3));
    return s;
}

std::optional<double> numericValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    const int n = int(t.size());
    if (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble is locale-free (C locale)
    if (!ok)
        return std::nullopt;
    return v;
}

QStringList LineAssembler::feed(const QString &text)
{
    QStringList lines;
    // Example: after "login: " is marked shown (7), feeding "DX" makes the waiting text 9 = 7 + 2
    // characters with "DX" at index 7, so "login: \r\n" goes out and "DX" waits.
    auto endLine = [&](qsizetype length) {
        lines << m_pending.left(length) + QStringLiteral("\r\n");
        m_pending.remove(0, length);
        m_shown = 0;
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!m_pending.isEmpty())
                endLine(m_pending.size());
            continue;
        }
        // The cut comes before the append, so no line handed out is longer than MaxLine characters
        // before its CR LF.
        if (m_pending.size() >= MaxLine)
            endLine(m_pending.size());
        m_pending.append(c);
        // The second character after a shown prompt: a spot mark there
        // ends the prompt's line.
        if (m_shown > 0 && m_pending.size() == m_shown + 2 && isSpotText(m_pending.mid(m_shown)))
            endLine(m_shown);
    }
    return lines;
}

QByteArray TelnetFilter::filter(const QByteArray &bytes)
{
    constexpr char IAC = char(255), SB = char(250), SE = char(240);
    QByteArray out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        // IAC IAC gives one 255 data byte, and WILL, WONT, DO and DONT each drop the one option
        // byte after them. A subnegotiation is dropped up to IAC SE. Because m_state persists, a
        // sequence cut at a block's end finishes in the next block.
        switch (m_state) {
        case State::Data:
            if (b == IAC)
                m_state = State::Iac;
            else
                out.append(b);
            break;
        case State::Iac:
            if (b == IAC) { // an escaped 255 data byte
                out.append(b);
                m_state = State::Data;
            } else if (b == SB) {
                m_state = State::Sub;
            } else if (quint8(b) >= 251 && quint8(b) <= 254) { // WILL WONT DO DONT
                m_state = State::Option;
            } else {
                m_state = State::Data; // a two-byte command
            }
            break;
        case State::Option:
            m_state = State::Data;
            break;
        case State::Sub:
            if (b == IAC)
                m_state = State::SubIac;
            break;
        case State::SubIac:
            // IAC followed by anything other than SE, including a second IAC, stays inside the
            // subnegotiation.
            m_state = b == SE ? State::Data : State::Sub;
            break;
        }
    }
    return out;
}

QString bytesToText(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto c = quint8(b);
        // DEL is dropped too. Bytes 0x80 to 0xFF become the Latin-1 characters of the same value,
        // so UTF-8 input turns into several characters per letter.
        if ((c < 0x20 && c != '\r' && c != '\n' && c != '\t') || c == 0x7f)
            continue;
        out.append(QChar(c));
    }
    return out;
}

namespace receive_log {

bool trim(QString &log)
{
    if (log.size() <= MaxChars)
        return false;
    log = log.right(KeepChars);
    return true;
}

bool isDuplicate(const QString &log, const QString &text)
{
    // An empty text would be found anywhere, so it is never a duplicate.
    if (text.isEmpty())
        return false;
    const qsizetype len = log.size();
    // Example: a 1000-character log gives from = 199, so the last 801 characters are searched;
    // with 800 or fewer, the whole log is searched.
    const qsizetype from = std::max<qsizetype>(1, len - DupWindow) - 1; // 0-based
    return log.indexOf(text, from, Qt::CaseInsensitive) >= 0;
}

} // namespace receive_log

} // namespace pal
