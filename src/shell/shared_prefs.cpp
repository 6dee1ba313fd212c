#include "shell/shared_prefs.h"

#include "platform/files.h"

#include <QFileInfo>

namespace pal {

namespace {
QString escape(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString unescape(QString v)
{
    v.replace(QLatin1String("&lt;"), QLatin1String("<"));
    v.replace(QLatin1String("&gt;"), QLatin1String(">"));
    v.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return v;
}
} // namespace

QString SharedPrefs::declaration() { return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"); }

void SharedPrefs::LoadSharedPrefs(const QString &path)
{
    m_path = path;
    QByteArray data;
    if (!QFileInfo(path).isFile() || !readWholeFile(path, data)) {
        m_text = declaration();
        return;
    }
    if (data.endsWith("\r\n"))
        data.chop(2);
    m_text = QString::fromUtf8(data);
    if (m_text.isEmpty())
        m_text = declaration();
}

bool SharedPrefs::SaveSharedPrefs(const QString &path)
{
    m_path = path;
    return writeFileAtomic(path, m_text.toUtf8() + "\r\n");
}

bool SharedPrefs::SetSharedPref(QString key, const QString &value, bool save)
{
    key = key.toUpper();
    const QString open = QLatin1Char('<') + key + QLatin1Char('>');
    const QString close = QLatin1String("</") + key + QLatin1Char('>');
    const QString escaped = escape(value);
    const qsizetype at = m_text.indexOf(open);
    qsizetype closeAt = -1;
    if (at >= 0)
        closeAt = m_text.indexOf(close, at + open.size());
    if (at >= 0 && closeAt >= 0) {
        const qsizetype start = at + open.size();
        m_text.replace(start, closeAt - start, escaped);
    } else {
        // A key that is missing, or whose closing tag was lost by hand
        // editing, gets a fresh line.
        m_text += QLatin1String("\r\n") + open + escaped + close;
    }
    if (save)
        return SaveSharedPrefs(m_path);
    return true;
}

std::optional<QString> SharedPrefs::value(QString key) const
{
    key = key.toUpper();
    const QString open = QLatin1Char('<') + key + QLatin1Char('>');
    const QString close = QLatin1String("</") + key + QLatin1Char('>');
    const qsizetype at = m_text.indexOf(open);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + open.size();
    const qsizetype end = m_text.indexOf(close, start);
    if (end < 0)
        return std::nullopt;
    return unescape(m_text.mid(start, end - start));
}

QString CallToFileName(const QString &call)
{
    qsizetype n = 0;
    while (n < call.size()) {
        const char16_t c = call[n].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            break;
        ++n;
    }
    return n == 0 ? QStringLiteral("YourCall") : call.left(n);
}

} // namespace pal
