#pragma once
// The value format of the program's own files (log.txt, QSOpref.txt, the
// keyer and reference files): texts in double quotes with nothing escaped,
// numbers bare in their shortest form with a point, values separated by commas,
// lines ended by CR LF. Reading takes the values one after another; a line end
// separates values like a comma.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstring>
#include <optional>

namespace pal {

// Shortest decimal text of a number with at most `significant` significant
// digits: no trailing zeros, no leading zero before the point (".5", "-.25"),
// a point whatever the locale.
QString formatNumber(double value, int significant = 15);
inline QString formatSingle(float value) { return formatNumber(value, 7); }

// A number as the files and the operator write it: a point as decimal
// separator, with or without the leading zero. Surrounding blanks are allowed.
std::optional<double> parseNumber(QStringView text);

// The UTF-8 bytes of a text appended to `out`, without a string of its own
// in between for the common all-ASCII text.
void appendUtf8(QByteArray &out, QStringView text);
// Whether a text is all ASCII (its UTF-8 length is its length).
inline bool isAscii(QStringView text)
{
    const char16_t *s = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (s[i] >= 0x80)
            return false;
    }
    return true;
}

// Blanks trimmed as QString::trimmed() trims them; a text with a printable
// ASCII character at both ends (nearly every value) is taken as it is.
inline QStringView trimmed(QStringView s)
{
    auto printable = [](QChar c) { return c.unicode() > u' ' && c.unicode() < 0x80; };
    if (s.isEmpty() || (printable(s.front()) && printable(s.back())))
        return s;
    return s.trimmed();
}

// Builds a file's bytes from many small pieces at the cost of a copy each: the
// pieces go through a raw pointer into the array, which has its final size
// when the sink ends. Nothing else may touch the array meanwhile.
class ByteSink {
public:
    explicit ByteSink(QByteArray &out) : m_out(out), m_used(out.size()) {}
    ~ByteSink() { m_out.truncate(m_used); }
    ByteSink(const ByteSink &) = delete;
    ByteSink &operator=(const ByteSink &) = delete;

    // The small appends are forced inline: a file is made of many of them,
    // and a constant length becomes a plain move.
    Q_ALWAYS_INLINE void append(const char *p, qsizetype n)
    {
        std::memcpy(room(n), p, size_t(n));
        m_used += n;
    }
    Q_ALWAYS_INLINE void append(QByteArrayView bytes) { append(bytes.data(), bytes.size()); }
    Q_ALWAYS_INLINE void append(char c)
    {
        *room(1) = c;
        ++m_used;
    }
    // A short run of one byte, appended one by one: the compiler does not
    // turn that into a library call that costs more than the run.
    Q_ALWAYS_INLINE void fill(char c, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            append(c);
    }
    // Blanks between columns: up to sixteen in one fixed-size copy.
    Q_ALWAYS_INLINE void appendBlanks(qsizetype n)
    {
        if (n > 16)
            return fill(' ', n);
        std::memcpy(room(16), "                ", 16);
        m_used += n;
    }
    // A text's UTF-8 bytes; an all-ASCII text is copied unit by unit.
    Q_ALWAYS_INLINE void appendUtf8(QStringView text)
    {
        const qsizetype n = text.size();
        char *d = room(n);
        const char16_t *s = text.utf16();
        for (qsizetype i = 0; i < n; ++i) {
            if (s[i] >= 0x80)
                return appendNonAscii(text);
            d[i] = char(s[i]);
        }
        m_used += n;
    }
    // A whole number in decimal digits (the short ones inline).
    Q_ALWAYS_INLINE void appendInteger(qint64 n)
    {
        if (n < 0 || n >= 1000)
            return appendLongInteger(n);
        if (n >= 100)
            append(char('0' + n / 100));
        if (n >= 10)
            append(char('0' + n / 10 % 10));
        append(char('0' + n % 10));
    }

    // Room for up to `n` bytes written straight through the pointer, for a
    // piece of many small parts; commit() then keeps the bytes up to `end`.
    Q_ALWAYS_INLINE char *claim(qsizetype n) { return room(n); }
    Q_ALWAYS_INLINE void commit(const char *end) { m_used = end - m_data; }

private:
    void appendNonAscii(QStringView text);
    void appendLongInteger(qint64 n);
    void grow(qsizetype n);
    Q_ALWAYS_INLINE char *room(qsizetype n)
    {
        if (m_used + n > m_capacity)
            grow(n);
        return m_data + m_used;
    }

