/*
 * Every call opens a fresh QSettings on the store's INI file and drops it again. Each read
 * therefore sees the file as it is now, and each save is synced before returning. With no folder
 * set, Qt's per-user INI location for the application name is used; otherwise the file is
 * <folder>/<appName>.ini.
 */
#include "platform/registry.h"

#include <QDir>
#include <QSettings>

#include <memory>

namespace pal {

namespace {
std::unique_ptr<QSettings> openStore(const QString &folder, const QString &appName)
{
    if (folder.isEmpty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, appName);
    return std::make_unique<QSettings>(QDir(folder).filePath(appName + QStringLiteral(".ini")),
                                       QSettings::IniFormat);
}

// QSettings reads the slash as a group separator, so section "Ports" with key "COM1" is stored as
// COM1 under [Ports].
QString keyPath(const QString &section, const QString &key) { return section + QLatin1Char('/') + key; }
} // namespace

QString Registry::GetSetting(const QString &appName, const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    const auto store = openStore(m_folder, appName);
    const QVariant v = store->value(keyPath(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

bool Registry::SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value,
                           QString *error)
{
    // The folder is made only when saving; a read from a missing file just yields the default.
    if (!m_folder.isEmpty() && !QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    const auto store = openStore(m_folder, appName);
    store->setValue(keyPath(section, key), value);
    store->sync();
    if (store->status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("The settings file %1 cannot be written.")
                         .arg(QDir::toNativeSeparators(store->fileName()));
        return false;
    }
    return true;
}

QString Registry::fileName(const QString &appName) const { return openStore(m_folder, appName)->fileName(); }

} // namespace pal
