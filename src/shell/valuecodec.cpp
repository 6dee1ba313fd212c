/*
 * Turns settings values into bytes and back. The writers put quoted UTF-8 texts and short numbers
 * into a QByteArray, separated by commas, with CRLF line ends. ValueReader walks such a buffer one
 * value at a time: nextRaw finds the bytes of one value, quoted or bare, steps over its separator
 * and keeps the line count, and next, nextNumber, nextInteger and skip build on it. Options choose
 * strict checking, blank-line skipping, one value per line, and whether reading goes on after a
 * damaged line.
 */
#include "shell/valuecodec.h"

#include "platform/files.h"

#include <cmath>

namespace pal {

// Zero, infinity and NaN all come out as "0". Other values use 'g' formatting with an upper-case
// exponent, and the leading zero of a fraction is dropped: 0.25 gives ".25", -0.5 gives "-.5", and
// 1e-07 gives "1E-07".
QString formatNumber(double value, int significant)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', significant);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

std::optional<double> parseNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only decimal digits, one point, a sign and an exponent: no hex, no
    // "inf" or "nan", whatever the conversion routine would take.
    for (QChar c : t) {
        // " 12.5 " trims to "12.5" and parses; "0x1A" and "1,5" fail on a character; "1e999"
        // passes the character test but is refused by the ok flag or the finiteness test.
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Copies each UTF-16 unit as one byte while all are below 0x80. At the first non-ASCII unit, the
// bytes already written are cut back and the whole text is encoded by toUtf8, so the result is the
// same either way.
void appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    const qsizetype n = text.size();
    out.resize(at + n);
    char *d = out.data() + at;
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] >= 0x80) {
            out.truncate(at);
            out += text.toUtf8();
            return;
        }
        d[i] = char(s[i]);
    }
}

// The new size is at least what is needed, never below the current capacity, and at least twice
// the used part plus 4096. With 100 bytes used and 10 needed, that is max(110, capacity, 4296).
// m_data and m_capacity are refreshed because resize may move the data.
void ByteSink::grow(qsizetype n)
{
    m_out.resize(std::max({m_used + n, m_out.capacity(), m_used * 2 + 4096}));
    m_data = m_out.data();
    m_capacity = m_out.size();
}

void ByteSink::appendNonAscii(QStringView text) { append(text.toUtf8()); }

