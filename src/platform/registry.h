#pragma once
// The per-user settings store: small named values grouped by application and
// section, read with a default and saved one at a time. By default the values
// live in the user's own settings (one <application>.ini in the user's
// configuration folder); a store opened on a folder keeps its files there.

#include <QString>

namespace pal {

// Where the program keeps its own values.
inline const QString RegistryAppName = QStringLiteral("Varnholt_Software");
inline const QString RegistrySection = QStringLiteral("Settings");

class Registry {
public:
    // The user's own store.
    Registry() = default;
    // A store whose files lie in `folder` (tests, portable set-ups).
    explicit Registry(QString folder) : m_folder(std::move(folder)) {}

    // The stored value, or `defaultValue` when there is none.
    QString GetSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // Stores the value and writes it out at once. False, with a description
    // in `error`, when it could not be written.
    bool SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value,
                     QString *error = nullptr);

    // The file that holds the application's values.
    QString fileName(const QString &appName) const;

private:
    QString m_folder;
};

} // namespace pal
