#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace pal {

namespace {
QString matchInDir(const QString &dir, const QString &name)
{
    const QString exact = QDir(dir).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(entry);
    }
    return QString();
}
} // namespace

QString resolveFile(const QString &dir, const QString &name)
{
    const QString found = matchInDir(dir, name);
    return found.isEmpty() ? QDir(dir).filePath(name) : found;
}

bool fileExistsNoCase(const QString &dir, const QString &name)
{
    return !matchInDir(dir, name).isEmpty();
}

bool readWholeFile(const QString &path, QByteArray &out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    out = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

bool appendDurably(const QString &path, const QByteArray &data, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const qint64 before = f.size();
    if (f.write(data) != data.size() || !f.flush() || ::fsync(f.handle()) != 0) {
        if (error)
            *error = f.errorString().isEmpty() ? QStringLiteral("write failed") : f.errorString();
        // Take back a partly written line, so the file stays readable.
        f.resize(before);
        return false;
    }
    f.close();
    return true;
}

bool copyFileAtomic(const QString &from, const QString &to, QString *error)
{
    QByteArray data;
    if (!readWholeFile(from, data, error))
        return false;
    return writeFileAtomic(to, data, error);
}

} // namespace pal