void ByteSink::appendLongInteger(qint64 n)
{
    char digits[24];
    int at = int(sizeof digits);
    const bool negative = n < 0;
    // The magnitude is taken in unsigned arithmetic, which also covers the lowest qint64, whose
    // negation doesn't fit in qint64; its 19 digits plus a sign fit in the 24 bytes, filled from
    // the end.
    quint64 v = negative ? 0 - quint64(n) : quint64(n);
    do {
        digits[--at] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (negative)
        digits[--at] = '-';
    append(digits + at, qsizetype(sizeof digits) - at);
}

void appendText(ByteSink &out, QStringView value)
{
    out.append('"');
    out.appendUtf8(value);
    out.append('"');
}

void appendNumber(ByteSink &out, double value, int significant)
{
    // Whole numbers of a few digits (the common case) need no conversion
    // routine; their shortest text is their digits.
    if (value == 0 || !std::isfinite(value)) {
        out.append('0');
        return;
    }
    // 42.0 is written as "42" here; fractions, and values of 1e6 and above, go to formatNumber, so
    // 2.5 gives "2.5" and 12345678 gives "1.234568E+07" with 7 digits.
    if (value == std::trunc(value) && std::fabs(value) < 1e6) {
        out.appendInteger(qint64(value));
        return;
    }
    out.append(formatNumber(value, significant).toLatin1());
}

void appendText(QByteArray &out, const QString &value)
{
    ByteSink sink(out);
    appendText(sink, value);
}

void appendNumber(QByteArray &out, double value, int significant)
{
    ByteSink sink(out);
    appendNumber(sink, value, significant);
}

ValueWriter &ValueWriter::text(const QString &value)
{
    appendText(m_data, value);
    return *this;
}

ValueWriter &ValueWriter::number(double value, int significant)
{
    appendNumber(m_data, value, significant);
    return *this;
}

ValueWriter &ValueWriter::integer(qint64 value)
{
    m_data += QByteArray::number(value);
    return *this;
}

ValueWriter &ValueWriter::comma()
{
    m_data += ',';
    return *this;
}

ValueWriter &ValueWriter::endLine()
{
    // Lines end in CRLF; the reader accepts CRLF, a lone CR or a lone LF.
    m_data += "\r\n";
    return *this;
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

ValueReader::ValueReader(QByteArray data, Options options) : m_data(std::move(data)), m_options(options)
{
    // m_contentEnd stops before trailing spaces, tabs, CRs and LFs; skipBlankLines never passes
    // it.
    m_contentEnd = m_data.size();
    while (m_contentEnd > 0 && isSpace(m_data[m_contentEnd - 1]))
        --m_contentEnd;
}

void ValueReader::skipBlanks()
{
    while (m_pos < m_data.size() && isBlank(m_data[m_pos]))
        ++m_pos;
}

// At a line start, each line holding only blanks and a line end is passed over and counted. In "
// \r\nX", blanks take i to 2, CR to 3 and LF to 4, so m_pos becomes 4 and m_line grows by one; at
// "X", i equals m_pos and the loop returns. A lone CR also ends a line.
void ValueReader::skipBlankLines()
{
    if (!m_options.skipBlankLines)
        return;
    const char *d = m_data.constData();
    const qsizetype n = m_data.size();
    while (m_atLineStart && m_pos < m_contentEnd) {
        qsizetype i = m_pos;
        while (i < n && isBlank(d[i]))
            ++i;
        if (i < n && d[i] == '\r')
            ++i;
        if (i < n && d[i] == '\n')
            ++i;
        else if (i == m_pos || d[i - 1] != '\r')
            return; // the line holds a value
        m_pos = i;
        ++m_line;
    }
}

int ValueReader::line() const { return m_line; }

// Always returns false, so callers can return its result directly. Without resumeAfterDamage,
// reading stops for good; with it, reading goes on at the next line, with CRLF counted as one line
// end.
bool ValueReader::damaged(const char *why, qsizetype at)
{
    m_damage = QString::fromLatin1(why);
    const char *d = m_data.constData();
    const qsizetype n = m_data.size();
    if (!m_options.resumeAfterDamage) {
        m_pos = n; // nothing more is read
        m_contentEnd = m_pos;
        return false;
    }
    // The rest of the damaged line is passed over.
    qsizetype i = at;
    while (i < n && d[i] != '\r' && d[i] != '\n')
        ++i;
    if (i < n) {
        if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n')
            ++i;
        ++i;
        ++m_line;
    }
    m_pos = i;
    m_atLineStart = true;
    return false;
}

// A quoted value runs to the next double quote; a bare one runs to a comma or line end and loses
// its trailing blanks. Outside strict mode, a quoted value may span lines, counted in m_line, or
// run unclosed to the end of the data. Afterwards one separator is consumed: a comma keeps the
// reader on its line, while a line end sets m_atLineStart.
bool ValueReader::nextRaw(const char *&begin, const char *&end)
{
    skipBlankLines();
    if (atEnd())
        return false;
    skipBlanks();
    const char *d = m_data.constData();
    const qsizetype n = m_data.size();
    const bool strict = m_options.strict;
    if (strict) {
        m_damage.clear();
        // The damage state is reset for each value and its starting line kept, so the recorded
        // problem belongs to the last value read.
        m_damageLine = m_line;
    }
    if (m_pos < n && d[m_pos] == '"') {
        qsizetype close = m_pos + 1;
        for (;;) {
            // The quote, CR and LF all sort at or below '"': every byte above
            // it is passed over with one test.
            while (close < n && static_cast<unsigned char>(d[close]) > '"')
                ++close;
            if (close >= n || d[close] == '"')
                break;
            if (d[close] == '\n' || d[close] == '\r') {
                if (strict)
                    return damaged("a quoted value is not closed on its line", close);
                if (d[close] == '\n')
                    ++m_line;
            }
            ++close;
        }
        if (strict && close >= n)
            return damaged("a quoted value is not closed on its line", close);
        begin = d + m_pos + 1;
        end = d + close;
        // An unclosed quote (non-strict only) leaves m_pos at the end of the data.
        m_pos = close < n ? close + 1 : n;
        // Anything after the closing quote up to the separator is ignored
        // (blanks only, in strict reading).
        while (m_pos < n && d[m_pos] != ',' && d[m_pos] != '\r' && d[m_pos] != '\n') {
            if (strict && !isBlank(d[m_pos]))
                return damaged("a double quote is out of place", m_pos);
            ++m_pos;
        }
    } else {
        qsizetype stop = m_pos;
        while (stop < n && d[stop] != ',' && d[stop] != '\r' && d[stop] != '\n') {
            if (strict && d[stop] == '"')
                return damaged("a double quote is out of place", stop);
            ++stop;
        }
        begin = d + m_pos;
        end = d + stop;
        // Blanks before the separator are not part of the value.
        while (end > begin && isBlank(end[-1]))
            --end;
        m_pos = stop;
    }
    m_atLineStart = false;
    if (m_pos < n) {
        if (d[m_pos] == ',') {
            if (strict && m_options.oneValuePerLine)
                return damaged("the line holds more than one value", m_pos);
            ++m_pos;
        } else if (d[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < n && d[m_pos] == '\n')
                ++m_pos;
            ++m_line;
            m_atLineStart = true;
        } else if (d[m_pos] == '\n') {
            ++m_pos;
            ++m_line;
            m_atLineStart = true;
        }
    }
    return true;
}

std::optional<QString> ValueReader::next()
{
    const char *b = nullptr;
    const char *e = nullptr;
    if (!nextRaw(b, e))
        return std::nullopt;
    return QString::fromUtf8(b, e - b);
}

std::optional<double> ValueReader::nextNumber()
{
    const char *b = nullptr;
    const char *e = nullptr;
    if (!nextRaw(b, e))
        return std::nullopt;
    // An empty value reads as 0.
    if (b == e)
        return 0.0;
    // A few digits alone (the program writes whole numbers so): their value,
    // as the conversion below gives it, without a string.
    if (e - b <= 15) {
        // Up to 15 digits fit exactly in both qint64 and double; any other character, such as a
        // sign or a point, sends the text to parseNumber. "2024" gives 2024 here, while "-3" and
        // "1.5" go on to parseNumber.
        qint64 v = 0;
        const char *p = b;
        for (; p < e && *p >= '0' && *p <= '9'; ++p)
            v = v * 10 + (*p - '0');
        if (p == e)
            return double(v);
    }
    return parseNumber(QString::fromLatin1(b, e - b));
}

std::optional<qint64> ValueReader::nextInteger(qint64 min, qint64 max)
{
    const auto v = nextNumber();
    if (!v)
        return std::nullopt;
    // Rounds to the nearest whole number, ties to even under the default rounding mode, so 2.5
    // gives 2 and 3.5 gives 4; then refuses a value outside min to max.
    const double r = std::nearbyint(*v);
    if (r < double(min) || r > double(max))
        return std::nullopt;
    return qint64(r);
}

bool ValueReader::skip()
{
    const char *b = nullptr;
    const char *e = nullptr;
    return nextRaw(b, e);
}

std::optional<ValueReader> readValueFile(const QString &folder, const QString &fileName, QString &path,
                                         QString &error, ValueReader::Options options)
{
    // path is set even when reading fails, and error then names it with the reason.
    path = resolveFile(folder, fileName);
    QByteArray data;
    QString reason;
    if (!readWholeFile(path, data, &reason)) {
        error = QStringLiteral("%1: %2").arg(path, reason);
        return std::nullopt;
    }
    return ValueReader(std::move(data), options);
}

} // namespace pal
