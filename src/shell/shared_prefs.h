#pragma once
// SharedUserPreferences.xml: the station data published to the vendor's other
// programs, one <KEY>value</KEY> line per key. The file is kept as the bytes
// it holds: keys of other programs, lines we do not understand and bytes that
// are not UTF-8 go back out as they came in.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pal {

class SharedPrefs {
public:
    static constexpr const char *FileName = "SharedUserPreferences.xml";
    static QString declaration();

    // Loads the file, or starts from the declaration alone when there is none.
    void LoadSharedPrefs(const QString &path);
    // Writes the text and a final CR LF through a temporary file; false, with
    // the reason in `error`, when it could not (the file is left as it was).
    bool SaveSharedPrefs(const QString &path, QString *error = nullptr);
    // Replaces the key's value or appends the key (upper-cased); saves when
    // `save` is set. The value is escaped for the file. Only a whole
    // <KEY>value</KEY> on one line is a key's value: a tag left open by hand
    // editing is kept as it stands and the key gets a fresh line.
    bool SetSharedPref(QString key, const QString &value, bool save, QString *error = nullptr);
    // The unescaped value of a key, or nothing.
    std::optional<QString> value(QString key) const;

    const QByteArray &text() const { return m_text; }
    const QString &path() const { return m_path; }

private:
    QByteArray m_text = declaration().toUtf8();
    QString m_path;
};

// The leading capital letters and digits of a call, or "YourCall".
QString CallToFileName(const QString &call);

} // namespace pal
