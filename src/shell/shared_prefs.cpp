/*
 * Keeps SharedUserPreferences.xml as raw bytes and edits single <KEY>value</KEY> lines in place,
 * so the rest of the file goes back out unchanged. LoadSharedPrefs fills m_text and remembers the
 * path. SetSharedPref replaces or appends a key and may save to that remembered path, and value
 * reads a key back. escape and unescape keep each value on its own line and free of tags.
 */
#include "shell/shared_prefs.h"

#include "platform/files.h"

#include <QFileInfo>

namespace pal {

namespace {
// Works on UTF-8 bytes; every byte of a multi-byte character is 0x80 or above, so none matches
// these tests and all pass through.
QByteArray escape(const QString &v)
{
    QByteArray out;
    const QByteArray utf8 = v.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\r' || c == '\n')
            out += ' '; // one key, one line
        else
            out += c;
    }
    return out;
}

QString unescape(const QByteArray &v)
{
    QString s = QString::fromUtf8(v);
    // &amp; is undone last, so a value that held the text "&lt;" (saved as "&amp;lt;") comes back
    // as "&lt;" and not as "<".
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

struct Span {
    qsizetype start = -1; // first byte of the value
    qsizetype end = -1;   // the closing tag
};

// The first <KEY>value</KEY> of the text that stands whole on one line.
Span findKey(const QByteArray &text, const QByteArray &key)
{
    const QByteArray open = '<' + key + '>';
    const QByteArray close = "</" + key + '>';
    // Tries each occurrence of the open tag in turn. The value runs to the next '<' or line end
    // and counts only when the close tag follows right there, so an open tag without its close tag
    // on the same line is passed over.
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
        const qsizetype start = at + open.size();
        qsizetype i = start;
        while (i < text.size() && text[i] != '<' && text[i] != '\r' && text[i] != '\n')
            ++i;
        if (text.mid(i, close.size()) == close)
            return {start, i};
    }
    return {};
}
} // namespace

QString SharedPrefs::declaration() { return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"); }

void SharedPrefs::LoadSharedPrefs(const QString &path)
{
    m_path = path;
    QByteArray data;
    if (!QFileInfo(path).isFile() || !readWholeFile(path, data)) {
        m_text = declaration().toUtf8();
        return;
    }
    // Only one final CR LF is dropped, the one SaveSharedPrefs adds back, so a load followed by a
    // save leaves the file's bytes as they were.
    if (data.endsWith("\r\n"))
        data.chop(2);
    m_text = data;
    if (m_text.isEmpty())
        m_text = declaration().toUtf8();
}

bool SharedPrefs::SaveSharedPrefs(const QString &path, QString *error)
{
    m_path = path;
    return writeFileAtomic(path, m_text + "\r\n", error);
}

bool SharedPrefs::SetSharedPref(QString key, const QString &value, bool save, QString *error)
{
    // The key is upper-cased here and in value(), so a lookup ignores the letter case the caller
    // used.
    const QByteArray k = key.toUpper().toUtf8();
    const QByteArray escaped = escape(value);
    const Span span = findKey(m_text, k);
    // Only the value bytes between the tags are replaced. A new key goes on a line of its own
    // after the text, which holds no final line end in memory.
    if (span.start >= 0)
        m_text.replace(span.start, span.end - span.start, escaped);
    else
        m_text += "\r\n<" + k + '>' + escaped + "</" + k + '>';
    // Saves to the path of the last load or save.
    if (save)
        return SaveSharedPrefs(m_path, error);
    return true;
}

std::optional<QString> SharedPrefs::value(QString key) const
{
    const Span span = findKey(m_text, key.toUpper().toUtf8());
    if (span.start < 0)
        return std::nullopt;
    return unescape(m_text.mid(span.start, span.end - span.start));
}

QString CallToFileName(const QString &call)
{
    qsizetype n = 0;
    while (n < call.size()) {
        const char16_t c = call[n].unicode();
        // A lower-case letter stops the scan too: "K1ABC/P" gives "K1ABC", and "k1abc" gives
        // "YourCall".
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            break;
        ++n;
    }
    return n == 0 ? QStringLiteral("YourCall") : call.left(n);
}

} // namespace pal