    QByteArray &m_out;
    char *m_data = nullptr;
    qsizetype m_used;
    qsizetype m_capacity = 0;
};

// The two kinds of value as they go into a file: a text in double quotes
// (UTF-8, nothing escaped) and a bare number in its shortest form.
void appendText(QByteArray &out, const QString &value);
void appendNumber(QByteArray &out, double value, int significant = 15);
void appendText(ByteSink &out, QStringView value);
void appendNumber(ByteSink &out, double value, int significant = 15);

class ValueWriter {
public:
    ValueWriter &text(const QString &value);
    ValueWriter &number(double value, int significant = 15);
    ValueWriter &single(float value) { return number(value, 7); }
    ValueWriter &integer(qint64 value);
    ValueWriter &comma();
    ValueWriter &endLine();
    // One value on a line of its own.
    ValueWriter &textLine(const QString &value) { return text(value).endLine(); }
    ValueWriter &numberLine(double value, int significant = 15) { return number(value, significant).endLine(); }
    ValueWriter &integerLine(qint64 value) { return integer(value).endLine(); }

    const QByteArray &data() const { return m_data; }
    void reserve(qsizetype n) { m_data.reserve(n); }

private:
    QByteArray m_data;
};

class ValueReader {
public:
    struct Options {
        // A line holding nothing but blanks is passed over instead of being
        // read as an empty value.
        bool skipBlankLines = false;
        // Only what the writer writes is taken: a double quote inside a bare
        // value, text after a closing quote, or a quoted value not closed on
        // its line makes the reader stop and report the line as damaged.
        bool strict = false;
        // With strict: a settings file holds one value a line, so a second
        // value on a line is damage too (the values after it would otherwise
        // be taken from the wrong lines).
        bool oneValuePerLine = false;
        // With strict: after a damaged line, reading goes on at the next
        // line instead of stopping.
        bool resumeAfterDamage = false;
    };

    explicit ValueReader(QByteArray data) : ValueReader(std::move(data), Options{}) {}
    ValueReader(QByteArray data, Options options);

    // True when nothing but blanks and line ends is left. Reading is linear
    // in the size of the data, whatever the number of line ends.
    bool atEnd() const { return m_pos >= m_contentEnd; }
    // The 1-based line where the next value starts (for messages).
    int line() const;
    // Whether the last value ended its line (or nothing was read yet).
    bool atLineStart() const { return m_atLineStart; }
    // With skipBlankLines, passes over blank lines now, so line() names the
    // line of the next value.
    void skipBlankLines();

    // Why the last value was refused in strict reading (empty when it was
    // not), and the line it stood on. A value read next clears it.
    const QString &damage() const { return m_damage; }
    int damageLine() const { return m_damageLine; }

    // The next value as text; nothing at the end of the data.
    std::optional<QString> next();
    // The next value as a number; nothing at the end or when it is not one.
    // An empty value reads as 0.
    std::optional<double> nextNumber();
    // The next value as a whole number within [min, max]; nothing otherwise.
    std::optional<qint64> nextInteger(qint64 min, qint64 max);
    // Skips one value; false at the end.
    bool skip();
    // The next value's bytes as they stand in the data (valid while the
    // reader lives); false at the end or, in strict reading, on damage.
    bool nextBytes(const char *&begin, const char *&end) { return nextRaw(begin, end); }

private:
    bool nextRaw(const char *&begin, const char *&end);
    void skipBlanks();
    // Reports damage found at byte `at`; reading stops there, or with
    // resumeAfterDamage goes on at the start of the next line.
    bool damaged(const char *why, qsizetype at);

    QByteArray m_data;
    Options m_options;
    qsizetype m_pos = 0;
    qsizetype m_contentEnd = 0; // one past the last byte that is not blank or a line end
    int m_line = 1;
    bool m_atLineStart = true;
    QString m_damage;
    int m_damageLine = 0;
};

// How the program's settings files are read: one value a line, nothing but
// what the writer writes, and the reading ends at a damaged line.
inline constexpr ValueReader::Options SettingsFileReading{.strict = true, .oneValuePerLine = true};

// Reads the value file `fileName` of `folder` (found in any letter case).
// Nothing when it cannot be read, with "<path>: <reason>" in `error`; `path`
// gets the file's path either way.
std::optional<ValueReader> readValueFile(const QString &folder, const QString &fileName, QString &path,
                                         QString &error, ValueReader::Options options = {});

} // namespace pal
