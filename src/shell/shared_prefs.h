#pragma once
// SharedUserPreferences.xml: the station data published to the vendor's other
// programs, one <KEY>value</KEY> line per key.

#include <QString>
#include <optional>

namespace pal {

class SharedPrefs {
public:
    static constexpr const char *FileName = "SharedUserPreferences.xml";
    static QString declaration();

    // Loads the file, or starts from the declaration alone when there is none.
    void LoadSharedPrefs(const QString &path);
    // Writes the text and a final CR LF through a temporary file.
    bool SaveSharedPrefs(const QString &path);
    // Replaces the key's value or appends the key (upper-cased); saves when
    // `save` is set. The value is escaped for the file.
    bool SetSharedPref(QString key, const QString &value, bool save);
    // The unescaped value of a key, or nothing.
    std::optional<QString> value(QString key) const;

    const QString &text() const { return m_text; }
    const QString &path() const { return m_path; }

private:
    QString m_text = declaration();
    QString m_path;
};

// The leading capital letters and digits of a call, or "YourCall".
QString CallToFileName(const QString &call);

} // namespace pal
